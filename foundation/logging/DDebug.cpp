#include "foundation/logging/DDebug.h"

#include <cstdio>
#include <cstdlib>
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

// Length in 16-bit units of the UTF-8 sequence starting with this lead byte.
size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead >> 5) == 0x6) return 2;
  if ((lead >> 4) == 0xE) return 3;
  if ((lead >> 3) == 0x1E) return 4;
  return 1;  // a stray continuation byte counts as one unit on its own
}

}  // namespace

void DDebug::Emit(LogLevel level, std::string_view channel, const std::string& text) {
  std::lock_guard lock(SinkMutex());
  if (CurrentSink()) {
    CurrentSink()(level, channel, text);
    return;
  }
  std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(channel.size()), channel.data(), text.c_str());
}

void DDebug::LogException(const std::exception& exception) {
  if (!IsEnabled(LogLevel::Error)) return;
  Emit(LogLevel::Error, "exception", std::string(typeid(exception).name()) + ": " + exception.what());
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
    size_t len = Utf8Length(static_cast<unsigned char>(message[i]));
    if (i + len > message.size()) len = message.size() - i;
    size_t width = len == 4 ? 2 : 1;  // a supplementary character is two 16-bit units
    if (units + width > static_cast<size_t>(LOG_SIZE)) {
      parts.emplace_back(message.substr(start, i - start));
      start = i;
      units = 0;
    }
    units += width;
    i += len;
  }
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
  std::vector<std::string> parts = GetSplitLongLog(*message);
  if (parts.size() == 1) {
    logSender(std::string(Tag) + *message);
    return;
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    logSender(engine::Format("{0} {1}/{2} {3}", Tag, i + 1, parts.size(), parts[i]));
  }
}

void DDebug::SetSink(Sink sink) {
  std::lock_guard lock(SinkMutex());
  CurrentSink() = std::move(sink);
}

bool DDebug::ParseLevel(std::string_view text, LogLevel& level) {
  if (text == "debug" || text == "0") level = LogLevel::Debug;
  else if (text == "warning" || text == "1") level = LogLevel::Warning;
  else if (text == "error" || text == "2") level = LogLevel::Error;
  else if (text == "none" || text == "3") level = LogLevel::None;
  else return false;
  return true;
}

void DDebug::ApplyDeveloperSwitch([[maybe_unused]] int argc, [[maybe_unused]] char** argv) {
#ifdef ZENDALO_DEV_BUILD
  LogLevel level;
  if (const char* env = std::getenv("ZENDALO_LOG_LEVEL"); env && ParseLevel(env, level)) SetLogLevelType(level);
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg.rfind("--log=", 0) == 0 && ParseLevel(arg.substr(6), level)) SetLogLevelType(level);
  }
#endif
}
