#pragma once
// The memo: a square board of face-down tiles holding pairs of pictures. A play shows every
// picture for five seconds with a countdown, then the player turns two tiles at a time; a pair
// leaves the board, and every second tile of a turn costs one try. A cleared board wins the
// reward shown above it; out of tries, the extra-tries window sells more tries or a new board.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "minigames/hub/IMiniGame.h"
#include "puzzle/view/ScriptableCellPack.h"

class AnalyticsController;
class MiniGamesConfig;
class ShopConfig;
class WindowsManager;
namespace GlobalSettings {
class Screen;
}

class MGMemo final : public AMiniGame {
 public:
  static constexpr float DURATION_MEMORY_SHOW = 5;
  static constexpr float DURATION_WRONG_SHOW = 0.2f;
  static constexpr float ANIMATION_TIME = 0.25f;
  static constexpr float HEART_DESTROY_TIME = 0.15f;
  static constexpr const char* TRIES_KEY = "memo_tries_count";
  static constexpr int DefaultSize = 4;
  // Reward texts longer than this are not read.
  static constexpr size_t MaxRewardTextLength = 16 * 1024;

  // The tiles.
  class View final : public engine::Component {
   public:
    struct Cell {
      engine::Image* High = nullptr;  // the face
      engine::Image* Icon = nullptr;  // the picture
      engine::Node* Holder = nullptr;  // what the animations scale and move
      engine::Button* Clicker = nullptr;
      bool Opened = false;  // its pair was found
    };
    explicit View(engine::TweenManager& tweens) : _tweens(tweens) {}
    std::vector<Cell> Cells;
    bool Interactable = false;
    std::function<void(int)> OnClick;
    bool AllOpened() const;
    // Each tile's button reports its index to OnClick; no tile is Opened. The first call also
    // takes the holders' places as their rest places, where shakes start and a new board puts them.
    void InitCells();
    // Holders back at their rest places and full size, their running tweens stopped.
    void ResetHolders();
    // Tile i shows the pack's picture of array[i].
    void ApplyValues(const PackCellView& cellsPack, const std::vector<int>& array);
    engine::Tween SetVisible(bool visible);
    engine::Tween SetDestroy(bool destroy);
    void SetInteractable(bool interactable);
    // The countdown on `timer`, every picture shown meanwhile, then hidden.
    engine::Tween Preview(int duration, engine::Label* timer);
    // One tile's face and picture faded to opaque or transparent; the tween is the 0.25 s wait.
    engine::Tween SetCellVisible(int index, bool visible);
    engine::Tween ClickAndShow(int index);
    engine::Tween WrongAnimate(int index);
    engine::Tween DestroyAnimate(int index, bool destroy);

   private:
    engine::TweenManager& _tweens;
    std::vector<engine::Subscription> _clicks;
    std::vector<engine::Vector3> _rest;
  };

  struct Parts {
    engine::Canvas* canvas = nullptr;
    engine::Label* triesText = nullptr;
    engine::Label* timerText = nullptr;
    View* view = nullptr;
    engine::CanvasGroup* rewardGroup = nullptr;
    engine::Image* rewardIcon = nullptr;
    engine::Label* rewardCountText = nullptr;
    engine::CanvasGroup* tutorialView = nullptr;
    int size = DefaultSize;
    std::vector<int> ids;
  };
  struct Services {
    GlobalSettings::Screen* screen = nullptr;
    WindowsManager* windows = nullptr;
    AnalyticsController* analytics = nullptr;
    const ShopConfig* shopConfig = nullptr;
    const MiniGamesConfig* mgConfig = nullptr;
  };
  using Reward = std::pair<::CurrencyType, int>;

  explicit MGMemo(engine::TweenManager& tweens) : _tweens(tweens) {}
  ~MGMemo() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;
  void SetServices(const Services& services) { _services = services; }

  MiniGameType GameType() const override { return MiniGameType::Memo; }
  std::string StartButtonLockitKey() const override { return "challenge_button_play"; }
  ::CurrencyType CurrencyType() const override { return ::CurrencyType::Memo; }
  Placement InterPlacementOnGameStart() const override { return Placement::memo_start; }
  Placement InterPlacementOnGameEnd() const override { return Placement::memo; }
  Placement InterPlacementOnClose() const override { return Placement::memo_close; }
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
  void OnDestroy() override;

  // A tile turned (the view's click).
  void OnClickCell(int index);

  // The reward items of mg_memo_reward: "currency-count" items whose currency is a balance
  // currency, a chest or a card and whose count is a whole number of 1 or more; coin counts
  // times rewardDeltaMg (saturating). Other items are skipped.
  static std::vector<Reward> ParseRewards(std::string_view text, int rewardDeltaMg);
  // Side × side tiles: the ids taken in order (again from the first after the last), each twice.
  static std::vector<int> PairValues(int side, const std::vector<int>& ids);

  // ---- for the screens and tests ----
  int TryCount() const { return _tryCount; }
  const std::vector<int>& Values() const { return _array; }
  const Reward& ChosenReward() const { return _choosedReward; }
  int WaitingCell() const { return opened; }
  // Opens the extra-tries window (its continue, restart and cancel); tests replace it.
  std::function<void(std::function<void()> onContinue, std::function<void()> onRestart,
                     std::function<void()> onCancel)>
      OpenExtraTries;
  // Opens the reward popup for the won reward; `taken` runs when the player takes it. Tests
  // replace it.
  std::function<void(Reward reward, std::function<void()> taken)> OpenReward;

  // "MGMemo" {"canvas", "triesText", "timerText", "view", "rewardGroup", "rewardIcon",
  // "rewardCountText", "tutorialView" (paths), "size" (even, 2..8), "ids"}; "MGMemoView" (its
  // children are the tiles: each a button with "High" and "Holder/Icon" images).
  static void RegisterTemplateComponents(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  void SetRandomValues();
  void ChooseReward();
  void OnTry();
  void OnStartGame();
  void OnEndGame();
  void OnWin();
  void TakeLock();
  void ReleaseLocks();
  void SetTriesText();
  engine::Sequence NewSequence();

  engine::TweenManager& _tweens;
  Parts _parts;
  Services _services;
  std::vector<int> _array;
  int opened = -1;
  Reward _choosedReward{::CurrencyType::Back, 0};
  engine::Sequence _cellOpenTween;
  int _tryCount = 12;
  int _defaultTriesCount = 12;
  int _addTriesCount = 5;
  std::string _triesKey;
  engine::Sequence _previewCellsTween;
  int _locksHeld = 0;
  engine::Lifetime _lifetime;
};
