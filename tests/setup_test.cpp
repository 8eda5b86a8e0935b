// script/setup on a system without apt (Fedora, Arch, a BSD): run with a PATH that holds every command
// of this machine's but apt's and dpkg's, it says so, lists what the command needs by pkg-config name
// and by command, and goes on when all of it is there; with something missing it fails, naming it. It
// never tries to install anything.
#include "needs.h"
#include "scratch.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace testkit;
namespace fs = std::filesystem;

namespace {

// A folder of commands: a link to every command on this PATH, the first of each name, but apt's,
// dpkg's and those named in WITHOUT.
fs::path commands_without_apt(const fs::path& under, const std::set<std::string>& without) {
  const fs::path bin = under / "bin";
  fs::create_directories(bin);
  std::istringstream path(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin:/bin");
  std::error_code ignored;
  for (std::string dir; std::getline(path, dir, ':');) {
    if (dir.empty() || !fs::is_directory(dir, ignored)) continue;
    for (const auto& e : fs::directory_iterator(dir, ignored)) {
      const std::string name = e.path().filename().string();
      if (name.rfind("apt", 0) == 0 || name.rfind("dpkg", 0) == 0 || without.count(name) != 0) continue;
      if (!fs::exists(bin / name, ignored)) fs::create_symlink(e.path(), bin / name, ignored);
    }
  }
  return bin;
}

struct Case {
  const char* what;
  const char* option;
  std::set<std::string> without;  // commands taken away besides apt's and dpkg's
  bool no_libraries;              // pkg-config finds nothing
  int status;
  std::vector<std::string> said;  // in what it prints
};

const Case cases[] = {
    {"the program, all there",
     "--program",
     {},
     false,
     0,
     {"no apt", "pkg-config name: glut glu gl x11", "commands: c++ cmake make pkg-config", "going on"}},
    {"the tour, all there", "--tour", {}, false, 0, {"no apt", "xtst", "libpng", "gif_lib.h", "Xvfb", "going on"}},
    {"no cmake", "--program", {"cmake"}, false, 1, {"no apt", "missing here: command cmake"}},
    {"no libraries",
     "--program",
     {},
     true,
     1,
     {"missing here: pkg-config glut, pkg-config glu, pkg-config gl, pkg-config x11"}},
};

}  // namespace

TEST(SetupWithoutApt, SaysWhatItNeedsAndGoesOnOnlyWhenItIsThere) {
  // every command the cases that find it all there look for, and pkg-config for the libraries
  NEEDS_TOOLS("c++", "cmake", "make", "pkg-config", "Xvfb", "xauth", "xdpyinfo");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch("menu-setup");
    ASSERT_FALSE(scratch.dir.empty());
    const fs::path bin = commands_without_apt(scratch.dir, c.without);
    ASSERT_FALSE(fs::exists(bin / "apt-get"));
    ASSERT_TRUE(fs::exists(bin / "bash"));
    std::string env = "PATH=" + quoted(bin);
    if (c.no_libraries) {
      fs::create_directories(scratch.dir / "no-pkgconfig");
      env += " PKG_CONFIG_PATH= PKG_CONFIG_LIBDIR=" + quoted(scratch.dir / "no-pkgconfig");
    }
    const Ran setup = run("env " + env + " " + quoted(fs::path(MENU_SOURCE_DIR) / "script/setup") + " " + c.option);
    EXPECT_EQ(setup.status, c.status) << setup.output;
    for (const std::string& s : c.said)
      EXPECT_NE(setup.output.find(s), std::string::npos) << s << " in:\n" << setup.output;
    EXPECT_EQ(setup.output.find("installing"), std::string::npos) << setup.output;
  }
}
