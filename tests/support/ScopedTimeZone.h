#pragma once
// Runs a test in a fixed time zone, given in the POSIX form (so no zone database is needed), and
// puts the old one back afterwards.
#include <cstdlib>
#include <ctime>
#include <string>

namespace test_support {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* tz) {
    const char* old = std::getenv("TZ");
    _had = old != nullptr;
    if (_had) _old = old;
    Set(tz);
  }
  ~ScopedTimeZone() {
    if (_had) {
      Set(_old.c_str());
    } else {
      ::unsetenv("TZ");
      ::tzset();
    }
  }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;
  static void Set(const char* tz) {
    ::setenv("TZ", tz, 1);
    ::tzset();
  }

 private:
  bool _had = false;
  std::string _old;
};

}  // namespace test_support
