#pragma once
// The platform's game services as the game uses them: sign-in, achievement progress, scores.
#include <cstdint>
#include <functional>
#include <string>

class ISocial {
 public:
  using Callback = std::function<void(bool)>;
  virtual ~ISocial() = default;

  // All past progress is to be reported again (a new player account on this device).
  virtual bool ForceReportProgress() const = 0;
  virtual void SetForceReportProgress(bool value) = 0;
  virtual bool LoginSuccessful() const = 0;
  virtual void Authenticate(Callback callback, bool silence) = 0;
  virtual void ReportProgress(const std::string& achievementID, double progress, Callback callback) = 0;
  virtual void ReportScore(int64_t score, const std::string& board, Callback callback) = 0;
};
