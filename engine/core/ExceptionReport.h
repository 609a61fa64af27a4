#pragma once
// Where the engine sends exceptions it catches (a failing routine, a queued action). The engine
// sits below the game's logger, so the game installs its own reporter at start-up
// (DDebug::LogException); until then reports go to stderr.
#include <exception>

namespace engine {

using ExceptionReporter = void (*)(std::exception_ptr);

// nullptr restores the stderr default. Safe to call from any thread.
void SetExceptionReporter(ExceptionReporter reporter);
void ReportException(std::exception_ptr exception);

}  // namespace engine
