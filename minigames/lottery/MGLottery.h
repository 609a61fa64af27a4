#pragma once
// The lottery: a board of hidden cells holds prizes drawn from a fixed pool of 30. A paid game
// shows the prizes for a second, hides and shuffles them, and the player opens three cells. The
// three picks are granted at the third pick, before anything is shown (a chest or a card each on
// a line of its own), and the reward popup then shows the lines. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "foundation/types/CurrencyType.h"
#include "minigames/hub/MiniGameType.h"
#include "minigames/lottery/LotteryRules.h"
#include "minigames/hub/IMiniGame.h"
#include "puzzle/view/IViewAnimator.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/windows/DiContainer.h"
#include "shop/ads/Placement.h"

class AnalyticsController;
class AdsManager;
class ShopConfig;
class ShopContainer;
class WindowsManager;
namespace GlobalSettings {
class Screen;
}
namespace Collections {
class ICardGrants;
}

class MGLottery : public AMiniGame {
 public:
  static constexpr const char* ComponentName = "MGLottery";
  static constexpr float DURATION_MEMORY_SHOW = 1;
  static constexpr float ANIMATION_TIME = 0.15f;
  static constexpr float HEART_DESTROY_TIME = 0.15f;
  static constexpr float SHUFFLE_MOVE_TIME = 0.4f;
  static constexpr float REWARD_WAIT = 0.5f;
  static constexpr int PICKS = 3;

  // The board of cells.
  class View {
   public:
    class Cell {
     public:
      engine::Graphic* High = nullptr;   // highlight
      engine::Image* Icon = nullptr;     // currency icon, inside the holder
      engine::Label* Count = nullptr;
      engine::Button* Clicker = nullptr;
      engine::Node* Holder = nullptr;    // what the click and the shuffle move and scale
      engine::Node* Root = nullptr;      // the cell itself

      // Fades the highlight, icon and count in or out (the running fades stop first).
      engine::Tween SetVisible(engine::TweenManager& tweens, bool visible);
      void SetVisibleFast(bool visible);
      // The holder nods and the values show.
      engine::Tween ClickAndShow(engine::TweenManager& tweens);
    };

    std::vector<Cell> Cells;
    engine::Node* Board = nullptr;  // the shuffle gathers the icons at its centre
    bool Interactable = false;
    std::function<void(int)> OnClick;

    engine::Tween SetVisible(engine::TweenManager& tweens, bool visible);
    void SetInteractable(bool interactable);
    void ApplyValues(const ShopConfig* config, const std::vector<Lottery::Prize>& rewards, const std::vector<int>& array);
    void InitCells();
    // The icons gather at the board's centre and go back.
    engine::Tween Preview(engine::TweenManager& tweens, float duration);

   private:
    std::vector<engine::Subscription> _clicks;
  };

  // The hearts that count the picks left.
  class Lives {
   public:
    std::vector<engine::Graphic*> hearts;
    int livesCount = PICKS;
    int lastLivesCount = PICKS;
    void ResetToFull();
    void ResetToFullTweenly(engine::TweenManager& tweens);
    void UpdateViewTweenly(engine::TweenManager& tweens);
  };

  struct Parts {
    engine::Canvas* canvas = nullptr;
    engine::Graphic* tutorialView = nullptr;  // shown while no game runs
    View view;
    Lives lives;
  };

  struct Services {
    GlobalSettings::Screen* screen = nullptr;
    ShopContainer* wallet = nullptr;
    WindowsManager* windows = nullptr;
    AnalyticsController* analytics = nullptr;
    Collections::ICardGrants* cards = nullptr;
    const ShopConfig* shopConfig = nullptr;
  };

  explicit MGLottery(engine::TweenManager& tweens);
  ~MGLottery() override;

  void SetParts(Parts parts);
  Parts& GetParts() { return _parts; }
  void SetServices(const Services& services) { _services = services; }
  void Inject(const Windows::DiContainer& container) override;

  // ---- the mini-game frame ----
  MiniGameType GameType() const override { return MiniGameType::Lottery; }
  std::string StartButtonLockitKey() const override { return "challenge_button_play"; }
  ::CurrencyType CurrencyType() const override { return ::CurrencyType::Loto; }
  Placement InterPlacementOnGameStart() const override { return Placement::lottery_start; }
  Placement InterPlacementOnGameEnd() const override { return Placement::lottery; }
  Placement InterPlacementOnClose() const override { return Placement::lottery_close; }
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

  // ---- state (tests) ----
  const std::vector<Lottery::Prize>& Pool() const { return _rewards; }
  const std::vector<int>& Board() const { return _array; }
  const std::vector<int>& Opened() const { return opened; }
  bool IsPreviewing() const { return _previewCellsTween.IsActive(); }
  bool IsEnding() const { return _endGameTween.IsActive(); }
  // Taps cell `index` as its button would.
  void OnClick(int index);

  void Start() override;

  // "MGLottery": {"canvas" (path; the node's own canvas otherwise), "tutorial" (path of a graphic),
  // "board", "hearts" (paths)}. Cells are the board's children "Cell<i>" from 0 while they exist,
  // each with "High" (graphic), "Holder/Icon" (image), "Holder/Count" (label) and a button on the
  // cell; hearts are the "hearts" node's children "Heart<i>" (graphics).
  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void BuildPool();
  void SetRandomValues();
  void Preview();
  void EndGame();
  void AfterReward();
  void Lock();
  void Unlock();

  engine::TweenManager& _tweens;
  Parts _parts;
  Services _services;
  std::vector<Lottery::Prize> _rewards;
  std::vector<int> _array;
  std::vector<int> opened;
  std::vector<RewardWindow::RewardInfo> _rewardLines;
  engine::Tween _previewCellsTween;
  engine::Tween _endGameTween;
  bool _holdsLock = false;
  engine::Lifetime _lifetime;
};
