#pragma once
// The slot machine of the mini-games window: a lever, three drums and seven pay lines with a
// three-of-a-kind bonus. The hub pays for a spin before it calls StartGame; the prizes are decided
// when the drums start, granted through the wallet when the last drum stops (a SlotX2 ticket held
// then doubles them and is spent), and shown one popup after another. Main thread only.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Node.h"
#include "engine/ui/Template.h"
#include "foundation/texture/SerializedDictionary.h"
#include "minigames/slot/MGSlotDrum.h"
#include "minigames/slot/MGSlotRules.h"
#include "minigames/hub/IMiniGame.h"
#include "shell/windows/DiContainer.h"
#include "shop/wallet/CurrencyConsumeResult.h"

class ShopContainer;
class WindowsManager;
class AnalyticsController;
class AdsManager;
class IDropChestWindows;
namespace engine {
class SignalBus;
}
namespace Collections {
class ICardGrants;
}

class MGSlot : public AMiniGame, public MGSlotRules {
 public:
  // One symbol icon per currency.
  class RewardIconDictionarySerializable : public SerializedDictionary<::CurrencyType, const engine::Sprite*> {};

  struct Parts {
    engine::Canvas* canvas = nullptr;
    std::array<MGSlotDrum*, DrumsCount> drums{};
    std::vector<engine::Image*> dots;
    std::vector<engine::Node*> stars;
    engine::Node* handle = nullptr;
    engine::Node* handleTop = nullptr;
    engine::Node* x2Panel = nullptr;
    engine::Node* debugButtons = nullptr;
    std::vector<RewardIconDictionarySerializable> rewardsIconsPacks;
  };

  explicit MGSlot(engine::TweenManager& tweens);
  ~MGSlot() override;

  void SetParts(Parts parts) { _parts = std::move(parts); }
  const Parts& GetParts() const { return _parts; }
  Parts& MutableParts() { return _parts; }

  // The wallet, windows, analytics, cards, ads and the pause signals.
  void Inject(const Windows::DiContainer& container) override;
  // The same by hand, for tests and for a window built without a container.
  struct Services {
    ShopContainer* shopContainer = nullptr;
    WindowsManager* windowsManager = nullptr;
    AnalyticsController* analyticsController = nullptr;
    Collections::ICardGrants* collectionManager = nullptr;
    AdsManager* adsManager = nullptr;
    IDropChestWindows* dropChests = nullptr;
    engine::SignalBus* signalBus = nullptr;
  };
  void SetServices(const Services& services);

  // ---- the hub's frame ----
  MiniGameType GameType() const override { return MiniGameType::Slot; }
  std::string StartButtonLockitKey() const override { return "mg_spin_button"; }
  ::CurrencyType CurrencyType() const override { return ::CurrencyType::Slot; }
  Placement InterPlacementOnGameStart() const override { return Placement::slot_start; }
  Placement InterPlacementOnGameEnd() const override { return Placement::slot; }
  Placement InterPlacementOnClose() const override { return Placement::slot_close; }
  void PrepareGame() override;
  void StartGame() override;
  void PrepareStop() override {}
  void StopGame() override;
  void AfterStopGame() override {}
  void TryExit() override;
  void UpdateView() override;
  engine::Tween Show() override;
  engine::Tween Hide() override;
  void ShowFast() override;
  void HideFast() override;

  // "MGSlot" and "MGSlotDrum": the machine's and the drums' fields (parts by path, the icon packs
  // by sprite name).
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

  // Developer aid: the next spin stops every drum on the first symbol of the id's low byte; the
  // spin is not paid. Only in ReadyToPlay, and only in developer builds.
  void UIDebugSpin(int result);

  const engine::Sprite* GetSprite(::CurrencyType reward) const;
  const RewardIconDictionarySerializable* IconsPack() const { return _iconsPack; }

  // ---- for the screen's tests ----
  // The prizes of the current spin and the strips in use, shared by every slot machine.
  static const std::vector<Reward>& Rewards() { return _rewards; }
  static const Strips& DrumsReward() { return _drumsReward; }
  static void ResetStatics();
  int DrumsEnded() const { return _drumsEnded; }
  const std::vector<CurrencyConsumeResult>& LastResults() const { return _results; }
  // The stops of the spin in progress (or the last one).
  const Stops& LastStops() const { return _stops; }

  void Awake();
  void Start() override;
  void OnDestroy() override;

 private:
  void InitDrums();
  bool TryGetRemoteDrumRewards(Strips& strips) const;
  void StartDrums();
  void PrepareRewards(const Stops& spinResults);
  void OnCompleted();
  void OnGetReward(size_t i);
  void OnGetCard(const CurrencyConsumeResult& result, std::function<void()> next,
                 const std::vector<const engine::Node*>& rects, const std::vector<const engine::Sprite*>& sprites);
  void AnimateHandle();
  engine::Sequence AnimateDots(int index);
  void AnimateStars();
  void StopStars();
  static float RandomFloat(float min, float max);

  engine::TweenManager& _tweens;
  Parts _parts;
  Services _services;
  bool _isInjected = false;
  bool _awoken = false;
  const RewardIconDictionarySerializable* _iconsPack = nullptr;
  std::vector<engine::Sequence> _starsTweens;
  engine::Sequence _dotTween;
  engine::Sequence _lever;
  int _drumsEnded = -1;
  std::optional<::CurrencyType> _wantResult;
  Stops _stops{};
  std::vector<CurrencyConsumeResult> _results;
  std::vector<MGSlotElement*> _views;
  engine::Lifetime _life;

  static inline std::vector<Reward> _rewards = [] {
    std::vector<Reward> r;
    r.reserve(MaxRewardsPerSpin);
    return r;
  }();
  static inline Strips _drumsReward = BuiltInStrips();
};
