// The JSON strings the tour and the screen model's frames print for the page's tests: every control
// character escaped, so that any message or name gives JSON a parser takes.
#include "json.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

TEST(JsonString, EscapesQuotesBackslashesAndEveryControlCharacter) {
  struct Row { const char* name; std::string text, json; };
  const std::array<Row, 11> rows = {{
      {"plain text", "OPEN pressed", R"("OPEN pressed")"},
      {"empty", "", R"("")"},
      {"a quote", "say \"hi\"", R"("say \"hi\"")"},
      {"a backslash", "a\\b", R"("a\\b")"},
      {"a newline", "one\ntwo", R"("one\u000atwo")"},
      {"a tab", "a\tb", R"("a\u0009b")"},
      {"a carriage return", "line\r\n", R"("line\u000d\u000a")"},
      {"a NUL", std::string("a\0b", 3), R"("a\u0000b")"},
      {"an escape", "\x1b[1m", R"("\u001b[1m")"},
      {"a delete", "x\x7fy", R"("x\u007fy")"},
      {"UTF-8 passes through", "caf\xc3\xa9", "\"caf\xc3\xa9\""},
  }};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(json_string(row.text), row.json);
  }
}

TEST(JsonString, EachControlCharacterIsItsOwnCodeInHex) {
  for (int c = 0; c < 0x20; ++c) {
    SCOPED_TRACE("character " + std::to_string(c));
    const std::string json = json_string(std::string(1, static_cast<char>(c)));
    ASSERT_EQ(json.size(), 8u) << json;
    EXPECT_EQ(json.substr(0, 5), "\"\\u00");
    EXPECT_EQ(json.back(), '"');
    const std::string hex = json.substr(5, 2);
    EXPECT_EQ(hex.find_first_not_of("0123456789abcdef"), std::string::npos) << hex;
    EXPECT_EQ(std::strtol(hex.c_str(), nullptr, 16), c);
  }
}
