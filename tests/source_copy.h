// The source tree as two clones of one commit would have it, for the tests that make what users
// download twice and compare: the files as they are now, the build folders left out, in a git
// repository of one commit made at a time the test gives; and a clone of that in another folder.
#pragma once

#include "scratch.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace testkit {

// Copies MENU_SOURCE_DIR's files into `to` and commits them there at `when` (seconds since 1970).
inline Ran copy_source_committed_at(const std::filesystem::path& to, long when) {
  const std::string date = "@" + std::to_string(when) + " +0000";
  return run("mkdir -p " + quoted(to) + " && tar -C " + quoted(MENU_SOURCE_DIR) +
             " --exclude=./.git --exclude='./build*' -cf - . | tar -C " + quoted(to) + " -xf - && cd " + quoted(to) +
             " && git init -q && git add -A && GIT_AUTHOR_DATE='" + date + "' GIT_COMMITTER_DATE='" + date +
             "' git -c user.name=menu -c user.email=menu@localhost commit -q -m source");
}

inline Ran clone_source(const std::filesystem::path& from, const std::filesystem::path& to) {
  return run("git clone -q " + quoted(from) + " " + quoted(to));
}

// The two places a test makes a download from: `dir`/menu, a copy committed at `when`, and
// `dir`/elsewhere/menu-clone, a clone of it in a folder of another name. A failure says which step failed.
struct TwoSources {
  std::filesystem::path one, two;
};
inline ::testing::AssertionResult make_two_sources(const std::filesystem::path& dir, long when, TwoSources& s) {
  s = {dir / "menu", dir / "elsewhere" / "menu-clone"};
  if (const Ran copied = copy_source_committed_at(s.one, when); copied.status != 0)
    return ::testing::AssertionFailure() << "copying the source: " << copied.output;
  if (const Ran cloned = clone_source(s.one, s.two); cloned.status != 0)
    return ::testing::AssertionFailure() << "cloning the copy: " << cloned.output;
  return ::testing::AssertionSuccess();
}

// `when` as tar, zipinfo and the like print it in UTC: "2023-11-14 22:13:20".
inline std::string utc(long when) {
  const std::time_t t = when;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
  return text;
}

}  // namespace testkit
