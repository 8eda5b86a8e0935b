// One running program per test, its main window found and its first frame seen, for the tests that
// drive the real binary through the X server. Its standard output is a terminal unless a test says otherwise.
#pragma once

#include "gtest_check.h"
#include "menu_start.h"
#include "scenario.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testkit;
using namespace oracle;

// The limit of a wait behind a backlog of events that the program answers in turn, as after a flood.
// Each costs it about a millisecond natively, and from 7 ms (a press on SAVE) to 28 ms (a motion over
// a File item) on arm64 emulated by qemu-user, more on a shared processor: hundreds queued take
// longer than `patience` there, and the program is busy with them all the while, not blocked.
inline constexpr milliseconds behind_a_backlog{120000};

class E2eTest : public ::testing::Test {
 protected:
  explicit E2eTest(Stdout out = Stdout::terminal) : out_(out) {}

  void SetUp() override {
    ASSERT_TRUE(x.ok()) << "no X server with XTEST at DISPLAY";
    Started started = start_menu(x, {menu_binary(), {}, {}, out_});
    menu = std::move(started.program);
    w = started.window;
    ASSERT_TRUE(started) << started.failure;
    ASSERT_TRUE(wait_first_frame(x, w, patience)) << "no first frame";
    session = std::make_unique<Session>(x, *menu, w);
  }
  void TearDown() override {
    if (w != 0) x.move(w, -50, -50);  // leave the pointer outside for the next test
    // the item messages go to standard output; standard error is for the toolkit's and X's complaints
    if (menu) {
      menu->pump();
      EXPECT_EQ(menu->errors(), "") << "on standard error";
    }
  }

  // Each step, and after it the window as the model paints it after the same events. The first step
  // that fails ends the session there, named (ASSERT_NO_FATAL_FAILURE(play(...)) ends the test too):
  // every later step starts from a screen the model does not have and would only wait out its patience.
  void play(const std::vector<Step>& steps) {
    for (std::size_t k = 0; k < steps.size(); ++k)
      ASSERT_TRUE(session->play(steps[k], patience)) << "stopped at step " << k + 1 << " of " << steps.size();
  }

  // The File menu opened, the pointer onto SAVE, and SAVE pressed `presses` times in a row, each
  // press released before the next: a backlog of "\nSave \n" messages for the console to take.
  void press_save(int presses) {
    click_at(x, w, file_bar.at, patience);  // FILE
    ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
    move_to(x, w, row(save_item).at());  // onto SAVE
    ASSERT_TRUE(wait_view(x, w, [](const Image& i) {
      Shows s(i);
      return file_items(s, &save_item);
    }, patience));
    for (int i = 0; i < presses; ++i) {
      x.press();
      ASSERT_TRUE(x.release(1, patience)) << "press " << i << " is still held";
    }
  }

  XSession x;
  std::unique_ptr<Child> menu;
  Window w = 0;
  std::unique_ptr<Session> session;  // the program's window and the model beside it

 private:
  Stdout out_;
};
