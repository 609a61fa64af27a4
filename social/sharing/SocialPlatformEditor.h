#pragma once
// Simulated game services for development (--social=simulated in developer builds): sign-in
// always succeeds; progress and scores answer after a random delay of 0.01 to 0.2 s, successfully
// when it is 0.15 s or less. A different local player than the last one asks for all progress to
// be reported again.
#include <functional>
#include <random>
#include <string>

#include "engine/core/FrameLoop.h"
#include "engine/core/Routine.h"
#include "social/sharing/ISocial.h"

namespace Corvanta {

class SocialPlatformEditor : public ISocial {
 public:
  static constexpr const char* PLAYER_ID_PREFS_KEY = "editor_player_id";
  static constexpr const char* SimulatedFlag = "--social=simulated";
  // A delay in seconds drawn evenly from [min, max].
  using RandomRange = std::function<double(double min, double max)>;

  // random: null draws from a generator of its own; localUserId: the platform's local player
  // (null: the desktop user's login name).
  SocialPlatformEditor(engine::FrameLoop& loop, RandomRange random = {},
                       std::function<std::string()> localUserId = {});

  bool ForceReportProgress() const override { return _forceReportProgress; }
  void SetForceReportProgress(bool value) override { _forceReportProgress = value; }
  bool LoginSuccessful() const override { return _loginSuccessful; }
  void Authenticate(Callback callback, bool silence) override;
  void ReportProgress(const std::string& achievementID, double progress, Callback callback) override;
  void ReportScore(int64_t score, const std::string& board, Callback callback) override;
  virtual void Initialize();

  // Whether this run asks for the simulation (developer builds only).
  static bool IsRequested(int argc, const char* const* argv);
  size_t PendingCount() const { return _host.RunningCount(); }

 private:
  engine::Routine Answer(double delay, std::string success, std::string error, Callback callback);

  RandomRange _random;
  std::function<std::string()> _localUserId;
  std::mt19937 _generator{std::random_device{}()};
  bool _forceReportProgress = false;
  bool _loginSuccessful = false;
  engine::RoutineHost _host;
};

}  // namespace Corvanta
