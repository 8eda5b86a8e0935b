// The real program as a user meets it: started on the test's X server with its console on a
// pseudo-terminal, driven with real pointer events through XTEST and looked at through the X server.
#include "e2e_fixture.h"

#include <sys/wait.h>

TEST_F(E2eTest, TypicalSequence) {
  ASSERT_NO_FATAL_FAILURE(play(typical_sequence()));
  EXPECT_EQ(menu->output(), "\nNew -> Project\n");
}

// The tour's route past every cell that stays painted on purpose.
TEST_F(E2eTest, WhatStaysPaintedOnPurpose) {
  ASSERT_NO_FATAL_FAILURE(play(leftover_steps()));
  EXPECT_EQ(menu->output(), "");
}

TEST_F(E2eTest, EditMenuAndSwitchingMenusByMovingOntoTheOtherHeader) {
  ASSERT_NO_FATAL_FAILURE(play(edit_visit()));
  EXPECT_EQ(menu->output(), "\nUNDO\n\nREDO\n");

  // straight from one header onto the other and back, with no way round
  session->click(edit_bar.at, patience);  // EDIT open
  ASSERT_TRUE(session->shows_model(patience));
  session->move(file_bar.at);  // onto FILE: the File menu in its place
  EXPECT_TRUE(session->shows_model(patience));
  session->move(edit_bar.at);  // onto EDIT: the Edit menu again
  EXPECT_TRUE(session->shows_model(patience));
  session->move(Place{edit_bar.at.x + 10, edit_bar.at.y});
  EXPECT_TRUE(session->shows_model(patience));
}

TEST_F(E2eTest, OpenMakesANewWindowEachPress) {
  session->click(file_bar.at, patience);
  ASSERT_TRUE(session->shows_model(patience));
  const auto others = x.windows_titled("Open Menu");
  for (std::size_t n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const std::size_t from = menu->output().size();
    session->click(row(open_item).at(), patience);
    EXPECT_TRUE(menu->wait_output("\nOpen \n", patience, from));
    const Window open = x.wait_window("Open Menu", patience, others, n);
    ASSERT_NE(open, 0u);
    const auto g = x.geometry(open);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->width, window_size);
    EXPECT_EQ(g->height, window_size);
    // Cleared and nothing of the menu in view: black on its first repaint, background gray on any
    // later one, and how many the server asks for first is its own affair (click_test counts them).
    EXPECT_TRUE(wait_view(x, open, [](const Image& i) {
      const auto black_clear = Shows(i).area("whole window", {-world_half, world_half, -world_half, world_half}, black).result();
      if (black_clear) return black_clear;
      return Shows(i).area("whole window", {-world_half, world_half, -world_half, world_half}, background_gray).result();
    }, patience));
    if (x.under_sway()) {
      // sway puts it right over the main window and moves no window on request: it is hidden instead
      x.unmap(open);
    } else {
      // on a bare X server it lands over the main window: move it out of the way
      x.move_window(open, 650 + 10 * static_cast<int>(n), 0);
      x.unmap(open);  // a later repaint clears to background gray
      x.map(open);
      EXPECT_TRUE(wait_view(
          x, open,
          [](const Image& i) {
            return Shows(i)
                .area("whole window", {-world_half, world_half, -world_half, world_half}, background_gray)
                .result();
          },
          patience));
    }
    // where the new window landed over the main one, the main one is repainted: the bar only, FILE
    // still pressed; where it landed beside it (a window manager's choice), nothing is
    oracle::Model repainted = session->model();
    repainted.display();
    ASSERT_TRUE(wait_view(x, w, [&](const Image& i) {
      if (oracle::matches_model(session->model(), i)) return Pass();
      return oracle::matches_model(repainted, i);
    }, patience));
    // back onto OPEN, from beside it, brings the File menu back, over either
    session->move(Place{row(open_item).x + 1, row(open_item).y});
    session->move(row(open_item).at());
    repainted.hover(row(open_item).x + 1, row(open_item).y);
    repainted.hover(row(open_item).x, row(open_item).y);
    ASSERT_TRUE(wait_view(x, w, [&](const Image& i) {
      if (oracle::matches_model(session->model(), i)) return Pass();
      return oracle::matches_model(repainted, i);
    }, patience));
  }
  EXPECT_EQ(menu->output(), "\nOpen \n\nOpen \n");
  EXPECT_EQ(x.windows_titled("Open Menu").size(), others.size() + 2);
}

TEST_F(E2eTest, ExitEndsTheProgramWithStatusZero) {
  ASSERT_NO_FATAL_FAILURE(play(exit_steps()));
  const auto status = menu->wait_exit(patience);
  ASSERT_TRUE(status) << "still running";
  EXPECT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_EQ(menu->output(), "\nExit \n");
  EXPECT_TRUE(x.wait_gone(w, patience));
}

// sway minimises nothing, and a window mapped again comes back tiled there, at the screen's size.
constexpr const char* no_minimising = "sway has no minimising, and a window mapped again comes back tiled";

// Minimised and restored (unmapped and mapped again): the window's contents are gone, and the program
// paints the bar alone.
TEST_F(E2eTest, CoveringAndUncoveringRepaintsTheBarOnly) {
  if (x.under_sway()) GTEST_SKIP() << no_minimising;
  session->click(file_bar.at, patience);
  ASSERT_TRUE(session->shows_model(patience));
  ASSERT_TRUE(session->cover());
  EXPECT_TRUE(session->shows_model(patience));
  session->move(row(save_item).at());  // onto SAVE: the dropdown comes back
  EXPECT_TRUE(session->shows_model(patience));
}

// Covered and uncovered while the button is still down: a real repaint and the release come together.
// The repaint is not lost (on Windows the program passes over only the toolkit's own repaint after a
// release): once the button is up the window shows the bar alone, FILE pressed, and the next
// movement over an item brings the menu back. (Under Wine that movement goes unanswered, with the
// program's handling of the release or without it: Wine takes a window unmapped from the X side for
// one hidden by Windows, and a press held over that is not what Windows itself can do.)
TEST_F(E2eTest, CoveredWhileTheButtonIsDownShowsTheBarOnlyOnceItIsUp) {
  if (x.under_sway()) GTEST_SKIP() << no_minimising;
  session->move(file_bar.at);
  x.press();
  session->model().press(file_bar.at.x, file_bar.at.y);
  ASSERT_TRUE(session->shows_model(patience));
  ASSERT_TRUE(session->cover());
  ASSERT_TRUE(x.release(1, patience));
  EXPECT_TRUE(session->shows_model(patience));
  if (menu->windows()) return;
  session->move(row(open_item).at());  // onto OPEN
  EXPECT_TRUE(session->shows_model(patience));
}

// Another window laid over the main window and taken away, as a person's other window is. Where
// nothing keeps the window's contents (a bare server, a window manager alone) the server asks for a
// repaint and the program paints the bar alone, FILE still pressed; where a compositor keeps them
// (xcompmgr, or sway through XWayland) no repaint comes and the whole dropdown stays. Either way the
// next movement over an item shows the dropdown.
TEST_F(E2eTest, CoveredByAnotherWindowAndUncovered) {
  session->click(file_bar.at, patience);
  ASSERT_TRUE(session->shows_model(patience));
  session->move(Place{-50, window_size / 2});  // out of the window and of the covering window
  const bool kept = x.compositing();
  std::string why;
  ASSERT_TRUE(x.cover(w, patience, &why)) << why;
  if (!kept) session->model().display();
  EXPECT_TRUE(session->shows_model(patience, [&](const Image& i) {
    Shows s(i);
    s.header(file_header, pressed_gray);
    if (kept)
      s.cell(new_item, white).cell(exit_item, white);
    else
      s.area("dropdown area", dropdown_area, background_gray).no_label(new_item).no_label(exit_item);
    return s.result();
  })) << (kept ? "a compositor keeps the window's contents" : "nothing keeps the window's contents");
  session->move(row(save_item).at());
  EXPECT_TRUE(session->shows_model(patience));
}

// Scaled, the strokes are left out: where a line on a cell boundary lands is measured at 500 x 500.
TEST_F(E2eTest, AfterAResizePressesHitThePaintedCells) {
  const int size = 800;  // the menu is painted 1.6 times as large
  auto cells = [&](bool edit_open, const Cell* lit) {
    return [=](const Image& i) {
      if (i.width != size) return Fail() << "width " << i.width;
      Shows s(i);
      s.header(file_header, white).header(edit_header, edit_open ? pressed_gray : white)
          .area("bar filler", bar_filler, white);
      if (edit_open) {
        s.cell(undo_item, lit == &undo_item ? highlight_blue : white).cell(redo_item, white)
            .area("File column", file_column_rect, background_gray);
      } else {
        s.area("dropdown area", dropdown_area, background_gray);
      }
      return s.result();
    };
  };
  ASSERT_TRUE(x.resize_window(w, size, size, patience));
  // the program has seen its new size once it has repainted at that size
  ASSERT_TRUE(wait_view(x, w, cells(false, nullptr), patience));
  auto at = [&](int px) { return px * size / window_size; };  // pixel of the 500 x 500 layout, scaled
  x.click(w, at(edit_bar.at.x), at(edit_bar.at.y), patience);  // EDIT as painted; unscaled this would be the bar filler
  ASSERT_TRUE(wait_view(x, w, cells(true, nullptr), patience));
  x.move(w, at(row(undo_item).x), at(row(undo_item).y));  // onto UNDO as painted
  ASSERT_TRUE(wait_view(x, w, cells(true, &undo_item), patience));
  x.press();
  x.release(1, patience);
  EXPECT_TRUE(menu->wait_output("\nUNDO\n", patience));
}

TEST(E2eOptions, ToolkitOptionsAndNoServer) {
  XSession x;
  ASSERT_TRUE(x.ok());
  {
    SCOPED_TRACE("-display names the server, DISPLAY unset");
    const Started started = start_menu(x, {menu_binary(), {"-display", x.name(), "--unknown"}, {"DISPLAY"}});
    ASSERT_TRUE(started) << started.failure;
    EXPECT_TRUE(wait_first_frame(x, started.window, patience));
  }
  {
    SCOPED_TRACE("no reachable server");
    Child menu(menu_binary(), {"-display", ":4095"}, {"DISPLAY"});
    const auto status = menu.wait_exit(patience);
    ASSERT_TRUE(status) << "it did not end";
    EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_NE(menu.errors().find("failed to open display"), std::string::npos) << menu.errors();
    EXPECT_EQ(menu.output(), "");
  }
}

