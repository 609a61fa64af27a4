#pragma once
// The one logging facade of the game. A single threshold decides what reaches the log; the
// shipped game keeps it at None, so it writes nothing. Developer builds may lower it with the
// ZENDALO_LOG_LEVEL environment variable (debug, warning, error, none) or the --log flag.
//
// Messages that cost something to build should be passed as a callable
// (DDebug::Log([&] { return "[Chest] opened " + id; })): the callable only runs when the level is on.
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/CompositeFormat.h"

class DDebug {
 public:
  enum class LogLevel : int { Debug = 0, Warning = 1, Error = 2, None = 3 };

  static constexpr std::string_view Tag = "[Zendalo] ";
  static constexpr int LOG_SIZE = 50000;

  static LogLevel LogLevelType() { return static_cast<LogLevel>(_level.load(std::memory_order_relaxed)); }
  static void SetLogLevelType(LogLevel level) {
    _level.store(static_cast<int>(level), std::memory_order_relaxed);
  }
  static bool IsEnabled(LogLevel level) {
    return _level.load(std::memory_order_relaxed) <= static_cast<int>(level);
  }

  template <typename M>
  static void Log(M&& message) {
    Write(LogLevel::Debug, "info", std::forward<M>(message));
  }
  template <typename M>
  static void LogWarning(M&& message) {
    Write(LogLevel::Warning, "warning", std::forward<M>(message));
  }
  template <typename M>
  static void LogError(M&& message) {
    Write(LogLevel::Error, "error", std::forward<M>(message));
  }
  static void LogException(const std::exception& exception);
  static void LogException(std::exception_ptr exception);
  // The engine's own error log: written whatever the level, also in a shipped build. Only for
  // failures a player's report must show; never with ids, tokens or other private data.
  static void LogEngineError(std::string_view message);

  template <typename... Args>
  static void LogFormat(std::string_view format, Args&&... args) {
    if (!IsEnabled(LogLevel::Debug)) return;
    Emit(LogLevel::Debug, "info", engine::Format(format, std::forward<Args>(args)...));
  }
  template <typename... Args>
  static void LogErrorFormat(std::string_view format, Args&&... args) {
    if (!IsEnabled(LogLevel::Error)) return;
    Emit(LogLevel::Error, "error", std::string(Tag) + engine::Format(format, std::forward<Args>(args)...));
  }

  // Splits a text into parts of at most LOG_SIZE 16-bit units, never inside a character.
  static std::vector<std::string> GetSplitLongLog(std::string_view message);
  // A message that is not text is one part, its text form.
  template <
      typename T,
      std::enable_if_t<!std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>, int> = 0>
  static std::vector<std::string> GetSplitLongLog(const T& message) {
    return {ToText(message)};
  }
  // Sends a long message in numbered parts ("{tag} {n}/{count} {part}") or, when it fits, as tag + text.
  // A null message is sent as the tag alone; nothing is sent without a sender.
  static void SendLogWithSplitLongMessage(const std::function<void(const std::string&)>& logSender,
                                          const std::string* message);
  static void SendLogWithSplitLongMessage(const std::function<void(const std::string&)>& logSender,
                                          std::string_view message);
  template <
      typename T,
      std::enable_if_t<!std::is_convertible_v<const T&, std::string_view> && !std::is_pointer_v<T>, int> = 0>
  static void SendLogWithSplitLongMessage(const std::function<void(const std::string&)>& logSender,
                                          const T& message) {
    if (logSender) logSender(std::string(Tag) + ToText(message));
  }

  // Where written lines go (stderr by default). Tests and the developer console install their own.
  using Sink = std::function<void(LogLevel level, std::string_view channel, std::string_view text)>;
  static void SetSink(Sink sink);
  // Reads the developer switch (environment and --log=<level>); does nothing in shipped builds.
  static void ApplyDeveloperSwitch(int argc, char** argv);
  static bool ParseLevel(std::string_view text, LogLevel& level);

 private:
  template <typename M>
  static void Write(LogLevel level, std::string_view channel, M&& message) {
    if (!IsEnabled(level)) return;
    if constexpr (std::is_invocable_v<M>) {
      Emit(level, channel, ToText(message()));
    } else {
      Emit(level, channel, ToText(std::forward<M>(message)));
    }
  }
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(std::string_view s) { return std::string(s); }
  static std::string ToText(const char* s) { return s ? std::string(s) : std::string("Null"); }
  static std::string ToText(std::nullptr_t) { return "Null"; }
  template <typename T>
  static std::string ToText(const T& value) {
    if constexpr (std::is_pointer_v<T>) {
      // A pointer is logged as what it points to, never as an address or a flag.
      if constexpr (std::is_convertible_v<T, const char*>) {
        return ToText(static_cast<const char*>(value));
      } else {
        static_assert(std::is_convertible_v<T, const std::string*>, "log the value, not a pointer to it");
        return value ? *value : std::string("Null");
      }
    } else {
      return engine::FormatArg(value).ToText();
    }
  }
  static void Emit(LogLevel level, std::string_view channel, const std::string& text);

  static inline std::atomic<int> _level{static_cast<int>(LogLevel::None)};
};
