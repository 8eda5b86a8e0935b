// Staying up: the real program under a flood of real pointer events, with every button, in a window
// shrunk to one pixel, and with its X server taken away.
#include "e2e_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

TEST_F(E2eTest, FloodOfMotionsAndPressesLeavesItAnsweringWithSteadyMemory) {
  std::mt19937 rng(1222);
  auto around = [&] { return static_cast<int>(rng() % 600) - 50; };  // in and around the window
  auto flood = [&](int events) {
    for (int i = 0; i < events; ++i) {
      const int px = around(), py = around();
      const bool open_or_exit_place = px >= -1 && px <= 101 && py >= 99 && py <= 251;
      x.move(w, px, py);
      if (i % 10 == 0 && !open_or_exit_place) {
        x.press(1 + static_cast<int>(rng() % 3));
        x.release(1);
        x.release(2);
        x.release(3);
      }
      if (i % 1000 == 999) {
        menu->pump();  // keep its console drained, or its messages would block it
        x.wait_still(w, milliseconds(30), patience);
      }
    }
  };
  flood(2000);  // warm-up: whatever the first events of each kind allocate
  const long before = menu->resident_kib();
  const int flood_events = 30000;
  flood(flood_events);
  ASSERT_TRUE(menu->running()) << menu->output().substr(menu->output().size() > 500 ? menu->output().size() - 500 : 0);

  x.click(w, 400, 400);  // the background: everything closes
  EXPECT_TRUE(wait_view(x, w, bar_only, milliseconds(60000)));
  x.move(w, 50, 25);
  EXPECT_TRUE(wait_view(x, w, [](const Image& i) { return Shows(i).header(file_header, highlight_blue).result(); }, patience));
  menu->pump();
  const long after = menu->resident_kib();
#ifndef __SANITIZE_ADDRESS__  // under ASan freed memory sits in quarantine, so resident size says nothing
  // Mesa's software driver grows its own mappings by about 0.4 KiB a motion whatever the program draws
  // (its heap stays flat); anything the program kept per event (a window, an image) would be far more.
  const long margin_kib = 2048 + flood_events * 3 / 4;
  EXPECT_LE(after, before + margin_kib) << "resident memory grew from " << before << " KiB to " << after << " KiB";
#else
  (void)before, (void)after;
#endif
  const std::string& out = menu->output();
  EXPECT_EQ(out.find("Exit"), std::string::npos);
  EXPECT_EQ(out.find("Open"), std::string::npos);
}

TEST_F(E2eTest, EveryButtonOpensAndCloses) {
  for (int button = 1; button <= 7; ++button) {
    SCOPED_TRACE(button);
    x.click(w, 50, 25, button);
    EXPECT_TRUE(wait_view(x, w, file_menu_open, patience));
    x.click(w, 400, 400, button);
    EXPECT_TRUE(wait_view(x, w, bar_only, patience));
  }
}

TEST_F(E2eTest, OnePixelWindowAndBack) {
  x.resize_window(w, 1, 1);
  x.wait_still(w, milliseconds(100), patience);
  x.move(w, 0, 0);
  x.click(w, 0, 0);
  x.move(w, 30, 30);  // outside the 1 x 1 window now
  x.resize_window(w, window_size, window_size);
  x.click(w, 400, 400);
  EXPECT_TRUE(wait_view(x, w, bar_only, patience));
  x.click(w, 150, 25);
  EXPECT_TRUE(wait_view(x, w, edit_menu_open, patience));
  EXPECT_TRUE(menu->running());
}

// A server of the test's own, so that it can be taken away.
TEST(XServerGone, ProgramEndsPromptlyWithAMessage) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t server = fork();
  if (server == 0) {
    dup2(fds[1], 3);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char number[16] = {};
  const ssize_t n = read(fds[0], number, sizeof number - 1);
  close(fds[0]);
  ASSERT_GT(n, 0) << "Xvfb did not start";
  const std::string name = ":" + std::string(number, static_cast<std::size_t>(n - 1));

  struct Server {  // stopped however the test ends
    pid_t pid;
    void stop() {
      if (pid <= 0) return;
      kill(pid, SIGTERM);
      int st = 0;
      waitpid(pid, &st, 0);
      pid = -1;
    }
    ~Server() { stop(); }
  } guard{server};
  {
    Child menu(menu_binary(), {}, {"DISPLAY=" + name});
    {
      XSession x(name.c_str());  // closed before the server goes, or Xlib would end this test program
      ASSERT_TRUE(x.ok());
      const Window w = x.wait_window("Menu", patience);
      ASSERT_NE(w, 0u) << menu.output();
      ASSERT_TRUE(wait_view(x, w, bar_only, patience));
    }
    guard.stop();
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status) << "still running with its server gone";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(menu.output().find("X connection to " + name + " broken"), std::string::npos) << menu.output();
  }
}
