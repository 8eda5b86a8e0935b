// The program's messages where a user's shell sends them: on a pipe they arrive as they are printed,
// not when the program ends, and a pipe that nobody reads any more never ends the program.
#include "e2e_fixture.h"

#include <signal.h>
#include <sys/wait.h>

class PipedTest : public E2eTest {
 protected:
  PipedTest() : E2eTest(Stdout::pipe) {}
};

class UnreadTest : public E2eTest {
 protected:
  UnreadTest() : E2eTest(Stdout::closed_pipe) {}
};

TEST_F(PipedTest, EachMessageArrivesAsItIsPrintedAndNoneIsLostToASignal) {
  click_at(x, w, file_bar.at, patience);  // FILE
  ASSERT_TRUE(wait_view(x, w, file_menu_open, patience));
  click_at(x, w, row(save_item).at(), patience);  // SAVE
  EXPECT_TRUE(menu->wait_output("\nSave \n", patience)) << "still held back; the pipe has \"" << menu->output() << "\"";
  EXPECT_TRUE(menu->running());

  click_at(x, w, background, patience);  // the background closes the menu
  ASSERT_TRUE(wait_view(x, w, bar_only, patience));
  click_at(x, w, edit_bar.at, patience);  // EDIT
  ASSERT_TRUE(wait_view(x, w, edit_menu_open, patience));
  click_at(x, w, row(undo_item).at(), patience);  // UNDO
  EXPECT_TRUE(menu->wait_output("\nUNDO\n", patience));

  // ended as a shell's kill or a logout ends it: nothing it printed is lost
  ASSERT_EQ(kill(menu->pid(), SIGTERM), 0);
  const auto status = menu->wait_exit(patience);
  ASSERT_TRUE(status) << "still running after SIGTERM";
  EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << "SIGTERM ends it as before";
  EXPECT_EQ(menu->output(), "\nSave \n\nUNDO\n");
  // as printf writes them in the C runtime's text mode: on Windows each "\n" is "\r\n" there
  EXPECT_EQ(menu->raw_output(), menu->windows() ? "\r\nSave \r\n\r\nUNDO\r\n" : "\nSave \n\nUNDO\n");
  w = 0;  // nothing to move the pointer out of
}

TEST_F(UnreadTest, MessagesNobodyReadsAreDroppedAndTheMenusKeepAnswering) {
  // far more than a buffer of the C library holds: each press writes "\nSave \n"
  const int presses = 800;
  ASSERT_NO_FATAL_FAILURE(press_save(presses));
  move_to(x, w, row(open_item).at());  // onto OPEN: the last thing it does is highlight it
  EXPECT_TRUE(wait_view(x, w, [](const Image& i) {
    Shows s(i);
    return file_items(s, &open_item);
  }, behind_a_backlog));
  EXPECT_TRUE(menu->running()) << "ended by a write to a pipe nobody reads";

  click_at(x, w, row(exit_item).at(), patience);  // EXIT still ends it, with status 0
  const auto status = menu->wait_exit(patience);
  ASSERT_TRUE(status) << "still running after EXIT";
  ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  w = 0;
}
