#pragma once
// The window that closes a won single-player level: fireworks and up to three stars, the level's
// stars flying into the star chest's counter, the mini-game row once the mini games are unlocked
// (it may pick a mini game that the play button opens instead of the next level), interstitials at
// two fixed points, then the way on: play starts the next level, back returns to the menu.
//
// The level controller fetches it from the window manager, initialises it with the won level and
// shows it at the end of its after-win flow. Built once from its template and cached for the scene.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Event.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Template.h"
#include "minigames/hub/MiniGameType.h"
#include "puzzle/stars/StarsTypeFlag.h"
#include "rewards/popup/RewardWindow.h"
#include "shell/windows/BaseWindow.h"

class GameManager;
class TweenController;
class ProgressManager;
class AnalyticsController;
class StartScreenManager;
class IGameAds;
class StarsHud;
class WinFireworks;
class MiniGamesButtonsView;
class MiniGamesStarter;
class MiniGamesHelpTweener;
namespace GlobalSettings {
class Screen;
}
class ChestStarsView;
namespace Chests {
class ChestStars;
}  // namespace Chests

class GameWinWindow final : public BaseWindow {
 public:
  static constexpr const char* WindowName = "GameWinWindow";
  using RewardList = std::vector<std::unique_ptr<RewardWindow::ARewardViewParams>>;

  // What the template places; the window's logic never sets them. Any may be missing.
  struct Parts {
    WinFireworks* fireworks = nullptr;
    engine::Image* star1 = nullptr;
    engine::Image* star2 = nullptr;
    engine::Image* star3 = nullptr;
    MiniGamesButtonsView* miniGamesButtonsView = nullptr;
    MiniGamesStarter* mgStarter = nullptr;
    MiniGamesHelpTweener* miniGamesHelpTweener = nullptr;
    ChestStarsView* chestStarsView = nullptr;
    engine::Node* chestStarAnimationPos = nullptr;
    engine::Button* homeButton = nullptr;
    engine::Button* settingsButton = nullptr;
    engine::Button* playButton = nullptr;
    engine::Label* playButtonSybTitle = nullptr;
    engine::CanvasGroup* canvasGroup = nullptr;
    engine::CanvasGroup* starsGroup = nullptr;
    engine::CanvasGroup* buttonsGroup = nullptr;
    engine::CanvasGroup* mgGroup = nullptr;
    engine::CanvasGroup* topPanelGroup = nullptr;
    engine::CanvasGroup* logoCanvasGroup = nullptr;
  };

  explicit GameWinWindow(engine::TweenManager& tweens) : BaseWindow(tweens) {}
  ~GameWinWindow() override;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  Parts& MutableParts() { return _parts; }

  void Inject(const Windows::DiContainer& container) override;
  void Start() override;
  void OnDestroy() override;

  // Prepares the window for one win. `rewardViewParams` is the level controller's list of the
  // win's reward popups still to show (it may be null).
  void Initialize(int completeCount, int levelNumber, int starCount, int timerSeconds, bool isNeedInter,
                  std::shared_ptr<RewardList> rewardViewParams, StarsType starType);

  engine::Tween Show() override;
  engine::Tween Hide() override;
  void ShowFast() override;
  void HideFast() override;
  void OnBack() override;
  void OnHided() override;

  void OnNewGame();
  void OnReplay();
  void OnClose();
  void OnNewSession();
  void UnsubscribeToNewSession();
  void UpdateViewCounters();
  void ResetForcedGame() { _forceMiniGame = MiniGameType::Empty; }

  // The subtitle names `nextLevel` (a 0-based index), the level the play button starts. The level
  // controller calls it again once the win's save has run and the store knows the next level.
  void UpdateView(int nextLevel);
  void UpdateView();
  // The level to start is not yet known (the win's save is on its way): the play button waits for
  // the next UpdateView.
  void AwaitNextLevel();
  void CheckForcedGame();

  // ---- state (the controller, tests) ----
  int StarCountStart() const { return _starCountStart; }
  int NextLevel() const { return _nextLevel; }
  MiniGameType ForceMiniGame() const { return _forceMiniGame; }
  bool ShowedAnimation() const { return _showedAnimation; }
  bool ListensForNewSession() const { return _newSession.IsActive(); }
  // The play button once the window has let it be pressed.
  engine::Button* ReadyPlayButton() const;
  // Stars the window shows for a star count (0 to 3).
  static int ShownStars(int starCount) { return starCount <= 0 ? 0 : starCount >= 3 ? 3 : starCount; }
  // The mini game forced for a won level, by the remote keys and the completed records (Empty
  // when none); `completed` answers for a 0-based level index.
  static MiniGameType ForcedGameFor(int levelNumber, const std::function<bool(int level)>& completed);
  // The level numbered by mgame_icons is completed: the mini games are unlocked.
  static bool MiniGamesUnlocked(const std::function<bool(int level)>& completed);

  static void RegisterTemplateComponent(engine::ComponentRegistry& registry, engine::TweenManager& tweens);

 private:
  engine::Sequence AddRewards();
  engine::Sequence ShowOther();
  void ShowRewardsForLevels(std::function<void()> onComplete);
  void PlayMiniGamesAnimation(engine::Sequence& s);
  void AppendStarFlights(engine::Sequence& s);
  void FinalStep();
  void SetButtonsInteractable(bool value);
  void RefreshPlayButton();
  bool IsCompleted(int level) const;
  engine::Image* StarImage(int i) const;
  void SetStarTurn(engine::Image& star, float degrees);
  void RefreshChestFromStore();
  void SetChestCount(int count);
  StarsHud* Hud() const;

  Parts _parts;
  TweenController* _flow = nullptr;
  ProgressManager* _progress = nullptr;
  GameManager* _game = nullptr;
  AnalyticsController* _analytics = nullptr;
  GlobalSettings::Screen* _screen = nullptr;
  StartScreenManager* _startScreen = nullptr;
  IGameAds* _ads = nullptr;
  Chests::ChestStars* _chestStars = nullptr;

  int _completeCount = 0;
  int _levelNumber = 0;
  int _starCount = 0;
  int _timerSeconds = 0;
  int _starCountStart = 0;
  int _nextLevel = 0;
  bool _isNeedInter = false;
  StarsType _starType = StarsType::None;
  MiniGameType _forceMiniGame = MiniGameType::Empty;
  std::shared_ptr<RewardList> _rewardViewParams;
  bool _showedAnimation = false;
  bool _rowInjected = false;
  bool _buttonsOn = false;       // the final step has let the buttons take taps
  bool _nextLevelKnown = true;   // the subtitle names the level the play button starts
  engine::Sequence _otherSequence;
  engine::Sequence _finalSequence;
  engine::Subscription _newSession;
  engine::Subscription _playClick;
  engine::Lifetime _life;
};
