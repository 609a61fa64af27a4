#pragma once
// The wrapper's log: writes only while the SDK's log level is Debug (20) or lower, through the
// game's log, as "[MopubWrapperPackage] ..." (warnings and errors with two blanks). Any thread.
#include <atomic>
#include <string>
#include <string_view>

#include "sdk/ads/IAdMediation.h"

namespace MopubWrapperPackage {

class Logger {
 public:
  static sdk::AdLogLevel CurrentLogLevel() { return static_cast<sdk::AdLogLevel>(_level.load()); }
  static void SetCurrentLogLevel(sdk::AdLogLevel level) { _level.store(static_cast<int>(level)); }
  static bool Enabled() { return _level.load() <= static_cast<int>(sdk::AdLogLevel::Debug); }

  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);

 private:
  static inline std::atomic<int> _level{static_cast<int>(sdk::AdLogLevel::None)};
};

}  // namespace MopubWrapperPackage
