// The download for Windows as a user gets it: script/package --zip's menu-VERSION-win64.zip (named by
// MENU_WINDOWS_ZIP, which script/test --windows sets), unpacked into a folder of the test's own. It
// holds menu.exe, the README and the licence in one folder; menu.exe asks for none but Windows' own
// DLLs, carries the hardening the PE linker gives, and runs under Wine: its window, its first frame,
// and a File menu that stays open once the button is up.
#include "gtest_check.h"
#include "menu_start.h"
#include "scenario.h"
#include "scratch.h"
#include "source_copy.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

using namespace testkit;
using namespace oracle;
namespace fs = std::filesystem;

namespace {

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

TEST(WindowsZip, HoldsAStaticHardenedProgramThatRunsUnpacked) {
  const char* zip = std::getenv("MENU_WINDOWS_ZIP");
  ASSERT_TRUE(zip != nullptr && fs::exists(zip)) << "MENU_WINDOWS_ZIP names no zip: script/test --windows makes it";
  Scratch scratch("menu-zip");
  ASSERT_FALSE(scratch.dir.empty());
  const Ran unpacked = run("cd " + quoted(scratch.dir) + " && unzip -q " + quoted(zip));
  ASSERT_EQ(unpacked.status, 0) << unpacked.output;

  std::set<std::string> files;
  for (const auto& f : fs::recursive_directory_iterator(scratch.dir))
    files.insert(fs::relative(f.path(), scratch.dir).string());
  const std::string folder = fs::path(zip).stem().string();  // menu-VERSION-win64
  EXPECT_EQ(files, (std::set<std::string>{folder, folder + "/menu.exe", folder + "/README.md", folder + "/LICENSE"}));
  const fs::path exe = scratch.dir / folder / "menu.exe";
  ASSERT_TRUE(fs::exists(exe));

  const Ran dumped = run("x86_64-w64-mingw32-objdump -p " + quoted(exe));
  ASSERT_EQ(dumped.status, 0) << dumped.output;
  const std::string& pe = dumped.output;
  const std::set<std::string> windows_own = {"ADVAPI32.DLL", "GDI32.DLL",    "GLU32.DLL",  "KERNEL32.DLL",
                                             "MSVCRT.DLL",   "OPENGL32.DLL", "USER32.DLL", "WINMM.DLL"};
  std::istringstream lines(pe);
  int dlls = 0;
  for (std::string line; std::getline(lines, line);) {
    const std::size_t at = line.find("DLL Name: ");
    if (at == std::string::npos) continue;
    ++dlls;
    const std::string dll = upper(line.substr(at + 10));
    EXPECT_TRUE(windows_own.count(dll)) << "menu.exe needs " << dll << ", which Windows does not have";
  }
  EXPECT_GT(dlls, 0) << pe;
  for (const char* flag : {"DYNAMIC_BASE", "NX_COMPAT", "HIGH_ENTROPY_VA"})
    EXPECT_NE(pe.find(flag), std::string::npos) << "menu.exe lacks " << flag;

  XSession x;
  ASSERT_TRUE(x.ok());
  Started started = start_menu(x, {exe.string()});
  ASSERT_TRUE(started) << started.failure;
  Child& menu = *started.program;
  const Window w = started.window;
  EXPECT_TRUE(wait_view(x, w, bar_only, patience));
  click_at(x, w, file_bar.at, patience);  // FILE: open once the button is up
  EXPECT_TRUE(wait_view(x, w, file_menu_open, patience));
  click_at(x, w, row(exit_item).at(), patience);  // EXIT
  const auto ended = menu.wait_exit(patience);
  ASSERT_TRUE(ended) << "still running after EXIT";
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0);
  EXPECT_EQ(menu.output(), "\nExit \n");
  EXPECT_EQ(menu.errors(), "");
}

// The same commit gives the same download, byte for byte, wherever and whenever it is made, as the
// Debian package does (the package test): from a copy of the source whose one commit is at a known
// time, and after it from a clone of that copy in a folder of another name. Every entry's time, and
// the one in menu.exe's header, is the commit's.
TEST(WindowsZip, TheSameCommitGivesTheSameFileWhereverAndWheneverItIsMade) {
  const char* zip = std::getenv("MENU_WINDOWS_ZIP");  // where the Windows build's tools are installed
  ASSERT_TRUE(zip != nullptr && fs::exists(zip)) << "MENU_WINDOWS_ZIP names no zip: script/test --windows makes it";
  Scratch scratch("menu-zip");
  ASSERT_FALSE(scratch.dir.empty());
  TwoSources sources;
  ASSERT_TRUE(make_two_sources(scratch.dir, 1700000000, sources));
  const fs::path &one = sources.one, &two = sources.two;
  auto made = [&](const fs::path& source) {
    const Ran r = run("env -u SOURCE_DATE_EPOCH MENU_SETUP=check MENU_BUILD_DIR=" + quoted(source / "build") + " " +
                      quoted(source / "script/package") + " --zip");
    EXPECT_EQ(r.status, 0) << r.output;
    return fs::path(r.output.substr(0, r.output.find('\n')));  // the one line it prints
  };

  const fs::path first = made(one), second = made(two);
  ASSERT_TRUE(fs::exists(first) && fs::exists(second)) << first << " " << second;
  const Ran compared = run("cmp " + quoted(first) + " " + quoted(second));
  EXPECT_EQ(compared.status, 0) << compared.output;

  const Ran listed = run("TZ=UTC unzip -Z -T " + quoted(first));
  ASSERT_EQ(listed.status, 0) << listed.output;
  std::set<std::string> stamps;
  const std::regex entry(R"( (\d{8}\.\d{6}) \S+$)");
  std::istringstream lines(listed.output);
  for (std::string line; std::getline(lines, line);)
    if (std::smatch m; std::regex_search(line, m, entry)) stamps.insert(m[1]);
  EXPECT_EQ(stamps, std::set<std::string>{"20231114.221320"}) << listed.output;
  const Ran header =
      run("unzip -p " + quoted(first) + " '*/menu.exe' >" + quoted(scratch.dir / "menu.exe") +
          " && TZ=UTC x86_64-w64-mingw32-objdump -p " + quoted(scratch.dir / "menu.exe") + " | grep '^Time/Date'");
  EXPECT_TRUE(std::regex_search(header.output, std::regex("Tue Nov 14 22:13:20 2023"))) << header.output;
}
