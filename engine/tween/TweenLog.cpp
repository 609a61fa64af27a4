/*
 * Passes tween warnings to one process-wide sink, or to stderr in developer builds when none is
 * set.
 */
#include "engine/tween/TweenLog.h"

#include <cstdio>
#include <string>
#include <utility>

namespace engine {
namespace {

TweenWarningSink& Sink() {
  static TweenWarningSink sink;
  return sink;
}

}  // namespace

void SetTweenWarningSink(TweenWarningSink sink) {
  Sink() = std::move(sink);
}

void TweenWarning(std::string_view message) {
  if (const TweenWarningSink& sink = Sink()) {
    sink(message);
    return;
  }
#ifdef ZENDALO_DEV_BUILD
  // The length is given because a string_view need not end in a null.
  std::fprintf(stderr, "[Tween] %.*s\n", static_cast<int>(message.size()), message.data());
#endif
}

}  // namespace engine
