#include "level/game/GameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/files/FileIO.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/NodeTweens.h"
#include "engine/ui/TextLayout.h"
#include "foundation/device/audio/AudioManager.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "foundation/device/vibration/VibrationManager.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "foundation/localization/LocalizedComponents.h"
#include "foundation/logging/DDebug.h"
#include "level/end/BackToMenuWindows.h"
#include "level/end/PauseWindow.h"
#include "shell/flow/TweenController.h"
#include "level/game/BoosterWindows.h"
#include "level/tutorial/TutorialController.h"
#include "level/end/GameWinWindow.h"
#include "rewards/chests/ChestStars.h"
#include "shell/launch/StartScreenManager.h"
#include "rewards/templates/ChestTemplates.h"
#include "rewards/templates/RewardTemplates.h"
#include "level/howtoplay/HowToPlayWindows.h"
#include "level/twoplayers/TwoPlayersProgressManager.h"
#include "level/themes/HUDController.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/wallet/ShopContainer.h"
#include "shop/config/ShopConfig.h"
#include "shop/offerpack/OfferPackTemplates.h"
#include "shop/offers/OfferTemplates.h"
#include "shop/window/ShopTemplates.h"
#include "progression/controllers/MainProgressController.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "puzzle/levels/LoadProgressFieldGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/launch/ScreenManager.h"
#include "shell/layout/SafeArea.h"
#include "shell/screen/RectScalerByParent.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {

constexpr size_t kHandCells = 8;

// The combo's glow along the hand: stronger for a higher combo, fading out when it ends.
class GlowBurn final : public IHandBurnEffect {
 public:
  GlowBurn(TweenManager& tweens, Image& glow) : _tweens(tweens), _glow(glow) {
    _glow.GetNode().SetActive(false);
  }
  void SetActive(bool active) override { _glow.GetNode().SetActive(active); }
  bool IsActive() const override { return _glow.GetNode().ActiveSelf(); }
  void Play() override { Fade(std::min(1.0f, _color.a * 9)); }
  void StopEmitting() override { Fade(0); }
  void ClearParticles() override { _glow.SetColor(_glow.GetColor().WithAlpha(0)); }
  Color StartColor() const override { return _color; }
  void SetStartColor(Color color) override {
    _color = color;
    if (_glow.GetNode().ActiveSelf()) Fade(std::min(1.0f, _color.a * 9));
  }

 private:
  void Fade(float alpha) {
    _tween.Kill(false);
    Image* g = &_glow;
    _tween = _tweens
                 .To<float>([g] { return g->GetColor().a; },
                            [g](float a) { g->SetColor(g->GetColor().WithAlpha(a)); }, alpha, 0.3f)
                 .SetTarget(_glow.GetNode().Handle());
  }
  TweenManager& _tweens;
  Image& _glow;
  Color _color{1.0f, 0.55f, 0.15f, 0.05f};
  Tween _tween;
};

// A controller without the scene's windows nowhere shows a banner.
}  // namespace

// The window layer of a controller that plays without the scene's window manager.
struct GameManager::OwnWindows {
  Ads::NoBannerSwitch banner;
  Windows::DiContainer container;
  WindowLayer layer;
};

GameManager::GameManager(Deps deps, uint64_t seed)
    : _d(std::move(deps)), _seeds(seed ? seed : std::random_device{}()) {
  _asyncSaver = std::make_unique<AsyncCaller>(true, _d.services.routines, _d.services.pool);
  // The magnifier's searches have a queue of their own, so a save never waits behind a search.
  _asyncFoundMover = std::make_unique<AsyncCaller>(true, _d.services.routines, _d.services.pool);
  if (!_d.hintWorker) {
    _foundMoverWorker = std::make_unique<AsyncCallerHintWorker>(*_asyncFoundMover);
    _d.hintWorker = _foundMoverWorker.get();
  }
  _hintSearch = std::make_unique<HintSearch>(*_d.hintWorker);
  if (!_d.screen) {
    _ownBackButton = std::make_unique<BackButton>();
    _ownScreen = std::make_unique<GlobalSettings::Screen>(*_ownBackButton);
    _ownScreen->SetEventSystem(&_d.events);
    _d.screen = _ownScreen.get();
  }
  FillDefaultSources();
  RegisterTemplateComponents(_registry, _d.tweens);
  Build();
  if (!_d.windows) BuildOwnWindows();
  if (_boosterBar) _boosterBar->SetWindowsManager(_d.windows);
  // The home button asks first (the pause window) unless the player is new.
  _homeButton->GetNode().AddComponent<BackToMenuButton>(*_homeButton, *_d.windows, *this);
  // The level starts hidden, its panels with it.
  _gameView->HideFast();
  _subscriptions += _d.signals.Subscribe<Signals::TouchManagerPause>([this] { Pause(); });
  _subscriptions += _d.signals.Subscribe<Signals::TouchManagerUnpause>([this] { Unpause(); });
  _subscriptions += _d.signals.Subscribe<ShowInviteRewardPopupSignal>(
      [this](const ShowInviteRewardPopupSignal& signal) { ShowInviteRewardWindow(signal); });
  // Triples and wallet changes refresh the booster bar while a level runs.
  _subscriptions += _hand->OnCellsCollected.Subscribe([this] {
    if (_rules && _state == State::Playing) SetActiveInteractions(BoostersFree());
  });
  // A new theme's shadow colour reaches the blocked tiles.
  _subscriptions += HUDController::ThemeChanged.Subscribe([this] {
    if (_renderer && _rules) _renderer->UpdateBlockers();
  });
  DDebug::Log("[deep_check] check log");
}

GameManager::InviteReward GameManager::InviteRewardFor(int newUsersCount, int coinsPerFriend) {
  InviteReward reward;
  reward.titleKey = newUsersCount > 1 ? "invite_share_reward_window_title_plural"
                                      : "invite_share_reward_window_title_singular";
  const int64_t coins = static_cast<int64_t>(std::max(newUsersCount, 0)) * std::max(coinsPerFriend, 0);
  reward.coins = static_cast<int>(std::min<int64_t>(coins, std::numeric_limits<int>::max()));
  return reward;
}

void GameManager::ShowInviteRewardWindow(const ShowInviteRewardPopupSignal& signal) {
  if (_inviteRewardShown) return;
  _inviteRewardShown = true;
  // The coins were booked with the invites themselves; the popup only shows them. No new friend:
  // nothing to show.
  if (!_d.showInviteReward || signal.NewUsersCount <= 0) return;
  const InviteReward reward = InviteRewardFor(signal.NewUsersCount, _d.inviteCoinsPerFriend ? _d.inviteCoinsPerFriend() : 0);
  _d.showInviteReward(reward.coins, reward.titleKey);
}

GameManager::~GameManager() {
  if (_boosterBar) _boosterBar->Detach();
  _tutorialController.reset();
  _startRoutine.Stop();
  _magnifierRoutine.Stop();
  EndAfterWinFlow();
  DisposeAll();
  _waitInterstitialGameStop.Kill();
  _sequenceAllPanels.Kill();
  _progressContoller.reset();
  _subscriptions.Clear();
  _d.pack.SetGameManager(nullptr);
  if (_root) _root->Destroy();
  if (_ownWindows) _ownWindows->layer.root->Destroy();
}

void GameManager::RegisterTemplateComponents(ComponentRegistry& registry, TweenManager& tweens) {
  ShellTemplates::Register(registry, tweens);
  GameWinWindow::RegisterTemplateComponent(registry, tweens);
  RewardTemplates::Register(registry, tweens);
  ChestTemplates::Register(registry, tweens);  // the win window's star chest
  LevelExitWindows::Register(registry, tweens);
  BoosterWindowTemplates::Register(registry, tweens);
  ShopTemplates::Register(registry, tweens);  // the pack window's coin counter and the shop
  NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
  OfferTemplates::Register(registry, tweens);     // the level-start and after-booster offers
  OfferPackTemplates::Register(registry, tweens);
  TwoPlayersTemplates::Register(registry, tweens);
  HowToPlayTemplates::Register(registry, tweens);
}

void GameManager::SetTweenController(TweenController* flow) {
  _flow = flow;
  // The level's own windows leave through the flow too (the scene's container has it already).
  if (_ownWindows && flow) _ownWindows->container.Bind(*flow);
}

void GameManager::BuildOwnWindows() {
  if (!_d.backButton) {
    if (!_ownBackButton) _ownBackButton = std::make_unique<BackButton>();
    _d.backButton = _ownBackButton.get();
  }
  _ownWindows = std::make_unique<OwnWindows>();
  // What the level's own windows are given: the level's wallet, ads and analytics, and the level.
  Windows::DiContainer& container = _ownWindows->container;
  container.Bind(*this);
  container.Bind<ILevelEndHost>(*this);
  container.Bind(_d.signals);
  if (_d.services.wallet) container.Bind(*_d.services.wallet);
  if (_d.services.ads) container.Bind(*_d.services.ads);
  if (_d.services.analytics) container.Bind(*_d.services.analytics);
  container.Bind(_d.services.progress);
  if (_d.services.chestStars) container.Bind(*_d.services.chestStars);
  if (_d.screen) container.Bind(*_d.screen);
  if (_d.services.startScreen) container.Bind(*_d.services.startScreen);
  container.Bind<ITwoPlayersLevel>(*this);
  if (_d.services.twoPlayers) container.Bind(*_d.services.twoPlayers);
  container.Bind(_d.signals);
  _ownWindows->layer = BuildWindowLayer(*_d.ui.CreateRoot("Windows"), &_d.sprites, _d.profile.WidthPixels,
                                        _d.profile.HeightPixels);
  const bool tablet = _d.profile.IsTablet();
  WindowsManager::Deps deps{_d.tweens,
                            *_d.screen,
                            *_d.backButton,
                            _d.signals,
                            _ownWindows->banner,
                            _ownWindows->container,
                            _d.templates,
                            _registry,
                            &_d.sprites,
                            *_ownWindows->layer.mainCanvas,
                            *_ownWindows->layer.shadow,
                            [tablet] { return tablet; }};
  _d.windows = _ownWindows->layer.root->AddComponent<WindowsManager>(std::move(deps));
}

namespace {

// The level screen's parts by their paths in its template. A part the template lacks is made bare
// (an empty node, a button or label without looks), so a broken template shows a plain level and
// says what it missed instead of crashing.
class ScreenParts {
 public:
  ScreenParts(Node& screen, Node& spare, std::string& errors)
      : _bind(screen, GameManager::ScreenTemplateName), _spare(spare), _errors(errors) {}
  ~ScreenParts() {
    for (const std::string& e : _bind.Errors()) _errors += e + "\n";
  }
  Node& At(const std::string& path) {
    if (Node* n = _bind.Child(path)) return *n;
    return *_spare.CreateChild(path);
  }
  template <class T>
  T& Get(const std::string& path) {
    Node& n = At(path);
    if (T* c = n.GetComponent<T>()) return *c;
    _errors += std::string(GameManager::ScreenTemplateName) + ": '" + path + "' has no such component\n";
    return *n.AddComponent<T>();
  }

 private:
  TemplateBinder _bind;
  Node& _spare;
  std::string& _errors;
};

constexpr const char* kHud = "SafeArea/Hud/";
constexpr const char* kSingle = "SafeArea/SinglePlayerView/";

std::string HudPath(const char* child) {
  return std::string(kHud) + child;
}
std::string SinglePath(const char* child) {
  return std::string(kSingle) + child;
}

}  // namespace

Node* GameManager::InstantiateScreen(Node& root, TemplateLibrary& templates, const ComponentRegistry& registry,
                                     SpriteLibrary& sprites, bool tablet, std::string& error) {
  const TemplateData* data = templates.Find(ScreenTemplateName, tablet, &error);
  if (!data) return nullptr;
  TemplateBuild build(&sprites, registry);
  return InstantiateTemplate(*data, root, build, error);
}

void GameManager::BuildHud(Node& screen, Node& spare) {
  ScreenParts parts(screen, spare, _errors);
  _homeButton = &parts.Get<Button>(HudPath("Home"));
  _settingsButton = &parts.Get<Button>(HudPath("Settings"));
  _subscriptions += _settingsButton->OnClick.Subscribe([this] {
    if (_d.settings) _d.settings();
  });
  _levelTitle = &parts.At(HudPath("Title"));
  _title = &parts.Get<Label>(HudPath("Title/Text"));
  _best = &parts.Get<Label>(HudPath("Title/Best"));
  _levelIdLabel = &parts.Get<Label>(HudPath("LevelID"));
  if (!_d.settings) {
    // Without the gear the title plate widens over its place.
    Node& gear = _settingsButton->GetNode();
    gear.SetActive(false);
    const float grow = gear.SizeDelta().x + 8;
    _levelTitle->SetSizeDelta(_levelTitle->SizeDelta() + Vector2{grow, 0});
    _levelTitle->SetAnchoredPosition(_levelTitle->AnchoredPosition() - Vector2{grow / 2, 0});
    Node& id = _levelIdLabel->GetNode();
    id.SetAnchoredPosition(id.AnchoredPosition() - Vector2{grow / 2, 0});
  }
  // The star panels of the three star modes share the bar's right; one shows per level. Their
  // plate scales in once the title plate has shown a while.
  _timeline = &parts.At(HudPath("Timeline"));
  StarsHud::Places places;
  places.counter = &parts.At(HudPath("Timeline/StarsCounterPlace"));
  places.timer = &parts.At(HudPath("Timeline/StarsTimerPlace"));
  places.timeLine = &parts.At(HudPath("Timeline/TimeLinePlace"));
  places.pool = &parts.At("StarPool");
  places.stars = _d.stars;
  std::string error;
  _starsHud = StarsHud::Build(places, _d.tweens, _d.templates, _d.sprites, _d.profile.IsTablet(), &error);
  if (!_starsHud) {
    _errors += error + "\n";
    return;
  }
  _levelStars = std::make_unique<LevelStars>(*_starsHud, _d.tweens);
}

void GameManager::BuildHand(Node& screen, Node& spare, Node& safe) {
  ScreenParts parts(screen, spare, _errors);
  _handWrapper = &parts.At(SinglePath("HandWrapper"));
  Image& glow = parts.Get<Image>(SinglePath("HandWrapper/Burn"));
  _burn = std::make_unique<GlowBurn>(_d.tweens, glow);
  // The board and the hand trade places along the screen: the hand under the top bar or above
  // the booster bar, the board in the rest.
  const float handTopY = _handWrapper->AnchoredPosition().y;
  const float handHeight = _handWrapper->SizeDelta().y;
  const float hudHeight = parts.At("SafeArea/Hud").SizeDelta().y;
  Node& boosters = parts.At(SinglePath("Boosters"));
  const float bottomBar =
      boosters.AnchoredPosition().y + (1 - boosters.Pivot().y) * boosters.SizeDelta().y + 60;
  const float fieldTopY = (bottomBar - (hudHeight + handHeight + 20)) / 2;
  const float fieldBottomY = (bottomBar - 20 + handHeight + 10 + handTopY) / 2;
  HandSideChanger::Parts side;
  side.handPanelWrapper = _handWrapper;
  side.handTopSide = {{0, handTopY}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
  side.handBottomSide = {{0, bottomBar - 20}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
  side.field = _holder;
  side.fieldTopSide = {{0, fieldTopY}, {0, 0}, {1, 1}, {0.5f, 0.5f}};
  side.fieldBottomSide = {{0, fieldBottomY}, {0, 0}, {1, 1}, {0.5f, 0.5f}};
  _sideChanger = _handWrapper->AddComponent<HandSideChanger>(side);

  TileHandPanel::Parts hand;
  hand.handChanger = _sideChanger;
  for (size_t i = 0; i < kHandCells; ++i) {
    hand.tileBackPlaces.push_back(&parts.At(SinglePath("HandWrapper/HandBack/CellBacks/CellBack") + std::to_string(i)));
    hand.tilePlaces.push_back(&parts.At(SinglePath("HandWrapper/HandPanel/Cells/Cell") + std::to_string(i)));
  }
  // The additional cell's button stands in the eighth cell until the level enables that cell.
  hand.additionalCellButton = &parts.Get<Button>(SinglePath("HandWrapper/HandPanel/Cells/AdditionalCell"));
  hand.handPanel = &parts.At(SinglePath("HandWrapper/HandPanel"));
  hand.handPanelBack = &parts.At(SinglePath("HandWrapper/HandBack"));
  hand.safeArea = &safe;
  hand.duration = 0.3f;
  hand.particleSystem = _burn.get();
  _hand = _handWrapper->AddComponent<TileHandPanel>(_d.tweens, hand);
}

void GameManager::BuildBoosters(Node& screen, Node& spare) {
  ScreenParts parts(screen, spare, _errors);
  // The bar in its place: switch, undo, hint and shuffle, each with its count, lock and video badges.
  _boosters = &parts.At(SinglePath("Boosters"));
  CanvasGroup* group = _boosters->GetComponent<CanvasGroup>();
  if (!group) group = _boosters->AddComponent<CanvasGroup>();
  auto view = [&](const char* name) {
    const std::string base = SinglePath("Boosters/") + name;
    BoosterView v;
    v.gameObject = &parts.At(base);
    v.button = &parts.Get<Button>(base);
    v.image = v.gameObject->GetComponent<Image>();
    if (v.image) v.activeColor = v.image->GetColor();
    v.mainBadge = &parts.Get<CanvasGroup>(base + "/MainBadge");
    v.countText = &parts.Get<Label>(base + "/MainBadge/Count");
    v.block = &parts.At(base + "/MainBadge/Block");
    v.adBadge = &parts.Get<CanvasGroup>(base + "/AdBadge");
    return v;
  };
  BoostersViewController::Parts bar;
  bar.back = view("Undo");
  bar.hint = view("Hint");
  bar.shuffle = view("Shuffle");
  bar.magnifier = view("Switch");
  bar.canvasGroup = group;
  bar.safeArea = &parts.At("SafeArea");
  bar.duration = 0.3f;
  // The scene's colours: each button keeps its own, a lesson lights it up.
  bar.tutorialColor = Color32{255, 241, 118, 255}.ToColor();
  BoosterHelpTweener::Parts help;
  const std::string helpPath = SinglePath("BoosterHelp");
  help.transform = &parts.At(helpPath);
  help.canvasGroup = &parts.Get<CanvasGroup>(helpPath);
  help.closeButton = &parts.Get<Button>(helpPath + "/Close");
  help.infoText = &parts.Get<Label>(helpPath + "/Info");
  help.iconImage = &parts.Get<Image>(helpPath + "/Icon");
  help.arrow = &parts.At(helpPath + "/Arrow");
  help.showDelay = 0.2f;
  bar.boosterHelpTweener = help.transform->AddComponent<BoosterHelpTweener>(_d.tweens, help);
  engine::RoutineHost* routines = &_d.services.routines;
  BoostersViewController::Deps deps{*this,   _d.tweens, _d.services.wallet, _d.services.tutorial, nullptr,
                                    _d.services.shopConfig, [routines] { return routines->Clock().Time(); }};
  _boosterBar = _boosters->AddComponent<BoostersViewController>(deps, bar);
  _status = &parts.Get<Label>(SinglePath("TutorialLabel"));
  if (_d.services.tutorial) {
    TutorialController::Deps lessons{*_d.services.tutorial, _d.tweens, _d.services.wallet, _boosterBar,
                                     &parts.Get<Label>(SinglePath("TutorialText")), 0.3f};
    _tutorialController = std::make_unique<TutorialController>(lessons);
  }
}

void GameManager::BuildCombo(Node& screen, Node& spare) {
  ScreenParts screenParts(screen, spare, _errors);
  Node* combo = &screenParts.At(SinglePath("Combo"));
  std::string error;
  _comboTemplate = _d.templates.Find("ComboPopup", _d.profile.IsTablet(), &error);
  StrikeView::Parts parts;
  if (_comboTemplate) {
    TemplateBuild build(&_d.sprites, _registry);
    if (Node* shown = InstantiateTemplate(*_comboTemplate, *combo, build, error)) {
      shown->SetActive(false);
      TemplateBinder bind(*shown, "ComboPopup");
      parts.secondsText = bind.Get<Label>("Text");
      parts.icon = bind.Get<Image>("Icon");
      Image* icon = parts.icon;
      const TemplateData* data = _comboTemplate;
      parts.animationTransform = [this, data, icon](Node& parent) -> Node* {
        std::string e;
        TemplateBuild b(&_d.sprites, _registry);
        Node* copy = InstantiateTemplate(*data, parent, b, e);
        if (!copy) DDebug::LogError("[Combo] " + e);
        if (copy && icon)
          if (Node* i = copy->Find("Icon")) i->SetActive(icon->GetNode().ActiveSelf());
        return copy;
      };
      parts.copyLabel = [](Node& copy) -> Label* {
        Node* t = copy.Find("Text");
        return t ? t->GetComponent<Label>() : nullptr;
      };
    }
  }
  if (!error.empty()) _errors += error + "\n";
  _strikeView = combo->AddComponent<StrikeView>(_d.tweens, parts);
}

void GameManager::Build() {
  Localization::RegisterTemplateComponents(_registry);  // the panels name their faces
  _root = _d.root ? _d.root : _d.ui.CreateRoot("Game");
  auto* cs = _root->AddComponent<CanvasScaler>();
  cs->SetReferenceResolution({1080, 1920});
  cs->SetMatchWidthOrHeight(0);
  auto* canvas = _root->AddComponent<Canvas>();
  canvas->ApplyScreen(_d.profile.WidthPixels, _d.profile.HeightPixels);
  _root->AddComponent<CanvasListener>();

  // The screen from the device's template: the background, the safe area clear of the status bar
  // and the gesture bar (it insets itself a frame after start), the top bar, the single-player
  // view and the two-player view's place. A part it lacks is made bare under a spare node.
  std::string error;
  Node* screen = InstantiateScreen(*_root, _d.templates, _registry, _d.sprites, _d.profile.IsTablet(), error);
  if (!screen) {
    _errors += error + "\n";
    screen = _root->CreateChild(ScreenTemplateName);
    screen->Stretch();
  }
  Node* spare = screen->CreateChild("Missing");
  spare->Stretch();
  ScreenParts parts(*screen, *spare, _errors);
  Node& safe = parts.At("SafeArea");
  // The level's panels fade together with the game view.
  _panelsGroupNode = &safe;
  _panelsGroup = safe.GetComponent<CanvasGroup>();
  if (!_panelsGroup) _panelsGroup = safe.AddComponent<CanvasGroup>();
  BuildHud(*screen, *spare);

  // The board between the hand and the booster bar; the side changer swaps it with the hand. The
  // holder follows the safe area's height; the board keeps its shape inside it and is scaled to
  // the height it gets.
  _holder = &parts.At(SinglePath("FieldHolder"));
  _fieldArea = &parts.At(SinglePath("FieldHolder/BoardArea/BoardFit/Field"));
  _renderer = _fieldArea->AddComponent<FieldRenderer>(_d.tweens, *_fieldArea);
  _scaler = _fieldArea->AddComponent<FieldScaler>(_d.tweens, *_renderer, *_fieldArea);  // the player's zoom
  _renderer->SetFieldScaler(_scaler);
  _renderer->SetLevelInteractions(this, this);
  _fieldAnimator = _holder->AddComponent<FieldViewAnimator>(_d.tweens, *_holder, 0.35f);

  BuildHand(*screen, *spare, safe);
  BuildBoosters(*screen, *spare);
  BuildCombo(*screen, *spare);
  _twoPlayersView = &parts.At("SafeArea/TwoPlayersView");
  BuildTwoPlayers(*screen, *spare, safe);
  if (spare->ChildCount() == 0) spare->Destroy();

  // The tile pool: the scene's, else a template and copies of its own, inactive under their node.
  _cellItems = _d.cellItems;
  if (!_cellItems) {
    Node* poolRoot = _root->CreateChild("CellPool");
    _template = CellItemGo::Build(*poolRoot, _d.pack.BackgroundView());
    _template->GetNode().SetActive(false);
    _pool = std::make_unique<MonoPoolableItem<CellItemGo>::Pool>(*_template);
    _cellItems = _pool.get();
  }

  GameViewAnimator::Parts view;
  view.canvas = canvas;
  view.homeButton = _homeButton->NodePtr();
  view.topButtonPosX = _homeButton->GetNode().AnchoredPosition().x;
  _gameView = _root->AddComponent<GameViewAnimator>(_d.tweens, *this, view);
}
std::string GameManager::FreeTilesReport() const {
  static const char* names[] = {"idle", "opening", "playing", "lost", "won"};
  std::string out = std::string("state ") + names[static_cast<int>(_state)] + " level " +
                    std::to_string(_levelInfo.Level) + " hand " + std::to_string(_hand->TileCount()) + " stars " +
                    std::to_string(_levelInfo.StarsCount) + " locks " + std::to_string(ScreenLocks()) +
                    " triples " + std::to_string(_triples) + " combos " + std::to_string(_combos) +
                    " screen " + std::to_string(_d.ui.ScreenWidth()) + " " +
                    std::to_string(_d.ui.ScreenHeight()) + "\n";
  const float h = static_cast<float>(_d.ui.ScreenHeight());
  auto centre = [h](const Node& n) {
    Vector2 c[4];
    n.GetWorldCorners(c);
    const Vector2 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    return std::to_string(static_cast<int>(mid.x)) + " " + std::to_string(static_cast<int>(h - mid.y));
  };
  for (CellItem* v : _hand->CellItems()) out += "hand " + std::to_string(v->Cell->Id) + "\n";
  if (_renderer)
    for (CellItem* v : _renderer->CellItems())
      if ((v->Cell->space == Cell::Space::Field || v->Cell->space == Cell::Space::ReturnedToField) && !v->Blocked &&
          v->Collider)
        out += "tile " + std::to_string(v->Cell->Id) + " " + centre(v->Collider->GetNode()) + "\n";
  for (const char* b : {"Undo", "Hint", "Shuffle", "Switch"})
    if (Button* button = BoosterButton(b))
      out += std::string("button ") + b + " " + centre(button->GetNode()) + "\n";
  if (Button* p = PanelButton()) out += "panel " + centre(p->GetNode()) + "\n";
  return out;
}

void GameManager::SetStatus(const std::string& text) {
  if (_status) _status->SetText(text);
}

std::vector<char32_t> GameManager::AtlasCodePoints(const ScriptableCellPack& pack) {
  std::vector<char32_t> codePoints = pack.AllCodePoints();
  // Undo, hint, shuffle, switch, star, plus, home, settings, the video mark; and the shop's icons,
  // as the booster windows open the shop over the level.
  // the lock of a booster not yet unlocked; the two-player screen's and windows' own: people, a
  // question mark, a trophy, a handshake, the how-to-play window's pointing hand.
  for (char32_t c : {0x21A9, 0x1F4A1, 0x1F500, 0x1F3A8, 0x2B50, 0x2795, 0x1F3E0, 0x2699, 0x25B6, 0x1F512, 0x1F465,
                     0x2753, 0x1F3C6, 0x1F91D, 0x1F446})
    codePoints.push_back(c);
  // The win window's mini-game row: lottery, memo, slot, wheel.
  for (char32_t c : {0x1F3AB, 0x1F9E0, 0x1F3B0, 0x1F3A1})
    codePoints.push_back(c);
  for (char32_t c : ShopConfig::AtlasCodePoints()) codePoints.push_back(c);
  // The game-over and pause windows: the full hand, restart, pause.
  for (char32_t c : {0x1F590, 0x1F504, 0x23F8}) codePoints.push_back(c);
  return codePoints;
}
