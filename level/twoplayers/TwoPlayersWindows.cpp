/*
 * Drives the two-player windows and the menu button that leads to them: continuing a stored game,
 * notices, turn changes, quitting and the result. Inject fetches the services and hooks the
 * buttons; the handlers then work on the one stored game through TwoPlayersProgressManager and
 * move between levels and menu through TweenController or ITwoPlayersLevel. Handlers that begin a
 * fresh game remove the record first, because a stored game would be resumed. The windows' delayed
 * callbacks test a LifetimeHandle before they use an object that may be gone. The templates at the
 * end build the windows from JSON and link child nodes into each window's Parts.
 */
#include "level/twoplayers/TwoPlayersWindows.h"

#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/EventTrigger.h"
#include "foundation/localization/LocalizedComponents.h"
#include "foundation/logging/DDebug.h"
#include "level/twoplayers/TwoPlayersProgressManager.h"
#include "puzzle/stars/StarBurst.h"
#include "puzzle/view/PauseTilesAnimation.h"
#include "remote/analytics/AnalyticsController.h"
#include "shell/flow/TweenController.h"
#include "shell/templates/TemplateLinks.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {

std::string Tr(std::string_view key) {
  return Localization::LocalizationManager::TranslateKey(key);
}

// A button the parts do not hold is null and is skipped. The bag owns the subscription, so
// clearing the bag drops the handler.
void Hook(SubscriptionBag& bag, Button* button, std::function<void()> action) {
  if (button) bag += button->OnClick.Subscribe(std::move(action));
}

}  // namespace

// ---- continue window -------------------------------------------------------------------------------

void TwoPlayersContinueWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedAlpha::Inject(container);
  _tweenController = container.Resolve<TweenController>();
  _progressManager = container.Resolve<TwoPlayersProgressManager>();
  // Cleared before hooking, so a second Inject does not leave two handlers on one button and run
  // each tap twice.
  _clicks.Clear();
  Hook(_clicks, _parts.continueButton, [this] { OnContinue(); });
  Hook(_clicks, _parts.newGameButton, [this] { OnNewGame(); });
}

// Reads the file on each show, so the percentage belongs to the game stored now. It was worked out
// when the game was saved, from the share of tiles no longer on the field.
void TwoPlayersContinueWindow::OnStartShow() {
  if (!_progressManager || !_parts.continueProgress) return;
  const TwoPlayersProgress stored = _progressManager->LoadProgress();
  // Translated again whenever the language changes while the window is open.
  Localization::LocalizationText::Add(
      _parts.continueProgress, Localization::Rule::CreateP("two_player_continue_button_progress",
                                                           std::string(), std::string("%"), stored.Progress));
}

// Takes the label off the localization list that OnStartShow put it on. OnContinue and OnNewGame
// close through here too, so they need no removal of their own.
void TwoPlayersContinueWindow::OnBack() {
  if (_parts.continueProgress) Localization::LocalizationText::Remove(_parts.continueProgress);
  BaseWindowAnimatedAlpha::OnBack();
}

void TwoPlayersContinueWindow::OnContinue() {
  // The window closes before the load begins. The id -1 below names no level: for a negative id
  // LoadInfo takes the stored game's level, or a random one when nothing is stored.
  OnBack();
  // The level resumes the stored game because there is one.
  if (_tweenController)
    _tweenController->LoadLevelFromMenu(-1, Placement::game_start, Placement::main, true,
                                        GameMode::TwoPlayers, false);
}

void TwoPlayersContinueWindow::OnNewGame() {
  // Must come before OnContinue: both buttons start the level with the same call, and only the
  // missing record makes this one a new game. The removal also outdates saves still waiting in the
  // queue.
  if (_progressManager) _progressManager->RemoveProgress();
  OnContinue();
}

// ---- start notice ----------------------------------------------------------------------------------

void TwoPlayersToastInfoWindow::Start() {
  // The IsActive test keeps a repeated Start from subscribing again, which would run the action
  // twice for one tap.
  if (_parts.button && !_click.IsActive()) _click = _parts.button->OnClick.Subscribe([this] { OnClick(); });
}

void TwoPlayersToastInfoWindow::OnClick() {
  if (_onClick) {
    // Runs a copy, because the action may initialize this same notice again. SetTexts would then
    // clear _onClick and destroy the function while it is still running.
    auto action = _onClick;
    action();
  }
}

// The common step of the Initialize overloads. It also drops the action of the previous use, so an
// overload that takes onClick has to store it after this call; without a new action a tap does
// nothing.
void TwoPlayersToastInfoWindow::SetTexts(const std::string& title, const std::string& description,
                                         const std::string& buttonText) {
  if (_parts.title) _parts.title->SetText(title);
  if (_parts.description) _parts.description->SetText(description);
  if (_parts.buttonText) _parts.buttonText->SetText(buttonText);
  _onClick = nullptr;
}

void TwoPlayersToastInfoWindow::Initialize(const std::string& title, const std::string& description,
                                           const std::string& buttonText) {
  SetTexts(title, description, buttonText);
  // Undoes the half turn that an earlier use for the top player may have left.
  Panel().SetRotation(0);
}

void TwoPlayersToastInfoWindow::Initialize(const std::string& title, const std::string& description,
                                           std::function<void()> onClick, const std::string& buttonText) {
  Initialize(title, description, buttonText);
  _onClick = std::move(onClick);
}

// With changeButtonColor false the button gets defaultColor whatever flip says. With it true, flip
// true gives secondPlayerColor and flip false gives firstPlayerColor. The rotation follows flip
// alone.
void TwoPlayersToastInfoWindow::Initialize(const std::string& title, const std::string& description,
                                           const std::string& buttonText, bool flip, bool changeButtonColor) {
  SetTexts(title, description, buttonText);
  if (_parts.button) {
    if (auto* image = _parts.button->GetNode().GetComponent<Image>())
      image->SetColor(!changeButtonColor ? _parts.defaultColor
                      : flip             ? _parts.secondPlayerColor
                                         : _parts.firstPlayerColor);
  }
  // The top player sits across the device: the notice turns to face them.
  Panel().SetRotation(flip ? 180.0f : 0.0f);
}

void TwoPlayersToastInfoWindow::Initialize(const std::string& title, const std::string& description,
                                           std::function<void()> onClick, const std::string& buttonText,
                                           bool flip, bool changeButtonColor) {
  Initialize(title, description, buttonText, flip, changeButtonColor);
  _onClick = std::move(onClick);
}

// ---- turn window -----------------------------------------------------------------------------------

TwoPlayersTurnWindow::~TwoPlayersTurnWindow() {
  // Closes both ways by which the timer could reach a destroyed window: the tween is killed, and
  // the ended life makes its callback return early. A delayed Unpause from OnHided is left to run,
  // as it does not use the window.
  _autoClose.Kill(false);
  _life.End();
}

void TwoPlayersTurnWindow::Start() {}

// Prepares one showing. The Pause taken here is given back by OnHided, or by the next call if the
// window is opened again before that, so one Pause gets one Unpause while the tracker lives.
// Without a trackerLife the tracker is taken to be alive, and the caller must keep it so until the
// delayed Unpause has run.
void TwoPlayersTurnWindow::Initialize(const std::string& topTitle, const std::string& bottomTitle,
                                      BoardTouchManager* touchManager, std::function<void()> onHide,
                                      std::optional<LifetimeHandle> trackerLife) {
  // A window opened again before its hide ended gives its earlier hold back first.
  if (_holdsTracker && _touchManager && (!_trackerLife || *_trackerLife)) _touchManager->Unpause();
  _touchManager = touchManager;
  _trackerLife = trackerLife;
  _holdsTracker = touchManager != nullptr;
  if (_touchManager) _touchManager->Pause();
  _onHide = std::move(onHide);
  _flag = false;
  // The touch guard in OnDown is measured from this moment.
  _time = _elapsed;
  const bool top = !topTitle.empty();
  const bool bottom = !bottomTitle.empty();
  if (_parts.topPanel) _parts.topPanel->SetActive(top);
  // The bottom panel is the fallback. A top text alone shows only the top panel, a bottom text
  // alone only the bottom one, two texts show both, and two empty texts still show the bottom
  // panel.
  if (_parts.botPanel) _parts.botPanel->SetActive(!top || bottom);
  if (!top) {
    if (_parts.botTitle) _parts.botTitle->SetText(bottomTitle);
  } else if (!bottom) {
    if (_parts.topTitle) _parts.topTitle->SetText(topTitle);
  } else {
    if (_parts.topTitle) _parts.topTitle->SetText(topTitle);
    if (_parts.botTitle) _parts.botTitle->SetText(bottomTitle);
  }
}

// Judges each press anew. If _time is 10 and TouchGuard were 0.5, a press at 10.3 would set _flag
// and its click would be ignored, while a press at 11 would leave _flag false and its click would
// close the window.
void TwoPlayersTurnWindow::OnDown() {
  _flag = false;
  // The touch that brought the window up, or one that lands at once, does not close it.
  if (_elapsed - _time < TouchGuard) _flag = true;
}

// Serves both the tap and the timer. A refused tap returns before the timer is killed, so the
// window still closes by itself later.
void TwoPlayersTurnWindow::Close() {
  if (_flag) return;
  _autoClose.Kill(false);
  // Only this window: after a back-key close something else may be on top.
  if (_windowsManager && _windowsManager->Front() == this) _windowsManager->CloseLast();
}

// The timer starts here and not in Initialize, so the time spent on opening does not shorten the
// time the text can be read.
void TwoPlayersTurnWindow::OnShowed() {
  _autoClose.Kill(false);
  const LifetimeHandle life = _life.Handle();
  _autoClose = _tweens.DelayedCall(DelayTime, [this, life] {
    if (!life) return;
    // An early press may have left _flag set with no later press to clear it. Close would then
    // return at once and the window would stay open.
    _flag = false;
    Close();
  });
}

void TwoPlayersTurnWindow::OnStartHide() {
  _autoClose.Kill(false);
}

void TwoPlayersTurnWindow::OnHided() {
  _autoClose.Kill(false);
  if (_holdsTracker) {
    // Cleared now and not after the delay: if the action below opens the window again, Initialize
    // would otherwise give the same hold back a second time.
    _holdsTracker = false;
    // The callback gets copies and not the window, so input returns even if the window is
    // destroyed during the delay. It also pairs with this showing's tracker if a new Initialize
    // has set another one meanwhile.
    BoardTouchManager* tracker = _touchManager;
    std::optional<LifetimeHandle> trackerLife = _trackerLife;
    // Input comes back a moment later, so the closing tap does not also take a tile.
    _tweens.DelayedCall(UnpauseDelay, [tracker, trackerLife] {
      if (tracker && (!trackerLife || *trackerLife)) tracker->Unpause();
    });
  }
  if (_onHide) {
    // Moved out before the call, because the action may open this window again and store a new
    // _onHide. Clearing the member after the call would wipe that new action.
    auto action = std::move(_onHide);
    _onHide = nullptr;
    action();
  }
}

// ---- quit window -----------------------------------------------------------------------------------

void TwoPlayersQuitWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedPos::Inject(container);
  _gameManager = container.Resolve<ITwoPlayersLevel>();
  _progressManager = container.Resolve<TwoPlayersProgressManager>();
  _signalBus = container.Resolve<SignalBus>();
  _clicks.Clear();
  Hook(_clicks, _parts.quit, [this] { OnQuit(); });
  Hook(_clicks, _parts.restart, [this] { OnRestart(); });
}

void TwoPlayersQuitWindow::OnStartShow() {
  if (_signalBus) _signalBus->Fire(PauseTilesAnimation(true));
}

// The tiles' animation is released only when the close has completed. The window may be destroyed
// by then, so the life is tested before _signalBus is read.
void TwoPlayersQuitWindow::OnBack() {
  if (!_windowsManager) return;
  const LifetimeHandle life = _life.Handle();
  _windowsManager->CloseLast().OnComplete([this, life] {
    if (life && _signalBus) _signalBus->Fire(PauseTilesAnimation(false));
  });
}

void TwoPlayersQuitWindow::OnQuit() {
  if (_windowsManager) _windowsManager->CloseLast();
  // Leaving saves the game and keeps it for a later continue.
  if (_gameManager) _gameManager->LeaveTwoPlayersGame();
}

void TwoPlayersQuitWindow::OnRestart() {
  // The record goes first, so that the respawn finds no game to resume. Saves of the abandoned
  // game that are still queued carry an older generation and are not written.
  if (_progressManager) _progressManager->RemoveProgress();
  if (_windowsManager) _windowsManager->CloseLast();
  if (_gameManager) _gameManager->Respawn(0, Placement::game_restart, Placement::two_players);
}

// ---- result window ---------------------------------------------------------------------------------

void TwoPlayersWinWindow::Inject(const Windows::DiContainer& container) {
  BaseWindowAnimatedAlpha::Inject(container);
  _tweenController = container.Resolve<TweenController>();
  _gameManager = container.Resolve<ITwoPlayersLevel>();
  _progressManager = container.Resolve<TwoPlayersProgressManager>();
  _analytics = container.Resolve<AnalyticsController>();
  _clicks.Clear();
  Hook(_clicks, _parts.newGameButton, [this] { OnNewGame(); });
  Hook(_clicks, _parts.exitButton, [this] { OnExit(); });
}

// A win paints both halves of the shape and the tape in the winner's colour. A draw shows both
// players' colours, the second's on the left and the first's on the right, with the default colour
// on the tape. Both cases kill a burst left from an earlier result, so a draw never inherits one.
void TwoPlayersWinWindow::SetView(WinType winner) {
  const Parts& p = _parts;
  switch (winner) {
    case WinType::DRAW:
      _fireworks.Kill(false);
      SetView(p.drawIconParams.sprite, p.drawIconParams.pivotY, p.drawIconParams.sizeDelta,
              p.shapeSecondColor, p.shapeFirstColor, p.shapeDefaultColor, "two_player_win_draw");
      return;
    case WinType::FIRST_PLAYER:
    case WinType::SECOND_SECOND: {
      const Color colour = winner == WinType::FIRST_PLAYER ? p.shapeFirstColor : p.shapeSecondColor;
      SetView(p.winIconParams.sprite, p.winIconParams.pivotY, p.winIconParams.sizeDelta, colour, colour,
              colour, winner == WinType::FIRST_PLAYER ? "two_player_win_1" : "two_player_win_2");
      _fireworks.Kill(false);
      _fireworks = PlayFireworks();
      // Shifts what PlayFireworks has built: its callback, placed at 0, now runs at
      // FireworksDelay.
      _fireworks.PrependInterval(FireworksDelay);
      return;
    }
  }
}

void TwoPlayersWinWindow::SetView(const Sprite* icon, float pivotY, Vector2 size, Color left, Color right,
                                  Color tape, const std::string& tapeTitleKey) {
  if (Image* image = _parts.iconImage) {
    image->SetSprite(icon);
    Node& n = image->GetNode();
    // The icons differ only in the pivot's height, so x stays as the layout set it.
    n.SetPivot({n.Pivot().x, pivotY});
    n.SetSizeDelta(size);
  }
  if (_parts.shapeLeftImage) _parts.shapeLeftImage->SetColor(left);
  if (_parts.shapeRightImage) _parts.shapeRightImage->SetColor(right);
  if (_parts.tapeImage) _parts.tapeImage->SetColor(tape);
  if (_parts.tapeTitleText) _parts.tapeTitleText->SetText(Tr(tapeTitleKey));
}

// Only builds the sequence. The caller keeps it in _fireworks, through which the buttons and
// OnHided can stop a burst that has not begun. The node is switched on inside the callback, so
// nothing is activated when the wait is cut short.
Sequence TwoPlayersWinWindow::PlayFireworks() {
  Sequence s = NewSequence();
  StarBurst* fireworks = _parts.fireworks;
  const LifetimeHandle life = _life.Handle();
  s.AppendCallback([fireworks, life] {
    if (!life || !fireworks) return;
    fireworks->GetNode().SetActive(true);
    fireworks->Play();
  });
  return s;
}

void TwoPlayersWinWindow::OnNewGame() {
  _fireworks.Kill(false);
  // Removed before the restart, since LoadInfo prefers a stored game's level to any other.
  if (_progressManager) _progressManager->RemoveProgress();
  if (_tweenController) _tweenController->RestartGame(Placement::game_restart, Placement::two_players, false);
  if (_analytics) _analytics->SendTwoPlayersWinScreenTap("again");
}

// Removes the finished game, closes the window and goes to the menu. The level is reset only when
// that passage has completed, so ResetAfterWin does not run while the game is still being left;
// the tap is reported without waiting for it.
void TwoPlayersWinWindow::OnExit() {
  _fireworks.Kill(false);
  if (_progressManager) _progressManager->RemoveProgress();
  if (_windowsManager) _windowsManager->CloseLast();
  if (_tweenController) {
    ITwoPlayersLevel* game = _gameManager;
    const LifetimeHandle life = _life.Handle();
    _tweenController->FromGameToMenu(true).OnComplete([game, life] {
      if (life && game) game->ResetAfterWin();
    });
  }
  if (_analytics) _analytics->SendTwoPlayersWinScreenTap("exit");
}

// The back key ends the game just as the exit button does, and is therefore reported as "exit"
// too.
void TwoPlayersWinWindow::OnBack() {
  if (_parts.fireworks) _parts.fireworks->GetNode().SetActive(false);
  OnExit();
}

void TwoPlayersWinWindow::OnHided() {
  _fireworks.Kill(false);
}

// ---- entry button ----------------------------------------------------------------------------------

void TwoPlayersButton::Inject(const Windows::DiContainer& container) {
  _tweenController = container.Resolve<TweenController>();
  _progressManager = container.Resolve<TwoPlayersProgressManager>();
  _windowsManager = container.Resolve<WindowsManager>();
  Hook();
}

void TwoPlayersButton::Start() {
  Hook();
}

// Called from both Inject and Start, in either order. Once the click is subscribed a further call
// does nothing; if the node has no Button yet, the next call tries again.
void TwoPlayersButton::Hook() {
  if (_click.IsActive()) return;
  if (auto* button = GetNode().GetComponent<Button>())
    _click = button->OnClick.Subscribe([this] { OnClick(); });
}

void TwoPlayersButton::OnClick() {
  // Written only when the key is absent, so a value already stored stays as it is.
  if (!PlayerPrefs::HasKey(TutorialKey)) PlayerPrefs::SetInt(TutorialKey, 1);
  DDebug::LogWarning("Open two players game");
  // This loads and checks the whole file. A damaged game therefore counts as none, and the tap
  // goes on to start a fresh level below.
  if (_progressManager && _progressManager->HasProgress()) {
    if (!_windowsManager) return;
    WindowsManager* windows = _windowsManager;
    // A second tap during the wait replaces the pending sequence, so the continue window is not
    // opened twice.
    _opening.Kill(false);
    _opening = _tweens.CreateSequence();
    _opening.Append(windows->CloseLast());
    _opening.AppendInterval(ContinueDelay);
    _opening.AppendCallback([windows] { windows->OpenWindow<TwoPlayersContinueWindow>(); });
    _opening.SetTarget(GetNode().Handle());
    return;
  }
  if (_tweenController)
    _tweenController->LoadLevelFromMenu(-1, Placement::main, Placement::main, true, GameMode::TwoPlayers,
                                        false);
}

// ---- templates -------------------------------------------------------------------------------------

namespace TwoPlayersTemplates {

namespace {

using ShellTemplates::LinkComponent;
using ShellTemplates::LinkNode;
using TemplateFields::ReadColor;
using TemplateFields::ReadNumber;
using TemplateFields::ReadString;
using TemplateFields::ReadVec2;

// Links `key`'s component into a member of the window's parts.
template <class C, class W, class P>
bool Part(W& w, Node& n, const nlohmann::json& j, TemplateBuild& b, const char* key, C* P::*field,
          const char* what, std::string& e) {
  W* window = &w;
  return LinkComponent<C>(
      n, j, key, b, what,
      [window, field](C* c) {
        // The parts are fetched when the link is made, one member is changed and the whole set is
        // written back. A copy taken before the callback would wipe the members linked in between.
        P parts = window->GetParts();
        parts.*field = c;
        window->SetParts(parts);
      },
      e);
}

// The same round trip as Part, for members that hold the node itself, so no component has to be
// found on it.
template <class W, class P>
bool NodePart(W& w, Node& n, const nlohmann::json& j, TemplateBuild& b, const char* key, Node* P::*field,
              std::string& e) {
  W* window = &w;
  return LinkNode<Node>(
      n, j, key, b,
      [window, field](Node* node) {
        P parts = window->GetParts();
        parts.*field = node;
        window->SetParts(parts);
      },
      e);
}

// A missing key is no error and leaves the defaults in out. A key that is present must hold an
// object, else the build fails with the text in e. The sprite is looked up only when it is named
// and the build has a sprite library; otherwise out.sprite is left alone.
bool ReadIcon(const nlohmann::json& j, const char* key, TemplateBuild& b, TwoPlayersWinWindow::IconParam& out,
              std::string& e) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_object()) {
    e = std::string("'") + key + "' must be an object";
    return false;
  }
  std::string sprite;
  if (!ReadString(*it, "sprite", sprite, e) || !ReadNumber(*it, "pivotY", out.pivotY, e) ||
      !ReadVec2(*it, "size", out.sizeDelta, e))
    return false;
  if (!sprite.empty() && b.Sprites()) out.sprite = b.Sprites()->Find(sprite);
  return true;
}

}  // namespace

// Registers a reader for each window. A reader is a chain of && steps: the first that fails
// returns false with its message in e, and the steps after it are not tried. The tween manager is
// kept by address in some readers, so it must outlive the registry.
void Register(ComponentRegistry& registry, TweenManager& tweens) {
  using Cont = TwoPlayersContinueWindow;
  ShellTemplates::RegisterWindow<Cont>(
      registry, Cont::WindowName, tweens,
      [](Cont& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        return ShellTemplates::ReadFadeFields(w, n, j, b, e) &&
               Part<Button>(w, n, j, b, "continueButton", &Cont::Parts::continueButton, "button", e) &&
               Part<Button>(w, n, j, b, "newGameButton", &Cont::Parts::newGameButton, "button", e) &&
               Part<Label>(w, n, j, b, "continueProgress", &Cont::Parts::continueProgress, "label", e);
      });
  using Toast = TwoPlayersToastInfoWindow;
  ShellTemplates::RegisterWindow<Toast>(
      registry, Toast::WindowName, tweens,
      [](Toast& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        Toast::Parts parts = w.GetParts();
        if (!ReadColor(j, "firstPlayerColor", parts.firstPlayerColor, e) ||
            !ReadColor(j, "secondPlayerColor", parts.secondPlayerColor, e) ||
            !ReadColor(j, "defaultColor", parts.defaultColor, e))
          return false;
        // Stored before the links below, each of which starts from GetParts and so keeps these
        // colours. Writing this copy after them would put back the pointers as they were before
        // linking.
        w.SetParts(parts);
        return ShellTemplates::ReadFadeFields(w, n, j, b, e) &&
               Part<Label>(w, n, j, b, "title", &Toast::Parts::title, "label", e) &&
               Part<Label>(w, n, j, b, "description", &Toast::Parts::description, "label", e) &&
               Part<Label>(w, n, j, b, "buttonText", &Toast::Parts::buttonText, "label", e) &&
               Part<Button>(w, n, j, b, "button", &Toast::Parts::button, "button", e) &&
               NodePart(w, n, j, b, "panel", &Toast::Parts::panel, e);
      });
  using Turn = TwoPlayersTurnWindow;
  // From here to the end of Register, Turn means the window and hides the enum of the same name.
  ShellTemplates::RegisterWindow<Turn>(
      registry, Turn::WindowName, tweens,
      [](Turn& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        Turn* window = &w;
        return ShellTemplates::ReadFadeFields(w, n, j, b, e) &&
               NodePart(w, n, j, b, "topPanel", &Turn::Parts::topPanel, e) &&
               Part<Label>(w, n, j, b, "topTitle", &Turn::Parts::topTitle, "label", e) &&
               NodePart(w, n, j, b, "botPanel", &Turn::Parts::botPanel, e) &&
               Part<Label>(w, n, j, b, "botTitle", &Turn::Parts::botTitle, "label", e) &&
               LinkNode<Node>(
                   n, j, "catcher", b,
                   [window](Node* catcher) {
                     // An EventTrigger already on the catcher is reused. A tap needs both
                     // handlers: the press runs OnDown, which decides whether the click that
                     // follows may close the window.
                     auto* trigger = catcher->GetComponent<EventTrigger>();
                     if (!trigger) trigger = catcher->AddComponent<EventTrigger>();
                     trigger->Add(EventTriggerType::PointerDown,
                                  [window](PointerEventData&) { window->OnDown(); });
                     trigger->Add(EventTriggerType::PointerClick,
                                  [window](PointerEventData&) { window->Close(); });
                   },
                   e);
      });
  using Quit = TwoPlayersQuitWindow;
  ShellTemplates::RegisterWindow<Quit>(
      registry, Quit::WindowName, tweens,
      [](Quit& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        return ShellTemplates::ReadSlideFields(w, n, j, b, e) &&
               Part<Button>(w, n, j, b, "quit", &Quit::Parts::quit, "button", e) &&
               Part<Button>(w, n, j, b, "restart", &Quit::Parts::restart, "button", e);
      });
  using Win = TwoPlayersWinWindow;
  TweenManager* t = &tweens;
  ShellTemplates::RegisterWindow<Win>(
      registry, Win::WindowName, tweens,
      [t](Win& w, Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
        // This copy carries only the icons and colours and is written back before linking starts.
        // The fireworks callback below therefore fetches the parts again instead of using it.
        Win::Parts parts = w.GetParts();
        if (!ReadIcon(j, "winIcon", b, parts.winIconParams, e) ||
            !ReadIcon(j, "drawIcon", b, parts.drawIconParams, e) ||
            !ReadColor(j, "shapeDefaultColor", parts.shapeDefaultColor, e) ||
            !ReadColor(j, "shapeFirstColor", parts.shapeFirstColor, e) ||
            !ReadColor(j, "shapeSecondColor", parts.shapeSecondColor, e))
          return false;
        w.SetParts(parts);
        Win* window = &w;
        // Without a sprite library the burst is created with a null sprite.
        const Sprite* star = b.Sprites() ? b.Sprites()->Find("emoji:2B50") : nullptr;
        return ShellTemplates::ReadFadeFields(w, n, j, b, e) &&
               LinkNode<Node>(
                   n, j, "fireworks", b,
                   [window, t, star](Node* node) {
                     Win::Parts p = window->GetParts();
                     p.fireworks = node->AddComponent<StarBurst>(*t, star, 28);
                     window->SetParts(p);
                   },
                   e) &&
               Part<Image>(w, n, j, b, "iconImage", &Win::Parts::iconImage, "image", e) &&
               Part<Image>(w, n, j, b, "shapeLeftImage", &Win::Parts::shapeLeftImage, "image", e) &&
               Part<Image>(w, n, j, b, "shapeRightImage", &Win::Parts::shapeRightImage, "image", e) &&
               Part<Image>(w, n, j, b, "tapeImage", &Win::Parts::tapeImage, "image", e) &&
               Part<Label>(w, n, j, b, "tapeTitleText", &Win::Parts::tapeTitleText, "label", e) &&
               Part<Button>(w, n, j, b, "newGameButton", &Win::Parts::newGameButton, "button", e) &&
               Part<Button>(w, n, j, b, "exitButton", &Win::Parts::exitButton, "button", e);
      });
  // Reads no fields and so cannot fail. The button's services arrive later through Inject.
  registry.Register("TwoPlayersButton", [t](Node& n, const nlohmann::json&, TemplateBuild&, std::string&) {
    n.AddComponent<TwoPlayersButton>(*t);
    return true;
  });
}

}  // namespace TwoPlayersTemplates
