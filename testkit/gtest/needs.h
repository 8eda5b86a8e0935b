// What a test needs beyond the libraries the suite is built with: commands, and libraries that only
// some tests use. Where one is missing, a plain ctest (a distribution's build, say) skips the test and
// names it; script/test installs everything and sets MENU_TEST_STRICT=1, and there it is a failure.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <utility>
#include <sstream>
#include <string>

namespace testkit {

// Whether the suite must run whole: MENU_TEST_STRICT set, and not to 0.
inline bool strict_tests() {
  const char* s = std::getenv("MENU_TEST_STRICT");
  return s != nullptr && *s != '\0' && std::string(s) != "0";
}

// The first of COMMANDS that no folder on PATH holds as an executable, or "" when all are there.
inline std::string missing_command(std::initializer_list<const char*> commands) {
  const char* env = std::getenv("PATH");
  for (const char* command : commands) {
    bool found = false;
    std::istringstream path(env != nullptr ? env : "/usr/bin:/bin");
    for (std::string dir; !found && std::getline(path, dir, ':');)
      found = !dir.empty() && access((std::filesystem::path(dir) / command).c_str(), X_OK) == 0;
    if (!found) return command;
  }
  return "";
}

// The Debian package that gives the command, named beside it where the names differ: what a skip says.
inline std::string with_package(const std::string& command) {
  static const std::pair<const char*, const char*> packages[] = {
      {"col", "bsdextrautils"},       {"cpack", "cmake"},        {"desktop-file-validate", "desktop-file-utils"},
      {"dpkg-buildflags", "dpkg-dev"}, {"dpkg-shlibdeps", "dpkg-dev"}, {"dpkg-deb", "dpkg"},
      {"man", "man-db"},              {"nm", "binutils"},        {"readelf", "binutils"},
      {"xdpyinfo", "x11-utils"},      {"Xvfb", "xvfb"},          {"c++", "g++"},
  };
  if (command.empty()) return command;
  for (const auto& [name, package] : packages)
    if (command == name) return std::string("the command ") + name + " (Debian's package " + package + ")";
  return "the command " + command + " (Debian's package " + command + ")";
}

}  // namespace testkit

// In a test's body: skips it, or fails it under MENU_TEST_STRICT, when WHAT (a command or a package)
// is missing, saying which.
#define MENU_SKIP_WITHOUT(what)                                                                     \
  do {                                                                                              \
    if (const std::string menu_missing_ = (what); !menu_missing_.empty()) {                         \
      if (testkit::strict_tests())                                                                  \
        FAIL() << menu_missing_ << " is not installed, and MENU_TEST_STRICT=1 asks for every test"; \
      GTEST_SKIP() << menu_missing_ << " is not installed (script/setup installs it)";              \
    }                                                                                               \
  } while (false)

// the same for commands, by name
#define NEEDS_TOOLS(...) MENU_SKIP_WITHOUT(testkit::with_package(testkit::missing_command({__VA_ARGS__})))
