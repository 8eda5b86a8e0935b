// The outcome of a check of the kit: whether it held and, when it did not, what was seen, in words.
// The kit needs no test framework: a framework's own result type is made from a Check by the
// framework's layer (testkit/gtest/gtest_check.h for GoogleTest), which specialises ResultOf for it.
#pragma once

#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace testkit {

class Check;

// Specialised for a test framework's result type R with `static R from(const Check&)`; a Check then
// converts to R wherever one is wanted.
template <class R>
struct ResultOf;

class Check {
 public:
  explicit Check(bool held) : held_(held) {}
  explicit operator bool() const { return held_; }
  const char* message() const { return text_.c_str(); }

  template <class T>
  Check& operator<<(const T& value) {
    std::ostringstream s;
    s << value;
    text_ += s.str();
    return *this;
  }

  template <class R, class = decltype(ResultOf<R>::from(std::declval<const Check&>()))>
  operator R() const {  // NOLINT: converts wherever a framework's result is wanted
    return ResultOf<R>::from(*this);
  }

 private:
  bool held_;
  std::string text_;
};

inline Check Pass() { return Check(true); }
inline Check Fail() { return Check(false); }

}  // namespace testkit
