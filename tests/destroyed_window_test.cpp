// Windows destroyed by another client at awkward moments (destroy_windows, a real Xlib client): the
// main window destroyed while the program makes it ends the program as a destroyed main window does
// (status 0, nothing on standard error); Open windows destroyed as they are made or before they are
// mapped leave the menus answering, and give their GL context back. Each row runs on an X server of
// its own, with no window manager: destroy_windows takes that place where it maps windows.
#include "e2e_fixture.h"
#include "strokes.h"
#include "xserver.h"

#include <sys/wait.h>

#include <array>
#include <string>
#include <thread>

namespace {

enum class Destroys {
  as_made,            // every window as it is made, from before the program starts
  unmapped,           // every window asking to be mapped, from before the program starts
  open_as_made,       // every window made once the main window is up
  open_unmapped,      // every window but the first asking to be mapped
};

struct Row {
  const char* name;
  Destroys destroys;
  int opens;  // presses on OPEN, each of whose windows is destroyed
};

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// Waits until the text has been written `times` times.
bool wait_count(Child& c, const std::string& text, std::size_t times, milliseconds limit) {
  const auto end = Clock::now() + limit;
  for (;;) {
    c.pump();
    if (count(c.output(), text) >= times) return true;
    if (Clock::now() >= end) return false;
    c.wait_output(text, poll_step, c.output().size());
  }
}

// Standard error without the line Mesa (Debian 13's) writes of its own when the toolkit makes a GL
// context current for a window that is already gone: the driver's, not the program's.
std::string without_mesa_lines(const std::string& errors) {
  const std::string mesa = "failed to create drawable\n";
  std::string rest = errors;
  for (std::size_t at = rest.find(mesa); at != std::string::npos; at = rest.find(mesa, at)) rest.erase(at, mesa.size());
  return rest;
}

std::vector<std::string> destroyer_args(Destroys d) {
  switch (d) {
    case Destroys::as_made:
    case Destroys::open_as_made:
      return {"created"};
    case Destroys::unmapped:
      return {"mapped", "0"};
    case Destroys::open_unmapped:
      return {"mapped", "1"};
  }
  return {};
}

// The program answers the menus once an Open window was destroyed, whose going may have uncovered the
// main window, which repaints the bar alone (at any moment among the events before): the background
// closes the File menu, FILE opens it again, SAVE lights up. Then the pointer is back on OPEN.
Check menus_answer(XSession& x, Window w) {
  click_at(x, w, background, patience);
  if (Check c = wait_view(x, w, bar_only, patience); !c) return c;
  click_at(x, w, file_bar.at, patience);
  if (Check c = wait_view(x, w, file_menu_open, patience); !c) return c;
  move_to(x, w, row(save_item).at());
  return wait_view(x, w, [](const Image& i) {
    Shows s(i);
    return file_items(s, &save_item);
  }, patience);
}

}  // namespace

TEST(DestroyedWindows, NoWindowDestroyedAtAnyMomentHangsTheProgram) {
  const std::array<Row, 6> rows = {{
      {"the main window destroyed as it is made", Destroys::as_made, 0},
      {"the main window destroyed as it is made, once more", Destroys::as_made, 0},
      {"the main window destroyed before it is mapped", Destroys::unmapped, 0},
      {"Open windows destroyed as they are made", Destroys::open_as_made, 8},
      {"Open windows destroyed before they are mapped", Destroys::open_unmapped, 8},
      {"Open windows destroyed before they are mapped, many", Destroys::open_unmapped, 60},
  }};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    XServer server;
    ASSERT_TRUE(server.ok()) << server.error();
    const std::vector<std::string> on_it = {"DISPLAY=" + server.name()};
    std::unique_ptr<Child> destroyer;
    auto start_destroyer = [&] {
      destroyer = std::make_unique<Child>(DESTROY_WINDOWS_PATH, destroyer_args(row.destroys), on_it, Stdout::pipe);
      return destroyer->wait_output("ready\n", patience);
    };
    if (row.destroys != Destroys::open_as_made) {
      ASSERT_TRUE(start_destroyer()) << destroyer->errors();
    }
    Child menu(menu_binary(), {}, on_it, Stdout::pipe);
    std::string due;
    if (row.opens == 0) {
      EXPECT_TRUE(destroyer->wait_output("destroyed\n", patience)) << destroyer->errors();
    } else {
      XSession x(server.name().c_str());
      ASSERT_TRUE(x.ok());
      const Window w = x.wait_window("Menu", patience);
      ASSERT_NE(w, 0u) << menu.errors();
      ASSERT_TRUE(wait_view(x, w, bar_only, patience));
      if (row.destroys == Destroys::open_as_made) {
        ASSERT_TRUE(start_destroyer()) << destroyer->errors();
      }
      click_at(x, w, file_bar.at, patience);  // FILE
      ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
      for (int i = 1; i <= row.opens; ++i) {
        SCOPED_TRACE("OPEN " + std::to_string(i));
        click_at(x, w, ::row(open_item).at(), patience);  // OPEN
        const bool answers = wait_count(menu, "\nOpen \n", i, patience) &&
                             wait_count(*destroyer, "destroyed\n", i, patience) && static_cast<bool>(menus_answer(x, w));
        EXPECT_TRUE(answers) << "no answer once the Open window was destroyed; it said: " << menu.errors();
        if (!answers) break;
        due += "\nOpen \n";
      }
      click_at(x, w, ::row(exit_item).at(), patience);  // EXIT
      due += "\nExit \n";
    }
    const auto status = menu.wait_exit(patience);
    if (!status) {  // the next row still runs: this one's processes end with it
      ADD_FAILURE() << "still running: the program hangs";
      continue;
    }
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "; it said: " << menu.errors();
    EXPECT_EQ(WEXITSTATUS(*status), 0) << menu.errors();
    EXPECT_EQ(menu.output(), due);
    EXPECT_EQ(without_mesa_lines(menu.errors()), "") << "on standard error";
  }
}

// Each Open window's GL context costs the program megabytes (about 6 on llvmpipe); a hundred
// destroyed ones must give them back.
TEST(DestroyedWindows, OpenWindowsDestroyedFromOutsideGiveTheirMemoryBack) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer holds freed memory in quarantine";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer holds freed memory in quarantine";
#endif
#endif
  if (measured_renderer().find("softpipe") != std::string::npos)
    GTEST_SKIP() << "on softpipe the program keeps a destroyed window's GL context: softpipe crashes taking it down";
  XServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  const std::vector<std::string> on_it = {"DISPLAY=" + server.name()};
  // every window but the main one destroyed as it asks to be mapped
  Child destroyer(DESTROY_WINDOWS_PATH, {"mapped", "1"}, on_it, Stdout::pipe);
  ASSERT_TRUE(destroyer.wait_output("ready\n", patience)) << destroyer.errors();
  Child menu(menu_binary(), {}, on_it, Stdout::pipe);
  XSession x(server.name().c_str());
  ASSERT_TRUE(x.ok());
  const Window w = x.wait_window("Menu", patience);
  ASSERT_NE(w, 0u) << menu.errors();
  ASSERT_TRUE(wait_view(x, w, bar_only, patience));
  click_at(x, w, file_bar.at, patience);  // FILE
  ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
  long before = 0;
  const int warm = 10, opens = 100;  // the driver's caches are warm after the first few
  for (int i = 0; i < warm + opens; ++i) {
    click_at(x, w, ::row(open_item).at(), patience);  // OPEN
    ASSERT_TRUE(wait_count(menu, "\nOpen \n", i + 1, patience)) << menu.errors();
    ASSERT_TRUE(wait_count(destroyer, "destroyed\n", i + 1, patience)) << "its window was not destroyed";
    ASSERT_TRUE(menus_answer(x, w)) << "no answer after OPEN " << i << (menu.running() ? std::string() : ": ended, status " + std::to_string(*menu.wait_exit(patience))) << "; it said: " << menu.errors();
    if (i == warm - 1) before = menu.resident_kib();
  }
  ASSERT_GT(before, 0);
  // The last one is taken down at the end of the event loop's turn that read its end.
  const long limit_kib = before + 8 * 1024;  // a few MB: each context kept would cost about 6
  const auto end = Clock::now() + patience;
  long now = menu.resident_kib();
  while (now > limit_kib && Clock::now() < end) {
    std::this_thread::sleep_for(poll_step);
    now = menu.resident_kib();
  }
  EXPECT_LE(now, limit_kib) << "resident " << before / 1024 << " MB after " << warm << " destroyed Open windows, " << now / 1024
                            << " MB after " << opens << " more";
}
