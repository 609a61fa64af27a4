#pragma once
// A runtime on a manual clock, with the log captured.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/ExceptionReport.h"
#include "engine/core/Runtime.h"
#include "foundation/logging/DDebug.h"

class ThreadingTest : public ::testing::Test {
 protected:
  ThreadingTest() {
    auto clock = std::make_unique<engine::ManualClockSource>();
    _clock = clock.get();
    _runtime = std::make_unique<engine::Runtime>(std::move(clock), engine::Runtime::Options{3});
  }
  void SetUp() override {
    _savedLevel = DDebug::LogLevelType();
    DDebug::SetLogLevelType(DDebug::LogLevel::Debug);
    DDebug::SetSink([this](DDebug::LogLevel, std::string_view, std::string_view text) {
      std::lock_guard lock(_logMutex);
      _log.emplace_back(text);
    });
    engine::SetExceptionReporter([](std::exception_ptr e) { DDebug::LogException(e); });
  }
  void TearDown() override {
    _runtime->Shutdown();
    engine::SetExceptionReporter(nullptr);
    DDebug::SetSink(nullptr);
    DDebug::SetLogLevelType(_savedLevel);
  }

  // One frame, then the clock moves on by `ms` milliseconds.
  // Whole milliseconds are kept as an integer so that clock times compare exactly.
  void Frame(int ms = 5) {
    _runtime->Loop().RunFrame();
    _ms += ms;
    _clock->Set(static_cast<double>(_ms) / 1000.0);
  }
  // Frames until done() holds (worker threads need real time); false when it never did.
  bool FramesUntil(const std::function<bool()>& done, int maxFrames = 2000000) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  std::vector<std::string> Log() {
    std::lock_guard lock(_logMutex);
    return _log;
  }
  long long NowMs() const { return _ms; }

  engine::ManualClockSource* _clock;
  long long _ms = 0;
  std::unique_ptr<engine::Runtime> _runtime;
  std::mutex _logMutex;
  std::vector<std::string> _log;
  DDebug::LogLevel _savedLevel = DDebug::LogLevel::None;
};
