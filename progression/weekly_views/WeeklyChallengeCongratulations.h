#pragma once
// The window that presents the cup the player earned in the week before: the cup slides in with
// a spring and a burst of sparkles while its frame lights up pair by pair. Closing it takes the
// cup's reward for that week (the window keeps the week's key with the cup code).
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "shell/windows/AnimatedWindows.h"

class ChallengeController;
class StarBurst;

class WeeklyChallengeCongratulations : public BaseWindowAnimatedAlpha {
 public:
  static constexpr const char* WindowName = "WeeklyChallengeCongratulations";

  struct Parts {
    engine::Image* cupImage = nullptr;
    std::vector<engine::Graphic*> leftFrameParts;
    std::vector<engine::Graphic*> rightFrameParts;
    StarBurst* particles = nullptr;
  };
  // What the challenge page fills.
  engine::Label* cupName = nullptr;
  engine::Image* cupIcon = nullptr;
  engine::Label* title = nullptr;
  engine::Label* subtitle = nullptr;

  using BaseWindowAnimatedAlpha::BaseWindowAnimatedAlpha;
  void SetParts(Parts parts) { _parts = std::move(parts); }
  const Parts& GetParts() const { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void SetChallengeController(ChallengeController* challenge) { _challengeController = challenge; }

  // The cup code and the week it was earned in.
  void Initialize(const std::string& reward, std::optional<int32_t> weekKey = std::nullopt);
  const std::string& Reward() const { return _reward; }
  std::optional<int32_t> WeekKey() const { return _weekKey; }

  engine::Tween Show() override;
  engine::Tween Hide() override;
  void OnBack() override;
  engine::Tween MoveCup(float to);
  engine::Tween FrameShow();

 private:
  Parts _parts;
  ChallengeController* _challengeController = nullptr;
  std::string _reward;
  std::optional<int32_t> _weekKey;
};
