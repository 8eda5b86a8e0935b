// The world the probes read, given once by the program that uses them (probe.h). A file of its own,
// needing nothing but the C library: the page's build (web/CMakeLists.txt) compiles it for the item
// table's headers, which give the world as the program starts, and has no PNG library for the rest.
#include "probe.h"

#include <cstdio>
#include <cstdlib>

namespace testkit {

static World given{0};

bool use_world(World w) {
  given = w;
  return true;
}

const World& world() {
  if (given.half <= 0) {
    std::fprintf(stderr, "testkit: a probe ran before the program gave the world its windows show (use_world)\n");
    std::abort();
  }
  return given;
}

}  // namespace testkit
