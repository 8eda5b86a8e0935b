// A text as a JSON string, for the programs that hand what they saw to the page's tests.
#pragma once

#include <cstdio>
#include <string>

// Every control character goes out as \u00XX: JSON allows none of them raw inside a string.
inline std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[7];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}
