/*
 * Hands a caught exception to the installed reporter, or prints it to stderr when there is none; a
 * null exception is ignored.
 */
#include "engine/core/ExceptionReport.h"

#include <atomic>
#include <cstdio>
#include <typeinfo>

namespace engine {

namespace {
void ReportToStderr(std::exception_ptr exception) {
  try {
    // Rethrowing is how the type and message behind an exception_ptr are reached.
    std::rethrow_exception(exception);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[exception] %s: %s\n", typeid(e).name(), e.what());
  } catch (...) {
    std::fprintf(stderr, "[exception] unknown exception\n");
  }
}
std::atomic<ExceptionReporter> g_reporter{nullptr};
}  // namespace

void SetExceptionReporter(ExceptionReporter reporter) {
  g_reporter.store(reporter);
}

void ReportException(std::exception_ptr exception) {
  if (!exception) return;
  // Loaded once, so the test and the call use the same pointer even if another thread replaces it.
  ExceptionReporter reporter = g_reporter.load();
  (reporter ? reporter : &ReportToStderr)(exception);
}

}  // namespace engine
