// The cache the scripts share between runs (script/lib.sh's cached), with two real shells at once on
// an empty cache of the test's own: the second waits for the first's making and uses what it made; a
// run killed while it makes leaves nothing the next one uses; a run that uses a thing keeps it while
// another wants it made anew. The making is a step of the test's own that fills a folder and waits for
// the test's word before it ends, so the two runs overlap for certain.
#include "scratch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace testkit;
namespace fs = std::filesystem;

namespace {

// Sourced by every case: run NAME WANTED starts a shell that takes the cache's thing as WANTED, its
// output in NAME.out; the making writes "made by NAME" into the folder and waits for go-NAME, the use
// for end-NAME. wait_for FILE TEXT waits until FILE holds TEXT (for a minute at most, so that a run
// that never says it ends the case, naming what it missed).
const char* const prelude = R"sh(
run() {
  bash -c '
    source "$0/script/lib.sh"
    make_it() { echo "making $2" >&2; mkdir "$2" && echo "made by $1" >"$2/by" || return 1; until [[ -e $cache_dir/go-$1 ]]; do sleep 0.05; done; }
    cached thing "$2" true make_it "$1" || exit 1
    echo "uses $(cat "$cached_path/by") as $(cat "$cached_path/.menu-made")"
    until [[ -e $cache_dir/end-$1 ]]; do sleep 0.05; done
    echo "still $(cat "$cached_path/by")"
  ' "$root" "$1" "$2" >"$cache_dir/$1.out" 2>&1 &
}
wait_for() {
  local tries
  for ((tries = 0; tries < 1200; tries++)); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.05; done
  echo "never saw \"$2\" in $1:"; cat "$1"; exit 1
}
go() { touch "$cache_dir/go-$1"; }
end() { touch "$cache_dir/end-$1"; }
status() { wait "$1"; echo "status $?"; }
)sh";

struct Case {
  const char* what;
  const char* steps;               // after the prelude, in the cache's own folder
  std::vector<std::string> said;   // in the output, in this order
};

const Case cases[] = {
    {"two runs at once: the second waits for the first's making and uses it",
     R"sh(run a v1; a=$!; wait_for a.out making
        run b v1; b=$!; wait_for b.out "cache: waiting for another run that makes or uses $cache_dir/thing alone"
        go a; end a; end b; status $a; status $b; cat a.out b.out; ls -a "$cache_dir" | grep -c making || true)sh",
     {"status 0", "status 0", "uses made by a as v1", "still made by a", "cache: waiting", "uses made by a as v1",
      "still made by a", "\n0\n"}},
    {"a run killed while it makes: the next one makes the thing anew",
     R"sh(run a v1; a=$!; wait_for a.out making; kill -9 $a; wait $a 2>/dev/null
        [[ -e thing ]] && echo "thing is there"; ls -d thing.making-* | sed 's/-[0-9]*$//'
        run b v1; b=$!; go b; end b; status $b; cat b.out; ls -a | grep -c making || true)sh",
     {"thing.making", "status 0", "making", "uses made by b as v1", "\n0\n"}},
    {"a run that wants it made anew waits for the run that uses it",
     R"sh(run a v1; a=$!; go a; wait_for a.out uses
        run b v2; b=$!; wait_for b.out "cache: waiting for the other runs that use $cache_dir/thing to end"
        end a; status $a; go b; end b; status $b; cat a.out b.out)sh",
     {"status 0", "status 0", "uses made by a as v1", "still made by a", "cache: waiting for the other runs",
      "uses made by b as v2", "still made by b"}},
};

}  // namespace

TEST(Cache, RunsAtOnceWaitForEachOtherAndNeverUseAHalfMadeThing) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch scratch("menu-cache");
    ASSERT_FALSE(scratch.dir.empty());
    const fs::path cache = scratch.dir / "cache";
    fs::create_directories(cache);
    const std::string script = std::string("set -u; root=") + quoted(MENU_SOURCE_DIR) +
                               "; export MENU_CACHE_DIR=" + quoted(cache) + "; cache_dir=$MENU_CACHE_DIR; cd \"$cache_dir\"\n" +
                               prelude + c.steps;
    const fs::path file = scratch.dir / "steps.sh";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(script.c_str(), f);
    std::fclose(f);
    const Ran steps = run("bash " + quoted(file));
    EXPECT_EQ(steps.status, 0) << steps.output;
    std::size_t at = 0;
    for (const std::string& s : c.said) {
      const std::size_t found = steps.output.find(s, at);
      EXPECT_NE(found, std::string::npos) << "\"" << s << "\" after offset " << at << " in:\n" << steps.output;
      if (found != std::string::npos) at = found + s.size();
    }
  }
}
