#pragma once
// The Android game services of this game: none are supported. Every request is logged and
// answered false at once, so a caller waiting for its answer (the settings' sign-in button) comes
// back; the player is never signed in.
#include "social/sharing/ISocial.h"

namespace Corvanta {

class SocialPlatformAndroid : public ISocial {
 public:
  bool ForceReportProgress() const override { return _forceReportProgress; }
  void SetForceReportProgress(bool value) override { _forceReportProgress = value; }
  bool LoginSuccessful() const override { return _loginSuccessful; }
  void Authenticate(Callback callback, bool silence) override;
  void ReportProgress(const std::string& achievementID, double progress, Callback callback) override;
  void ReportScore(int64_t score, const std::string& board, Callback callback) override;
  // Hands itself to SocialManager.
  virtual void Initialize();

 private:
  bool _forceReportProgress = false;
  bool _loginSuccessful = false;
};

}  // namespace Corvanta
