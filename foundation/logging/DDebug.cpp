/*
 * Writes log lines to an installed sink or to stderr, and cuts long messages into numbered parts
 * for senders with a size limit. Emit is the common exit and does not check the level itself; its
 * callers do, except LogEngineError, which writes regardless. One mutex guards both the sink and
 * the output. The splitting functions bypass Emit and hand their text straight to the caller's
 * sender.
 */
#include "foundation/logging/DDebug.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeinfo>

namespace {

std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
DDebug::Sink& CurrentSink() {
  static DDebug::Sink sink;
  return sink;
}

// Bytes of the UTF-8 character that starts at `i`. A malformed sequence (a stray continuation
// byte, a lead byte without its continuation bytes) counts as one byte on its own, so a broken
// message never swallows the text after it.
size_t Utf8Length(std::string_view text, size_t i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  size_t length = 1;
  // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so "é" (0xC3 0xA9) takes two
  // bytes.
  if ((lead >> 5) == 0x6)
    length = 2;
  else if ((lead >> 4) == 0xE)
    length = 3;
  else if ((lead >> 3) == 0x1E)
    length = 4;
  if (i + length > text.size()) return 1;
  for (size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// __cxa_demangle allocates with malloc, hence std::free as the deleter. If it fails, the mangled
// name is used.
std::string TypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                              std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

// The lock is held while the sink runs and std::mutex is not recursive, so a sink must not log
// through Emit or call SetSink. It also keeps the three stderr writes of one message together.
void DDebug::Emit(LogLevel level, std::string_view channel, const std::string& text) {
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, channel, text);
    return;
  }
  // fwrite, not %s: a message may hold NUL characters.
  std::fprintf(stderr, "[%.*s] ", static_cast<int>(channel.size()), channel.data());
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
}

void DDebug::LogEngineError(std::string_view message) {
  Emit(LogLevel::Error, "engine", std::string(message));
}

void DDebug::LogException(const std::exception& exception) {
  if (!IsEnabled(LogLevel::Error)) return;
  // typeid on a reference to a polymorphic type yields the thrown object's own type, not
  // std::exception.
  Emit(LogLevel::Error, "exception", TypeName(typeid(exception)) + ": " + exception.what());
}

void DDebug::LogException(std::exception_ptr exception) {
  if (!IsEnabled(LogLevel::Error) || !exception) return;
  try {
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    LogException(e);
  } catch (...) {
    Emit(LogLevel::Error, "exception", "unknown exception");
  }
}

std::vector<std::string> DDebug::GetSplitLongLog(std::string_view message) {
  std::vector<std::string> parts;
  size_t start = 0;
  size_t units = 0;
  size_t i = 0;
  while (i < message.size()) {
    size_t len = Utf8Length(message, i);
    size_t width = len == 4 ? 2 : 1;  // a supplementary character is two 16-bit units
    // Cuts before the character that would pass the limit: after 49999 units, a character of width
    // 2 starts the next part.
    if (units + width > static_cast<size_t>(LOG_SIZE)) {
      parts.emplace_back(message.substr(start, i - start));
      start = i;
      units = 0;
    }
    units += width;
    i += len;
  }
  // The rest is added even when empty, so the result has at least one part.
  parts.emplace_back(message.substr(start));
  return parts;
}

void DDebug::SendLogWithSplitLongMessage(const std::function<void(const std::string&)>& logSender,
                                         const std::string* message) {
  if (!logSender) return;
  if (!message) {
    logSender(std::string(Tag));
    return;
  }
  SendLogWithSplitLongMessage(logSender, std::string_view(*message));
}

void DDebug::SendLogWithSplitLongMessage(const std::function<void(const std::string&)>& logSender,
                                         std::string_view message) {
  if (!logSender) return;
  std::vector<std::string> parts = GetSplitLongLog(message);
  if (parts.size() == 1) {
    logSender(std::string(Tag) + std::string(message));
    return;
  }
  // 120000 ASCII characters go out as 1/3 and 2/3 with 50000 each and 3/3 with 20000.
  for (size_t i = 0; i < parts.size(); ++i) {
    logSender(engine::Format("{0} {1}/{2} {3}", Tag, i + 1, parts.size(), parts[i]));
  }
}

// An empty sink brings back output to stderr.
void DDebug::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::move(sink);
}

// On an unknown text, level keeps its value and false is returned.
bool DDebug::ParseLevel(std::string_view text, LogLevel& level) {
  if (text == "debug" || text == "0")
    level = LogLevel::Debug;
  else if (text == "warning" || text == "1")
    level = LogLevel::Warning;
  else if (text == "error" || text == "2")
    level = LogLevel::Error;
  else if (text == "none" || text == "3")
    level = LogLevel::None;
  else
    return false;
  return true;
}

void DDebug::ApplyDeveloperSwitch([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef ZENDALO_DEV_BUILD
  LogLevel level;
  // The environment is read first, so a valid --log flag overrides it, and the last valid flag
  // wins.
  if (const char* env = std::getenv("ZENDALO_LOG_LEVEL"); env && ParseLevel(env, level))
    SetLogLevelType(level);
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind("--log=", 0) == 0 && ParseLevel(arg.substr(6), level)) SetLogLevelType(level);
  }
#endif
}
