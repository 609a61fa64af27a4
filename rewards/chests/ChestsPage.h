#pragma once
// The Chests tab: six slots for the player's timed chests. A slot shows empty, a closed chest
// (tap: start its opening), an opening chest with its timer and bar (tap: open it now for coins)
// or an open chest (tap: collect its three rewards into the reward popup). The page follows the
// chest service's slot events while its canvas is on and redraws every slot each time it shows.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "rewards/chests/ChestInfo.h"
#include "shell/kit/ShineView.h"
#include "shell/menu/SlidingPage.h"
#include "shell/windows/DiContainer.h"

class ChestManager;
class WindowsManager;

class ChestsPage : public ASlidingPage, public Windows::IInjectable {
 public:
  static constexpr int SlotCount = 6;
  static constexpr const char* UnlockKey = "chest_product_unlock";
  static constexpr const char* OpenNowKey = "chest_product_open_now";
  static constexpr const char* OpenKey = "chest_product_open";
  static constexpr const char* RewardTitleKey = "triple_reward_chest_mg_title";

  enum class ChestState : uint8_t { NotInitialized = 0, Empty = 1, Locked = 2, Opening = 3, Unlocked = 4 };

  // The glow of a slot: low for a closed chest, high for an opening or open one.
  struct GlowColors {
    engine::Color backLightDisabled = engine::Color32(247, 249, 252, 255).ToColor();
    engine::Color backLightShineDisabled = engine::Color32(203, 211, 227, 255).ToColor();
    engine::Color backLightEnabled = engine::Color32(255, 246, 217, 255).ToColor();
    engine::Color backLightShineEnabled = engine::Color32(247, 198, 62, 191).ToColor();
  };

  // One slot's view.
  class ChestView {
   public:
    static constexpr float MinIndicatorWidth = 21;
    static constexpr float DeltaIndicatorWidth = 193;
    static constexpr float OpeningChestScale = 0.8653846f;

    struct Parts {
      engine::Node* emptyView = nullptr;
      engine::Node* fullGroup = nullptr;
      engine::Label* buttonText = nullptr;
      engine::Button* button = nullptr;
      engine::Image* back = nullptr;
      engine::Image* backShadow = nullptr;
      engine::Image* backLight = nullptr;
      ShineView* backLightShine = nullptr;
      engine::Label* timerText = nullptr;
      engine::Node* indicator = nullptr;
      engine::Node* indicatorMove = nullptr;
      engine::Node* lockedChest = nullptr;
      engine::Node* unlockedChest = nullptr;
      engine::Node* lockedText = nullptr;
      engine::Node* lock = nullptr;
      engine::Image* lockedDoski = nullptr;
      engine::Image* lockedLines = nullptr;
      engine::Image* lockedShadow = nullptr;
      engine::Image* unlockedDoski = nullptr;
      engine::Image* unlockedLines = nullptr;
    };

    void SetParts(const Parts& parts) { _parts = parts; }
    const Parts& GetParts() const { return _parts; }

    void Initialize(engine::TweenManager& tweens, engine::LifetimeHandle owner);
    void AddListener(std::function<void()> action);
    void SetState(ChestState state, const GlowColors& glow, ChestColors color);
    void SetHighBack(bool high, const GlowColors& glow);
    void SetChestColor(ChestColors color);
    void SetColors(const engine::Color& boards, const engine::Color& lines, const engine::Color& shadow);
    void SetButtonText(const std::string& text);
    static float GetWidthProgress(float value) { return MinIndicatorWidth + DeltaIndicatorWidth * value; }
    void SetOpeningProgress(float value);
    void SetOpeningProgressTween(float value, float duration);
    void SetTimer(float seconds);
    // The timer text from `getter` now and then every second until StopTimer.
    void StartTimer(std::function<float()> getter);
    void StopTimer();

    ChestState State = ChestState::NotInitialized;

   private:
    Parts _parts;
    engine::TweenManager* _tweens = nullptr;
    engine::LifetimeHandle _owner;
    engine::Tween _progressTween;
    engine::Sequence _timerTween;
    engine::Subscription _click;
  };

  struct Settings {
    std::array<ChestView::Parts, SlotCount> slots;
    engine::Button* tutorialButton = nullptr;
    engine::Button* testGetChestButton = nullptr;
    GlowColors glow;
  };

  explicit ChestsPage(engine::TweenManager& tweens) : ASlidingPage(tweens) {}
  void SetSettings(const Settings& settings);
  const Settings& GetSettings() const { return _settings; }
  ChestView& View(int slot) { return _chestViews[static_cast<size_t>(slot)]; }

  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  void OnDestroy() override;

  void ClickOnChest(int slot);
  void UpdateChestView(int slot);
  void UpdateChestSeconds(int slot);
  void UpdateChestOpen(int slot);
  void SetState(int slot, ChestState state, ChestColors color);

  engine::Tween Show() override { return Show(Side::Left); }
  engine::Tween Hide() override { return Hide(Side::Left); }
  engine::Tween Show(Side side) override;
  engine::Tween Hide(Side side) override;
  void ShowFast() override;
  void HideFast() override;

 private:
  bool CanvasEnabled() const { return _view.canvas && _view.canvas->Enabled(); }
  // The page comes in from the right when the tab system names the left side, and leaves to it.
  float ShowFromX(Side side) const { return side == Side::Left ? Width() : -Width(); }

  Settings _settings;
  std::array<ChestView, SlotCount> _chestViews;
  ChestManager* _chestManager = nullptr;
  WindowsManager* _windowsManager = nullptr;
  engine::SubscriptionBag _subscriptions;
};
