#pragma once
// The fortune wheel: ten sectors, each with a prize drawn at every opening from the template's
// pool (sector 0 always its first entry). A paid spin turns the wheel by a random angle plus whole
// turns and grants the prize of the sector that stops under the pointer, through the reward popup:
// boosters, coins and tickets booked by the popup under the x2 request, a chest made and slotted
// here (the drop window when no slot is free), a card drawn through the wallet (one Hint when none
// can be drawn any more). All spins of one visit keep the same sectors. Main thread only.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "foundation/types/CurrencyType.h"
#include "minigames/hub/IMiniGame.h"
#include "minigames/hub/MiniGameType.h"
#include "minigames/wheel/WheelRules.h"
#include "puzzle/view/IViewAnimator.h"
#include "shell/windows/DiContainer.h"
#include "shop/ads/Placement.h"
#include "shop/wallet/CurrencyConsumeResult.h"

class AnalyticsController;
class AdsManager;
class ShopConfig;
class ShopContainer;
class WindowsManager;
class IDropChestWindows;
namespace Collections {
class ICardGrants;
class CollectionManager;
}  // namespace Collections

class MGFortune : public AMiniGame {
 public:
  using Reward = Wheel::Reward;

  // One sector of the wheel as the template sets it up.
  struct Sector {
    engine::Image* icon = nullptr;
    engine::Label* countText = nullptr;
    // Full icons fill the sector's icon area, the others take its middle 60 %.
    void SetView(const engine::Sprite* iconSprite, int count, bool fullIcon);
  };

  // What the template gives the component.
  struct Parts {
    engine::Canvas* canvas = nullptr;
    engine::Node* wheel = nullptr;    // the turning disc; sectors sit on it
    engine::Node* pointer = nullptr;  // nods at every sector edge that passes (optional)
    std::vector<Sector> sectors;
    engine::AnimationCurve animCurve;
    float rotationSpeed = 1;
    int minRotationsCount = 2;
    std::vector<Reward> allRewards = Wheel::DefaultPool();
  };

  // The services a spin uses; Inject fills them from the scene's container.
  struct Services {
    WindowsManager* windows = nullptr;
    AnalyticsController* analytics = nullptr;
    ShopContainer* wallet = nullptr;
    const ShopConfig* shopConfig = nullptr;
    Collections::ICardGrants* cards = nullptr;
    IDropChestWindows* drops = nullptr;
  };

  static constexpr const char* ComponentName = "MGFortune";
  static constexpr float BASE_ANGLE = 360;

  explicit MGFortune(engine::TweenManager& tweens);
  ~MGFortune() override;

  void SetParts(Parts parts);
  const Parts& GetParts() const { return _parts; }
  void SetServices(const Services& services) { _services = services; }
  void Inject(const Windows::DiContainer& container) override;
  // The draws of a spin: the angle in [0, 360] and each nudge in 10..24 (the engine's generator
  // unless replaced).
  void SetRandom(std::function<float()> angle, std::function<int()> nudge);

  // ---- the mini-game frame ----
  MiniGameType GameType() const override { return MiniGameType::Fortune; }
  std::string StartButtonLockitKey() const override { return "mg_spin_button"; }
  ::CurrencyType CurrencyType() const override { return ::CurrencyType::Wheel; }
  Placement InterPlacementOnGameStart() const override { return Placement::wheel_start; }
  Placement InterPlacementOnGameEnd() const override { return Placement::wheel; }
  Placement InterPlacementOnClose() const override { return Placement::wheel_close; }
  void PrepareGame() override;
  void StartGame() override;
  void PrepareStop() override {}
  void StopGame() override;
  void AfterStopGame() override {}
  void TryExit() override;
  void UpdateView() override;

  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;
  // The pointer's tick.
  void PlaySound();

  // ---- state (views, tests) ----
  const std::vector<Reward>& CurrentRewards() const { return _currentRewards; }
  int CurrentRewardId() const { return _currentRewardId; }
  bool IsSpinning() const { return _rotateTween.IsActive(); }
  float WheelAngle() const;
  float MinAngle() const { return _minAngle; }
  float SectorSize() const { return _sectorSize; }

  void Start() override;

  // "MGFortune": {"canvas" (path; the node's own canvas otherwise), "wheel", "pointer" (paths),
  // "rotationSpeed", "minRotationsCount", "animCurve" ([[time, value, inTangent, outTangent], ...]),
  // "rewards" ([["Coin", 1], ...]; the default pool when left out)}. Sector i is the wheel's child
  // "Sector<i>" with "Area/Icon" (image) and "Count" (label) under it, from 0 while they exist.
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void FillWheel();
  engine::Tween RotateWheel();
  void OnCompleteRotate();
  void OnGetCard(const CurrencyConsumeResult& card, std::function<void()> onGetReward);
  void OpenRegularPopup(::CurrencyType type, int count, bool autoConsume, std::function<void()> onGetReward);
  void OnGotReward(std::shared_ptr<ChestInfo> unslottedChest);
  void Continue();

  engine::TweenManager& _tweens;
  Parts _parts;
  Services _services;
  std::mt19937 _random;
  std::function<float()> _angle;
  std::function<int()> _nudge;
  std::vector<Reward> _currentRewards;
  float _minAngle = BASE_ANGLE;
  float _sectorSize = 36;
  bool _started = false;
  int _currentRewardId = 0;
  engine::Tween _rotateTween;
  int _lastTickSector = 0;
  engine::Lifetime _lifetime;
};
