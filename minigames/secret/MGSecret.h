#pragma once
// The secret game in the mini-games window: the owner of a chest with a running secret game picks
// among eleven symbols. Three right picks open the chest with its rewards, three wrong ones break
// it; friends who open the shared link each receive one symbol to tell the owner. Picks are kept in
// the chest's game, so reopening the game lays out the board as it was left.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/math/Color.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Template.h"
#include "minigames/hub/IMiniGame.h"

class AnalyticsController;
class ChestInfo;
class ChestManager;
class LoadingAnimation;
class MGSecretManager;
class WindowsManager;
namespace sdk {
class IShareSheet;
}

class MGSecret final : public AMiniGame {
 public:
  static constexpr float FADE_TIME = 0.15f;
  static constexpr const char* SHARE_BODY_KEY = "shop_invite_share_body";
  static constexpr const char* SHARE_SUBJECT_KEY = "shop_invite_share_subject";
  static constexpr const char* SHARE_CHOOSER_TITLE = "Select sharing app";
  static constexpr const char* WIN_TITLE_KEY = "triple_reward_chest_mg_title";
  static constexpr int SymbolCount = 11;

  // One symbol on the board; its ID is the symbol it stands for.
  struct Cell {
    engine::Node* MainTransform = nullptr;
    engine::Image* Background = nullptr;
    engine::Image* Active = nullptr;  // lit once the symbol was found
    engine::Image* Icon = nullptr;
    engine::Button* Button = nullptr;
    int ID = 0;
    void SetActive(engine::TweenManager& tweens, bool active, bool animate);
  };

  // A place for a found symbol.
  struct RightIcon {
    static constexpr engine::Color ACTIVE_ICON_COLOR{255 / 255.0f, 182 / 255.0f, 55 / 255.0f, 1};
    static constexpr engine::Color DEACTIVE_ICON_COLOR{222 / 255.0f, 222 / 255.0f, 222 / 255.0f, 1};
    engine::Image* Active = nullptr;
    engine::Image* Icon = nullptr;
    void SetActive(engine::TweenManager& tweens, bool active, bool animate);
  };

  struct Parts {
    engine::Canvas* canvas = nullptr;
    std::vector<engine::Node*> heartsActive;
    std::vector<RightIcon> rightIcons;
    engine::Button* openButton = nullptr;  // shares the link
    LoadingAnimation* loadingAnimation = nullptr;
    std::vector<Cell> cells;
    engine::Node* testPanel = nullptr;
    std::vector<engine::Button*> testSymbolButtons;
  };
  struct Services {
    WindowsManager* windows = nullptr;
    MGSecretManager* secret = nullptr;
    ChestManager* chests = nullptr;
    AnalyticsController* analytics = nullptr;
    sdk::IShareSheet* shareSheet = nullptr;
  };

  explicit MGSecret(engine::TweenManager& tweens) : _tweens(tweens) {}
  ~MGSecret() override;
  void SetParts(Parts parts) { _parts = std::move(parts); }
  const Parts& GetParts() const { return _parts; }
  Parts& MutableParts() { return _parts; }
  void Inject(const Windows::DiContainer& container) override;
  // Tests and the scene give the services directly; the wiring (buttons, subscriptions) follows.
  void SetServices(const Services& services);
  void Start() override;
  void OnDestroy() override;

  MiniGameType GameType() const override { return MiniGameType::Secret; }
  std::string StartButtonLockitKey() const override { return ""; }
  ::CurrencyType CurrencyType() const override { return ::CurrencyType::Coin; }
  Placement InterPlacementOnGameStart() const override { return Placement::secret; }
  Placement InterPlacementOnGameEnd() const override { return Placement::secret; }
  Placement InterPlacementOnClose() const override { return Placement::secret; }
  void PrepareGame() override;
  void StartGame() override {}
  void PrepareStop() override {}
  void StopGame() override {}
  void AfterStopGame() override {}
  void TryExit() override;
  void UpdateView() override;
  void HideFast() override;
  void ShowFast() override;
  engine::Tween Hide() override;
  engine::Tween Show() override;

  // A cell's button: its symbol picked.
  void OnCellClicked(int id);
  // The share button.
  void OnShareClicked();
  // Developer button i: the own game's right symbol i arrives as if a friend had sent it.
  void OnTestSymbol(int index);

  // The chest of the game on screen; null once it has ended.
  const std::shared_ptr<ChestInfo>& ChestOnScreen() const { return _chestData; }
  bool HeartShown(size_t i) const;
  bool RightPlaceLit(size_t i) const { return i < _rightLit.size() && _rightLit[i]; }
  bool CellLit(size_t i) const { return i < _cellLit.size() && _cellLit[i]; }

  // Opens the broken-chest window with its close callback; tests replace it.
  std::function<void(std::function<void()> onClose)> OpenBrokenChest;

  // "MGSecret" {"canvas", "hearts", "rightIcons", "openButton", "loading", "cells", "testPanel"}:
  // hearts' children are the hearts; rightIcons' children each hold "Active" and "Icon"; cells'
  // children are the eleven symbols in order, each a button with "Background", "Active", "Icon";
  // testPanel's buttons are the developer's, shown in developer builds only.
  static void RegisterTemplateComponents(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void Wire();
  // Returns true when the pick ended the game.
  bool OnRightSymbol(int id, bool showAll);
  bool OnWrongSymbol(bool showAll);
  void OnWin();
  void OnLose();
  void ResetBoard();
  // Closes the front window; `then` runs when it has gone (at once when nothing was open).
  void CloseLastThen(std::function<void()> then);

  engine::TweenManager& _tweens;
  Parts _parts;
  Services _services;
  std::shared_ptr<ChestInfo> _chestData;
  std::vector<bool> _rightLit;
  std::vector<bool> _cellLit;
  std::vector<bool> _heartShown;
  bool _ended = false;
  bool _wired = false;
  std::vector<engine::Subscription> _clicks;
  engine::SubscriptionBag _subscriptions;
  engine::Subscription _stateChanged;
  engine::Lifetime _lifetime;
};
