#pragma once
// The backend suite's start-up check: are the pieces it needs on this device usable?
#include <functional>

namespace sdk {

enum class DependencyStatus {
  Available,
  UnavailableDisabled,
  UnavailableInvalid,
  UnavailableMissing,
  UnavailablePermission,
  UnavailableUpdateRequired,
  UnavailableUpdating,
  UnavailableOther,
};

const char* ToString(DependencyStatus status);

class IBackendDependencies {
 public:
  virtual ~IBackendDependencies() = default;
  // Checks and, where it can, fixes; answers through done on the main thread (at Poll).
  virtual void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
  virtual void Poll() {}
};

// The desktop has nothing to install: the answer is Available at the next Poll.
class DesktopBackendDependencies final : public IBackendDependencies {
 public:
  void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override { _pending = std::move(done); }
  void Poll() override {
    if (auto done = std::move(_pending)) {
      _pending = nullptr;
      done(DependencyStatus::Available);
    }
  }

 private:
  std::function<void(DependencyStatus)> _pending;
};

}  // namespace sdk
