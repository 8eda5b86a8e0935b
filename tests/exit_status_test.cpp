// The status a program ends with is the one exit() was given, wherever it is called from, once the
// program's own end at exit is in place (it ends the process before the toolkit's teardown), with the
// output still in its buffer written out. Read from outside, as ctest and a shell read it, from
// exits_with, which opens its windows as the program does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <string>

#include "child.h"
#include "xserver.h"

using namespace testkit;

namespace {

struct Row {
  const char* name;
  int status;
  const char* where;  // exits_with's second argument
};

}  // namespace

TEST(ExitStatus, AProgramEndsWithTheStatusExitWasGiven) {
  const std::array<Row, 4> rows = {{
      {"exit(3) from the event loop", 3, "in-loop"},
      {"exit(3) before the event loop", 3, "before-loop"},
      {"exit(3) from the event loop, a second window open", 3, "after-open"},
      {"exit(0) from the event loop, a second window open", 0, "after-open"},
  }};
  XServer server;
  ASSERT_TRUE(server.ok()) << server.error();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Child program(EXITS_WITH_PATH, {std::to_string(row.status), row.where}, {"DISPLAY=" + server.name()},
                  Stdout::pipe);
    const auto status = program.wait_exit(std::chrono::milliseconds(60000));
    ASSERT_TRUE(status) << "still running; it said: " << program.errors();
    program.pump();
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status) << "; it said: " << program.errors();
    EXPECT_EQ(WEXITSTATUS(*status), row.status) << "the status exit() was given was lost; it said: " << program.errors();
    EXPECT_EQ(program.output(), "exit(" + std::to_string(row.status) + ")") << "its output, left in the buffer";
    EXPECT_EQ(program.errors(), "");
  }
}
