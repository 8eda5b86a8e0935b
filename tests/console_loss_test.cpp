// The console that cannot take a message at once, and the one that cannot take it at all. A pipe the
// program shares with a parent that made it non-blocking, and whose reader waits, still gets every
// message: the program waits for the reader as on a blocking pipe. Output that cannot be written
// (a full disk, /dev/full) is said once on standard error, naming the cause, and the program then
// ends with status 1 however it ends; the menus keep working meanwhile. The latter holds for menu.exe
// under Wine too.
#include "e2e_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

class NonBlockingTest : public E2eTest {
 protected:
  NonBlockingTest() : E2eTest(Stdout::nonblocking_pipe) {}
};

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Whether the process is waiting, in poll, until its standard output can take more: read from
// /proc (its system call and the descriptors it polls), as a debugger would see it.
bool waits_on_stdout(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
  long number = -1;
  unsigned long fds = 0, nfds = 0;
  if (!(in >> number >> std::hex >> fds >> nfds)) return false;
  bool poll_call = number == SYS_ppoll;
#ifdef SYS_poll
  poll_call = poll_call || number == SYS_poll;
#endif
  if (!poll_call || nfds == 0 || nfds > 16) return false;
  pollfd polled[16];
  const int mem = open(("/proc/" + std::to_string(pid) + "/mem").c_str(), O_RDONLY | O_CLOEXEC);
  if (mem < 0) return false;
  const ssize_t n = pread(mem, polled, nfds * sizeof(pollfd), static_cast<off_t>(fds));
  close(mem);
  if (n != static_cast<ssize_t>(nfds * sizeof(pollfd))) return false;
  for (unsigned long i = 0; i < nfds; ++i)
    if (polled[i].fd == STDOUT_FILENO && (polled[i].events & POLLOUT) != 0) return true;
  return false;
}

}  // namespace

TEST_F(NonBlockingTest, EveryMessageArrivesThoughTheReaderReadsOnlyAtTheEnd) {
  // "\nSave \n" is 7 bytes: the pipe's one page takes 585 of them, and nothing reads it meanwhile
  const int presses = 1000;
  ASSERT_NO_FATAL_FAILURE(press_save(presses));
  // Until the program has answered them all (OPEN lit), or waits for the reader: nothing is read before.
  move_to(x, w, row(open_item).at());
  const auto limit = Clock::now() + behind_a_backlog;
  bool answered = false, waits = false;
  while (!answered && !waits && Clock::now() < limit) {
    const Image shown = x.image(w);
    Shows seen(shown);
    answered = static_cast<bool>(file_items(seen, &open_item).result());
    // in poll on its standard output, as /proc shows it natively; under qemu-user /proc shows the
    // emulator's own calls, and a full pipe is what says it then
    waits = waits_on_stdout(menu->pid()) || menu->output_full(std::string("\nSave \n").size());
    if (!answered && !waits) std::this_thread::sleep_for(poll_step);
  }
  ASSERT_TRUE(answered || waits) << "neither answered the presses nor waits to write its messages";
  click_at(x, w, row(exit_item).at(), patience);  // EXIT, behind them all
  const auto status = menu->wait_exit(behind_a_backlog);  // reads the pipe as it waits
  ASSERT_TRUE(status) << "still running after EXIT; " << count(menu->output(), "\nSave \n") << " saves read";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(count(menu->output(), "\nSave \n"), static_cast<std::size_t>(presses)) << "messages dropped";
  const std::string exit_message = "\nExit \n";
  EXPECT_EQ(menu->output().size(), presses * std::string("\nSave \n").size() + exit_message.size());
  EXPECT_EQ(menu->output().substr(menu->output().size() - exit_message.size()), exit_message);
  w = 0;  // nothing to move the pointer out of
}

namespace {

enum class End { exit_item, close_main };

struct Row {
  const char* name;
  End end;
};

}  // namespace

TEST(FullConsole, LostOutputIsSaidOnceAndTheEndStatusIsOne) {
  const std::array<Row, 2> rows = {{
      {"EXIT", End::exit_item},
      {"the main window closed", End::close_main},
  }};
  XSession x;
  ASSERT_TRUE(x.ok()) << "no X server with XTEST at DISPLAY";
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    // menu >/dev/full, also for menu.exe under Wine, whose /dev/full refuses every write as Linux does
    Started started = start_menu(x, {menu_binary(), {}, {}, Stdout::full});
    ASSERT_TRUE(started) << started.failure;
    Child& menu = *started.program;
    const Window w = started.window;
    ASSERT_TRUE(wait_first_frame(x, w, patience)) << "no first frame";

    click_at(x, w, file_bar.at, patience);  // FILE
    ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
    click_at(x, w, row(save_item).at(), patience);  // SAVE, twice: each message is lost
    click_at(x, w, row(save_item).at(), patience);
    move_to(x, w, row(open_item).at());  // onto OPEN: the menus still answer
    EXPECT_TRUE(wait_view(x, w, [](const Image& i) {
      Shows s(i);
      return file_items(s, &open_item);
    }, patience)) << "no answer after the presses on SAVE";
    EXPECT_TRUE(menu.running()) << menu.errors();

    if (r.end == End::exit_item) {
      move_to(x, w, row(exit_item).at());
      click_at(x, w, row(exit_item).at(), patience);  // EXIT, whose message is lost too
    } else {
      x.close_window(w);
    }
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status) << "still running";
    menu.pump();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 1) << "output was lost, and the status says it was not";
    EXPECT_EQ(menu.errors(), "menu: standard output: No space left on device\n");
    EXPECT_EQ(menu.output(), "");
  }
}
