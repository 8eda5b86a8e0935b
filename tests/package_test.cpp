// Installing the program as a user would: built as the README says in a build folder of the test's
// own, `cmake --install` into a prefix whose name holds a space, and removed again as the README says,
// even after the benchmarks' build has installed a copy of its own elsewhere; and the Debian package
// made by script/package, checked by lintian and unpacked into a folder of the test's own. Both start
// on the test's X server and paint their first frame. Nothing is installed into the system: the
// scripts run with MENU_SETUP=check, which only checks that their packages are there.
#include "pointer_off.h"
#include "scenario.h"
#include "scratch.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

using namespace testkit;
namespace fs = std::filesystem;

namespace {

constexpr milliseconds patience{10000};
const std::string package = "glut-menu-bar";

// The first of the tools that is not on PATH, or "" when all are.
std::string missing_tool(std::initializer_list<const char*> tools) {
  for (const char* tool : tools)
    if (run(std::string("command -v ") + tool).status != 0) return tool;
  return "";
}

// script/test installs every tool and sets MENU_TEST_STRICT: there a missing one is a failure.
bool strict() {
  const char* s = std::getenv("MENU_TEST_STRICT");
  return s != nullptr && *s != '\0' && std::string(s) != "0";
}

// Fails naming a missing tool where the suite must run whole, and skips the test elsewhere (a
// packager's ctest on a machine without it), saying why.
#define NEEDS_TOOLS(...)                                                                           \
  if (const std::string tool = missing_tool({__VA_ARGS__}); !tool.empty()) {                       \
    if (strict()) FAIL() << tool << " is not installed, and MENU_TEST_STRICT asks for every test"; \
    GTEST_SKIP() << tool << " is not installed (script/setup installs it)";                        \
  }

// The README's build for an install, in FOLDER: Release, and the tests left out, which the install
// does not hold.
Ran build_for_install(const fs::path& folder) {
  return run("cmake -S " + quoted(MENU_SOURCE_DIR) + " -B " + quoted(folder) +
             " -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null && cmake --build " + quoted(folder) + " -j 4");
}

// Every path left under DIR, one a line.
std::string left_in(const fs::path& dir) {
  std::string left;
  for (const auto& e : fs::recursive_directory_iterator(dir)) left += e.path().string() + "\n";
  return left;
}

// The binary opens its window titled "Menu" and paints the bare bar.
::testing::AssertionResult starts_and_paints(const fs::path& binary) {
  XSession x;
  if (!x.ok()) return ::testing::AssertionFailure() << "no X server with XTEST at DISPLAY";
  move_pointer_off(x, {main_window_x, main_window_y, window_size, window_size}, "the test");  // before the window maps
  const auto others = x.windows_titled("Menu");
  Child menu(binary.string(), {});
  const Window w = x.wait_window("Menu", patience, others);
  if (w == 0) return ::testing::AssertionFailure() << binary << " opened no window titled \"Menu\": " << menu.errors();
  auto shown = wait_view(x, w, bar_only, patience);
  if (!shown) return ::testing::AssertionFailure() << binary << ":" << shown.message();
  menu.pump();
  if (!menu.errors().empty()) return ::testing::AssertionFailure() << binary << " complained: " << menu.errors();
  return ::testing::AssertionSuccess();
}

// Every message, as the manual page shows it between quotes.

const char* const messages[] = {"\"Open \"", "\"Save \"", "\"Exit \"", "\"New -> File\"", "\"New -> Project\"",
                                "\"UNDO\"", "\"REDO\""};

// The page renders as man shows it, without a warning, and names every message.
::testing::AssertionResult manual_page_renders(const fs::path& page) {
  if (!fs::exists(page)) return ::testing::AssertionFailure() << page << " is missing";
  const Ran warnings = run("MANWIDTH=80 man --warnings -l " + quoted(page) + " 2>&1 >/dev/null");
  if (warnings.status != 0 || !warnings.output.empty())
    return ::testing::AssertionFailure() << "man warns about " << page << ":\n" << warnings.output;
  const Ran text = run("MANWIDTH=200 man -l " + quoted(page) + " 2>/dev/null | col -b");
  for (const char* m : messages)
    if (text.output.find(m) == std::string::npos)
      return ::testing::AssertionFailure() << "the manual page does not name the message " << m << ":\n" << text.output;
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(Install, IntoAPrefixRunsHasItsLauncherEntryAndManualAndUninstallsWhole) {
  NEEDS_TOOLS("cmake", "desktop-file-validate", "man", "col");
  Scratch scratch("menu-package");
  ASSERT_FALSE(scratch.dir.empty());
  const fs::path build = scratch.dir / "build-release";
  const Ran built = build_for_install(build);
  ASSERT_EQ(built.status, 0) << built.output;
  const fs::path prefix = scratch.dir / "a prefix";  // a space, as in a user's own folders
  const Ran installed = run("cmake --install " + quoted(build) + " --prefix " + quoted(prefix));
  ASSERT_EQ(installed.status, 0) << installed.output;

  EXPECT_TRUE(starts_and_paints(prefix / "bin/menu"));

  const fs::path entry = prefix / "share/applications" / (package + ".desktop");
  ASSERT_TRUE(fs::exists(entry));
  const Ran valid = run("desktop-file-validate " + quoted(entry));
  EXPECT_EQ(valid.status, 0) << valid.output;
  EXPECT_EQ(valid.output, "") << "desktop-file-validate has something to say";
  // its bin/ need not be on PATH: the entry names the binary itself, quoted for the space
  const Ran exec = run("grep '^Exec=' " + quoted(entry));
  EXPECT_EQ(exec.output, "Exec=\"" + (prefix / "bin/menu").string() + "\"\n");

  const Image icon = read_png((prefix / "share/icons/hicolor/256x256/apps" / (package + ".png")).string());
  ASSERT_FALSE(icon.empty()) << "the icon is no readable PNG";
  EXPECT_EQ(icon.width, 256);
  EXPECT_EQ(icon.height, 256);

  const fs::path doc = prefix / "share/doc" / package;
  EXPECT_TRUE(fs::exists(doc / "README.md"));
  // every picture and guide the installed README links to is beside it
  std::ifstream readme(doc / "README.md");
  const std::string text{std::istreambuf_iterator<char>(readme), std::istreambuf_iterator<char>()};
  const std::regex link(R"(\]\((docs/[^)#]+)[)#])");
  int links = 0;
  for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m, ++links)
    EXPECT_TRUE(fs::exists(doc / (*m)[1].str())) << "the README links to " << (*m)[1] << ", not installed";
  EXPECT_GT(links, 10) << "the README's pictures and guides";
  EXPECT_TRUE(fs::exists(doc / "LICENSE"));
  EXPECT_TRUE(manual_page_renders(prefix / "share/man/man1/menu.1.gz"));

  // the README's way out: nothing of the program is left, the prefix itself stays
  const Ran removed = run("cmake --build " + quoted(build) + " --target uninstall");
  ASSERT_EQ(removed.status, 0) << removed.output;
  EXPECT_EQ(left_in(prefix), "") << "left behind";
  EXPECT_TRUE(fs::is_directory(prefix));
}

// The benchmarks build and install in a folder of their own: the user's uninstall afterwards still
// removes the user's install. The build folders sit side by side as in a checkout, where build-release
// is the README's and MENU_BUILD_DIR names the scripts' build.
TEST(Install, UninstallsWholeAfterTheBenchmarksBuildAndInstall) {
  NEEDS_TOOLS("cmake");
  Scratch scratch("menu-package");
  ASSERT_FALSE(scratch.dir.empty());
  const fs::path build = scratch.dir / "build-release";
  const Ran built = build_for_install(build);
  ASSERT_EQ(built.status, 0) << built.output;
  const fs::path prefix = scratch.dir / "prefix";
  const Ran installed = run("cmake --install " + quoted(build) + " --prefix " + quoted(prefix));
  ASSERT_EQ(installed.status, 0) << installed.output;
  ASSERT_TRUE(fs::exists(prefix / "bin/menu"));

  const Ran bench = run("MENU_SETUP=check MENU_BUILD_DIR=" + quoted(scratch.dir / "build") + " " +
                        quoted(fs::path(MENU_SOURCE_DIR) / "script/bench") + " --build-only");
  ASSERT_EQ(bench.status, 0) << bench.output;

  const Ran removed = run("cmake --build " + quoted(build) + " --target uninstall");
  ASSERT_EQ(removed.status, 0) << removed.output;
  EXPECT_EQ(left_in(prefix), "") << "left behind";
}

TEST(Package, NamesItsDependenciesHoldsOnlyTheProgramAndRunsUnpacked) {
  NEEDS_TOOLS("cmake", "cpack", "dpkg", "dpkg-deb", "dpkg-shlibdeps", "file", "lintian", "man", "col", "readelf", "nm");
  Scratch scratch("menu-package");
  ASSERT_FALSE(scratch.dir.empty());
  const fs::path build = scratch.dir / "build";
  // the same steps a user takes: script/package --deb, into a build folder of the test's own
  const Ran made = run("MENU_SETUP=check MENU_BUILD_DIR=" + quoted(build) + " " +
                       quoted(fs::path(MENU_SOURCE_DIR) / "script/package") + " --deb");
  ASSERT_EQ(made.status, 0) << made.output;
  const Ran arch = run("dpkg --print-architecture");
  ASSERT_EQ(arch.status, 0);
  const std::string architecture = arch.output.substr(0, arch.output.find('\n'));
  const fs::path deb = build / (package + "_" + MENU_VERSION + "_" + architecture + ".deb");
  ASSERT_TRUE(fs::exists(deb)) << "script/package said: " << made.output;

  auto field = [&](const std::string& name) {
    const Ran r = run("dpkg-deb --field " + quoted(deb) + " " + name);
    return r.output.substr(0, r.output.find_last_not_of('\n') + 1);
  };
  EXPECT_EQ(field("Package"), package);
  EXPECT_EQ(field("Version"), MENU_VERSION);
  EXPECT_EQ(field("Architecture"), architecture);
  EXPECT_NE(field("Maintainer"), "");
  EXPECT_NE(field("Description").find('\n'), std::string::npos) << "a summary and a paragraph";
  const std::string depends = field("Depends");
  EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )libglut[0-9.]* )"))) << depends;
  EXPECT_TRUE(std::regex_search(depends, std::regex(R"((^|, )(libgl1|libopengl0)( |,|$))"))) << depends;

  const Ran contents = run("dpkg-deb --contents " + quoted(deb));
  ASSERT_EQ(contents.status, 0) << contents.output;
  for (const std::string path : {"./usr/bin/menu", "./usr/share/applications/glut-menu-bar.desktop",
                                 "./usr/share/icons/hicolor/256x256/apps/glut-menu-bar.png",
                                 "./usr/share/doc/glut-menu-bar/README.md"})
    EXPECT_NE(contents.output.find(" " + path + "\n"), std::string::npos) << path << " missing:\n" << contents.output;
  std::istringstream lines(contents.output);
  // the README's guides beside it may speak of the tests; nothing else of them is in the package
  const std::regex guide(R"( \./usr/share/doc/glut-menu-bar/docs/[a-z]+\.md$)");
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, guide)) continue;
    EXPECT_FALSE(std::regex_search(line, std::regex("test|bench|bin/tour|floor|gtest|include/|\\.a$"))) << line;
  }

  for (const std::string path : {"./usr/share/man/man1/menu.1.gz", "./usr/share/doc/glut-menu-bar/copyright",
                                 "./usr/share/doc/glut-menu-bar/changelog.gz"})
    EXPECT_NE(contents.output.find(" " + path + "\n"), std::string::npos) << path << " missing:\n" << contents.output;

  // Debian's own checker: no error and no warning (as root it says so first; that line is not its verdict)
  const Ran lint = run("lintian " + quoted(deb));
  EXPECT_EQ(lint.status, 0) << lint.output;
  std::istringstream verdict(lint.output);
  for (std::string line; std::getline(verdict, line);)
    EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;

  const fs::path unpacked = scratch.dir / "unpacked";
  const Ran x = run("dpkg-deb -x " + quoted(deb) + " " + quoted(unpacked));
  ASSERT_EQ(x.status, 0) << x.output;
  EXPECT_TRUE(starts_and_paints(unpacked / "usr/bin/menu"));
  EXPECT_TRUE(manual_page_renders(unpacked / "usr/share/man/man1/menu.1.gz"));
  const Ran entry = run("grep '^Exec=' " + quoted(unpacked / "usr/share/applications/glut-menu-bar.desktop"));
  EXPECT_EQ(entry.output, "Exec=menu\n") << "on PATH, as Debian's entries name their programs";

  // built with Debian's hardening: bound at start-up, a stack protector, fortified calls
  const fs::path binary = unpacked / "usr/bin/menu";
  EXPECT_NE(run("readelf -d " + quoted(binary)).output.find("BIND_NOW"), std::string::npos);
  const std::string symbols = run("nm -D " + quoted(binary)).output;
  EXPECT_NE(symbols.find("__stack_chk_fail"), std::string::npos) << symbols;
  EXPECT_NE(symbols.find("__printf_chk"), std::string::npos) << symbols;
}
