// Installing the program as a user would: built as the README says in a build folder of the test's
// own, `cmake --install` into a prefix whose name holds a space, and removed again as the README says,
// even after the benchmarks' build has installed a copy of its own elsewhere; and the Debian package
// made by script/package, checked by lintian and unpacked into a folder of the test's own. Both start
// on the test's X server and paint their first frame. Nothing is installed into the system: the
// scripts run with MENU_SETUP=check, which only checks that their packages are there.
#include "needs.h"
#include "gtest_check.h"
#include "items.h"
#include "menu_start.h"
#include "scenario.h"
#include "scratch.h"
#include "source_copy.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <vector>

using namespace testkit;
using namespace oracle;
namespace fs = std::filesystem;

namespace {

const std::string package = "glut-menu-bar";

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
  Started started = start_menu(x, {binary.string()});
  if (!started) return ::testing::AssertionFailure() << started.failure;
  Child& menu = *started.program;
  const Window w = started.window;
  auto shown = wait_view(x, w, bar_only, patience);
  if (!shown) return ::testing::AssertionFailure() << binary << ":" << shown.message();
  menu.pump();
  if (!menu.errors().empty()) return ::testing::AssertionFailure() << binary << " complained: " << menu.errors();
  return ::testing::AssertionSuccess();
}

// Every message an item writes (the item table's), as the manual page shows it between quotes: its
// text without the line feeds around it.
std::vector<std::string> messages() {
  std::vector<std::string> out;
  for (const Item& i : items) {
    std::string m = i.message;
    while (!m.empty() && m.front() == '\n') m.erase(0, 1);
    while (!m.empty() && m.back() == '\n') m.pop_back();
    if (!m.empty()) out.push_back('"' + m + '"');
  }
  return out;
}

// The page renders as man shows it, without a warning, and names every message.
::testing::AssertionResult manual_page_renders(const fs::path& page) {
  if (!fs::exists(page)) return ::testing::AssertionFailure() << page << " is missing";
  const Ran warnings = run("MANWIDTH=80 man --warnings -l " + quoted(page) + " 2>&1 >/dev/null");
  if (warnings.status != 0 || !warnings.output.empty())
    return ::testing::AssertionFailure() << "man warns about " << page << ":\n" << warnings.output;
  const Ran text = run("MANWIDTH=200 man -l " + quoted(page) + " 2>/dev/null | col -b");
  for (const std::string& m : messages())
    if (text.output.find(m) == std::string::npos)
      return ::testing::AssertionFailure() << "the manual page does not name the message " << m << ":\n" << text.output;
  return ::testing::AssertionSuccess();
}

// Every time stamp in a Debian package, in UTC: its ar members', the gzip headers' of the archives
// among them where they hold one, and every file's in its control and data archives.
std::set<std::string> stamps_in_deb(const fs::path& deb) {
  const std::string bytes = read_file(deb);
  if (bytes.rfind("!<arch>\n", 0) != 0) return {"no ar archive"};
  std::set<std::string> stamps;
  for (std::size_t at = 8; at + 60 <= bytes.size();) {  // a header of 60 bytes before each member
    const std::string name = bytes.substr(at, 16);
    stamps.insert(utc(std::stol(bytes.substr(at + 16, 12))));
    const std::size_t size = std::stoul(bytes.substr(at + 48, 10));
    const std::string data = bytes.substr(at + 60, size);
    if (name.find(".gz") != std::string::npos && data.size() > 8) {
      long mtime = 0;  // little-endian, at byte 4; 0 is none, as gzip -n writes it
      for (int i = 7; i >= 4; --i) mtime = mtime * 256 + static_cast<unsigned char>(data[i]);
      if (mtime != 0) stamps.insert(utc(mtime));
    }
    at += 60 + size + size % 2;
  }
  const std::regex when(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  for (const std::string part : {"--ctrl-tarfile", "--fsys-tarfile"}) {
    const Ran listed = run("dpkg-deb " + part + " " + quoted(deb) + " | TZ=UTC tar -tv --full-time");
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      stamps.insert(std::regex_search(line, m, when) ? m.str() : "no time in: " + line);
    }
  }
  return stamps;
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
  const std::string text = read_file(doc / "README.md");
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
  NEEDS_TOOLS("cmake", "pkg-config");  // and what else script/setup --bench checks: the suite's own libraries
  MENU_SKIP_WITHOUT(std::string(MENU_HAVE_BENCHMARK ? "" : "libbenchmark-dev"));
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
  NEEDS_TOOLS("cmake", "cpack", "pkg-config", "dpkg", "dpkg-deb", "dpkg-buildflags", "dpkg-shlibdeps", "file", "lintian", "man", "col", "readelf", "nm");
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

  // Debian's own checker, pedantic: no error, warning, note or pedantic remark (as root it says so
  // first; that line is not its verdict)
  const Ran lint = run("lintian --pedantic " + quoted(deb));
  EXPECT_EQ(lint.status, 0) << lint.output;
  std::istringstream verdict(lint.output);
  for (std::string line; std::getline(verdict, line);)
    for (const char* tag : {"E: ", "W: ", "I: ", "P: "}) EXPECT_NE(line.rfind(tag, 0), 0u) << line;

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

// A packager's staged install (DESTDIR, given relative to where cmake --install runs, as packagers
// give it) beside a real install in the same prefix, from one build folder: the uninstall removes what
// the last install wrote, where it wrote it, and leaves every file of the other. Asked to remove from
// a place the last install did not write to, it removes nothing and says so.
TEST(Install, UninstallRemovesWhatTheLastInstallWroteStagedOrNotAndNothingBeside) {
  NEEDS_TOOLS("cmake");
  Scratch scratch("menu-package");
  ASSERT_FALSE(scratch.dir.empty());
  const fs::path build = scratch.dir / "build-release";
  const Ran built = build_for_install(build);
  ASSERT_EQ(built.status, 0) << built.output;
  const fs::path prefix = scratch.dir / "prefix";
  const fs::path staged = scratch.dir / "stage" / prefix.relative_path();
  const std::string here = "cd " + quoted(scratch.dir) + " && ";
  auto install = [&](bool stage) {
    return run(here + (stage ? "DESTDIR=stage " : "") + "cmake --install build-release --prefix " + quoted(prefix));
  };
  auto uninstall = [&](const std::string& destdir) {
    return run(here + (destdir.empty() ? "" : "DESTDIR=" + destdir + " ") +
               "cmake --build build-release --target uninstall");
  };

  for (const bool stage_last : {true, false}) {
    SCOPED_TRACE(stage_last ? "the staged install last" : "the real install last");
    const Ran first = install(!stage_last);
    ASSERT_EQ(first.status, 0) << first.output;
    const Ran last = install(stage_last);
    ASSERT_EQ(last.status, 0) << last.output;
    const fs::path wrote = stage_last ? staged : prefix, other = stage_last ? prefix : staged;
    ASSERT_TRUE(fs::exists(wrote / "bin/menu"));
    ASSERT_TRUE(fs::exists(other / "bin/menu"));
    const std::string wrote_files = left_in(wrote), other_files = left_in(other);

    // a folder the last install did not write into, named as DESTDIR: refused, both left whole
    const fs::path stage = scratch.dir / "stage";
    const Ran refused = uninstall(quoted(stage_last ? scratch.dir / "elsewhere" : stage));
    EXPECT_NE(refused.status, 0) << refused.output;
    EXPECT_EQ(left_in(wrote), wrote_files);
    EXPECT_EQ(left_in(other), other_files);

    // the staged one named again, or nothing named
    const Ran removed = uninstall(stage_last ? quoted(stage) : "");
    ASSERT_EQ(removed.status, 0) << removed.output;
    EXPECT_EQ(left_in(wrote), "") << "left behind";
    EXPECT_EQ(left_in(other), other_files) << "the uninstall took files of the install beside it";
  }
}

// The same commit gives the same package, byte for byte, wherever and whenever it is made: from a copy
// of the source whose one commit is at a known time, and after it from a clone of that copy in a
// folder of another name, whose files are as new as the clone. Every time stamp in it is the
// commit's; SOURCE_DATE_EPOCH, where it is set, comes first.
TEST(Package, TheSameCommitGivesTheSameFileWhereverAndWheneverItIsMade) {
  NEEDS_TOOLS("cmake", "cpack", "dpkg", "dpkg-deb", "dpkg-shlibdeps", "file", "git", "tar");
  Scratch scratch("menu-package");
  ASSERT_FALSE(scratch.dir.empty());
  TwoSources sources;
  ASSERT_TRUE(make_two_sources(scratch.dir, 1700000000, sources));
  const fs::path &one = sources.one, &two = sources.two;
  const Ran arch = run("dpkg --print-architecture");
  ASSERT_EQ(arch.status, 0);
  const std::string file = package + "_" + MENU_VERSION + "_" + arch.output.substr(0, arch.output.find('\n')) + ".deb";
  auto made = [&](const fs::path& source, const std::string& epoch) {
    const Ran r = run((epoch.empty() ? "env -u SOURCE_DATE_EPOCH" : "env SOURCE_DATE_EPOCH=" + epoch) +
                      " MENU_SETUP=check MENU_BUILD_DIR=" + quoted(source / "build") + " " +
                      quoted(source / "script/package") + " --deb");
    EXPECT_EQ(r.status, 0) << r.output;
    return source / "build" / file;
  };

  const fs::path first = made(one, ""), second = made(two, "");
  ASSERT_TRUE(fs::exists(first) && fs::exists(second));
  const Ran compared =
      run("cmp " + quoted(first) + " " + quoted(second) + " || { command -v diffoscope >/dev/null && diffoscope " +
          quoted(first) + " " + quoted(second) + " | head -n 60; false; }");
  EXPECT_EQ(compared.status, 0) << compared.output;
  EXPECT_EQ(stamps_in_deb(first), std::set<std::string>{"2023-11-14 22:13:20"}) << "the commit's time";
  EXPECT_EQ(stamps_in_deb(made(two, "1600000000")), std::set<std::string>{"2020-09-13 12:26:40"});
}
