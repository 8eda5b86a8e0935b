// The built program, for the tests, the tour and the benchmarks that start it: MENU_BINARY in the
// environment, else the path the build configured (MENU_BINARY_PATH). MENU_BINARY may name menu.exe,
// built for Windows, which the kit runs under Wine.
#pragma once

#include <cstdlib>
#include <string>

#ifndef MENU_BINARY_PATH
#define MENU_BINARY_PATH "menu"
#endif

inline std::string menu_binary() {
  const char* env = std::getenv("MENU_BINARY");
  return env != nullptr && *env != '\0' ? env : MENU_BINARY_PATH;
}
