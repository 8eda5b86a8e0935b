// Staying up: the real program under a flood of real pointer events, in a long session at its own pace, with every button, in a window
// shrunk to one pixel, and with its X server taken away.
#include "e2e_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <iterator>
#include <random>
#include <thread>

// Motions and presses sent faster than the program paints them: they queue up in the program's X
// connection and are answered in turn, and it comes out of the flood answering and showing what it must.
TEST_F(E2eTest, FloodOfMotionsAndPressesLeavesItAnswering) {
  std::mt19937 rng(1222);
  auto around = [&] { return static_cast<int>(rng() % 600) - 50; };  // in and around the window
  for (int i = 0; i < 20000; ++i) {
    const int px = around(), py = around();
    const bool open_or_exit_place = px >= -1 && px <= 101 && py >= 99 && py <= 251;
    x.move(w, px, py);
    if (i % 10 == 0 && !open_or_exit_place) {
      x.press(1 + static_cast<int>(rng() % 3));
      x.release(1);
      x.release(2);
      x.release(3);
    }
    if (i % 1000 == 999) menu->pump();  // keep its console drained, or its messages would block it
  }
  ASSERT_TRUE(menu->running()) << menu->errors();

  x.click(w, 400, 400);  // the background: everything closes
  EXPECT_TRUE(wait_view(x, w, bar_only, milliseconds(60000)));
  x.move(w, 50, 25);
  EXPECT_TRUE(wait_view(x, w, [](const Image& i) { return Shows(i).header(file_header, highlight_blue).result(); }, patience));
  menu->pump();
  const std::string& out = menu->output();
  EXPECT_EQ(out.find("Exit"), std::string::npos);
  EXPECT_EQ(out.find("Open"), std::string::npos);
}

#ifndef __SANITIZE_ADDRESS__  // under ASan freed memory sits in quarantine, so resident size says nothing
// A long session at the program's own pace keeps its memory flat. Each motion is sent only once the
// one before it shows on screen, so nothing queues: memory that grows here is memory the program keeps.
// (Sent faster than it paints, motions wait in Xlib's queue, whose nodes Xlib keeps for reuse until
// the display is closed: that growth is the backlog's high-water mark, not a leak, and it varies with
// the machine's load.)
TEST_F(E2eTest, ALongSessionAtItsOwnPaceKeepsMemoryFlat) {
  // the File menu open, then round its items; each step changes the pixel it is checked by
  struct Visit { int x, y; const Cell& cell; Rgb shows; };
  const Visit round[] = {
      {50, 75, new_item, highlight_blue},      // NEW >: the submenu opens
      {150, 125, sub_project, highlight_blue}, // PROJECT
      {50, 125, open_item, highlight_blue},    // OPEN: the submenu goes
      {50, 175, save_item, highlight_blue},
      {50, 225, exit_item, highlight_blue},
      {400, 400, exit_item, white},            // the background: the menu at rest
  };
  x.click(w, 50, 25);
  ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
  const auto g = x.geometry(w);
  ASSERT_TRUE(g);
  auto session = [&](int motions) {
    for (int i = 0; i < motions; ++i) {
      const Visit& v = round[i % std::size(round)];
      x.move(*g, v.x, v.y);
      const int col = v.cell.rect.x1 - 5 + world_half, row = world_half - (v.cell.rect.y1 - 5);  // off the label
      const auto end = Clock::now() + patience;
      for (;;) {
        const auto p = x.pixel(w, col, row);
        if (p && matches(*p, v.shows)) break;
        ASSERT_LT(Clock::now(), end) << "motion " << i << " to (" << v.x << ", " << v.y << ") never showed";
        std::this_thread::sleep_for(std::chrono::microseconds(100));
      }
    }
  };
  const int motions = 12000;  // about 1.3 ms each on llvmpipe; a leak of 200 bytes a call shows as 5 MiB
  session(motions);  // warm-up: whatever the first calls of each kind allocate
  const long before = menu->resident_kib();
  session(motions);
  session(motions);
  const long after = menu->resident_kib();
  ASSERT_TRUE(menu->running());
  // Not a per-motion allowance: noise. Measured between runs: the heap is trimmed and regrown by about
  // 1 MiB, and one anonymous mapping of 1 MiB is resident at one reading and not at the next.
  const long allowance_kib = 2048;
  EXPECT_LE(after, before + allowance_kib) << "resident memory grew from " << before << " KiB to " << after
                                           << " KiB over " << 2 * motions << " motions";
}
#endif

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
      ASSERT_NE(w, 0u) << menu.errors();
      ASSERT_TRUE(wait_view(x, w, bar_only, patience));
    }
    guard.stop();
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status) << "still running with its server gone";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(menu.errors().find("X connection to " + name + " broken"), std::string::npos) << menu.errors();
    EXPECT_EQ(menu.output(), "");
  }
}
