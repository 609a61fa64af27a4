#include "level/game/GameManager.h"

#include <algorithm>
#include <cmath>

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
#include "level/game/LevelResultWindows.h"
#include "progression/controllers/MainProgressController.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "puzzle/levels/LoadProgressFieldGenerator.h"
#include "puzzle/levels/RandomFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"
#include "remote/config/RemoteConfigManager.h"
#include "shell/flow/ScreenManager.h"
#include "shell/layout/SafeArea.h"
#include "shell/screen/RectScalerByParent.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"

using namespace engine;

namespace {

constexpr float kBoardWidth = 1440;
constexpr float kBoardHeight = 1560;
constexpr int kHandCells = 8;
constexpr float kHudHeight = 150;
constexpr float kHandHeight = 190;
constexpr float kBottomBar = 300;  // booster bar and status line

Color Hex(const char* text) {
  Color c;
  ParseMarkupColor(text, c);
  return c;
}

Node* Anchored(Node& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position,
               Vector2 size) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors(anchor, anchor);
  n->SetPivot(pivot);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(position);
  return n;
}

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
struct NoBanner final : Ads::IBannerSwitch {
  void SetBannerActive(bool) override {}
  void SetWindowsHidden(bool) override {}
};

constexpr float kHomeButtonX = 70;
constexpr char32_t kHomeIcon = 0x1F3E0;
constexpr float kSettingsButtonX = 195;
constexpr char32_t kSettingsIcon = 0x2699;

}  // namespace

// The window layer of a controller that plays without the scene's window manager.
struct GameManager::OwnWindows {
  NoBanner banner;
  Windows::DiContainer container;
  WindowLayer layer;
};

GameManager::GameManager(Deps deps, uint64_t seed)
    : _d(std::move(deps)), _seeds(seed ? seed : std::random_device{}()), _hintSearch(_d.hintWorker) {
  _asyncSaver = std::make_unique<AsyncCaller>(true, _d.services.routines, _d.services.pool);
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
  // The level starts hidden, its panels with it.
  _gameView->HideFast();
  _subscriptions += _d.signals.Subscribe<Signals::TouchManagerPause>([this] { Pause(); });
  _subscriptions += _d.signals.Subscribe<Signals::TouchManagerUnpause>([this] { Unpause(); });
  // Triples and wallet changes refresh the booster bar while a level runs.
  _subscriptions += _hand->OnCellsCollected.Subscribe([this] {
    if (_rules && _state == State::Playing) SetActiveInteractions(BoostersFree());
  });
  DDebug::Log("[deep_check] check log");
}

GameManager::~GameManager() {
  _startRoutine.Stop();
  _magnifierRoutine.Stop();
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
  LevelResultWindow::RegisterTemplateComponents(registry, tweens);
}

void GameManager::BuildOwnWindows() {
  if (!_d.backButton) {
    if (!_ownBackButton) _ownBackButton = std::make_unique<BackButton>();
    _d.backButton = _ownBackButton.get();
  }
  _ownWindows = std::make_unique<OwnWindows>();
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

Node* GameManager::Round(Node& parent, const char* name, char32_t icon, Vector2 position, float size,
                          const char* colour, const char* caption) {
  Node* b = Anchored(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {size, size});
  b->AddComponent<Image>(_d.sprites.Find("knob"), Hex(colour));
  b->AddComponent<Button>();
  Node* i = Anchored(*b, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 3}, {size * 0.56f, size * 0.56f});
  i->AddComponent<Image>(_d.sprites.Find(EmojiSpriteName(icon)))->SetPreserveAspect(true);
  i->GetComponent<Image>()->SetRaycastTarget(false);
  if (caption) {
    Node* c = Anchored(*b, "Caption", {0.5f, 0}, {0.5f, 1}, {0, -4}, {size + 60, 44});
    Label* l = c->AddComponent<Label>(caption, 30, Color::White());
    l->SetAlignment(TextAnchor::MiddleCenter);
    l->SetWrap(false);
    l->SetBold(true);
    l->SetRaycastTarget(false);
  }
  return b;
}

void GameManager::BuildHud(Node& safe) {
  Node* hud = safe.CreateChild("Hud");
  hud->SetAnchors({0, 1}, {1, 1});
  hud->SetPivot({0.5f, 1});
  hud->SetSizeDelta({0, kHudHeight});
  {
    // Anchored to the bar's left; the game view slides it in and out.
    Node* home = Round(*hud, "Home", kHomeIcon, {kHomeButtonX, 0}, 112, "#FFFFFF", nullptr);
    home->SetAnchors({0, 0.5f}, {0, 0.5f});
    home->SetAnchoredPosition({kHomeButtonX, 0});
    _homeButton = home->GetComponent<Button>();
    _subscriptions += _homeButton->OnClick.Subscribe([this] { GoHome(false); });
  }
  if (_d.settings) {
    Node* gear = Round(*hud, "Settings", kSettingsIcon, {kSettingsButtonX, 0}, 112, "#FFFFFF", nullptr);
    gear->SetAnchors({0, 0.5f}, {0, 0.5f});
    gear->SetAnchoredPosition({kSettingsButtonX, 0});
    _settingsButton = gear->GetComponent<Button>();
    _subscriptions += _settingsButton->OnClick.Subscribe([this] {
      if (_d.settings) _d.settings();
    });
  }
  // The level's title plate, narrower when the gear sits beside the home button.
  const float titleWidth = _d.settings ? 340.0f : 460.0f;
  Node* pill = Anchored(*hud, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {_d.settings ? -105.0f : -165.0f, 0},
                        {titleWidth, 112});
  _levelTitle = pill;
  pill->AddComponent<Image>(_d.sprites.Find("pill"), Color(0.12f, 0.14f, 0.36f, 0.40f))
      ->SetType(Image::Type::Sliced);
  Node* t = pill->CreateChild("Text");
  t->Stretch();
  _title = t->AddComponent<Label>("Level 1", 36, Color::White());
  _title->SetAlignment(TextAnchor::MiddleCenter);
  _title->SetWrap(false);
  t->AddComponent<Localization::FontSwitcher>(Localization::FontType::Heavy);
  // A replayed level's best stars, under the title in the same plate.
  Node* best = Anchored(*pill, "Best", {0.5f, 0}, {0.5f, 0}, {0, 8}, {titleWidth, 40});
  _best = best->AddComponent<Label>("", 30, Hex("#FFD54F"));
  _best->SetAlignment(TextAnchor::MiddleCenter);
  _best->SetBold(true);
  _best->SetWrap(false);
  _best->SetShadow(Color(0.05f, 0.05f, 0.25f, 0.35f), {0, -2});
  best->SetActive(false);
  // The layout id, small, under the plate.
  Node* id = Anchored(*hud, "LevelID", {0.5f, 0}, {0.5f, 1}, {-165, 4}, {460, 30});
  _levelIdLabel = id->AddComponent<Label>("", 22, Color(1, 1, 1, 0.55f));
  _levelIdLabel->SetAlignment(TextAnchor::MiddleCenter);
  _levelIdLabel->SetWrap(false);
  _levelIdLabel->SetRaycastTarget(false);
  // The star panels of the three star modes share the right of the bar; one shows per level.
  StarsHud::Places places;
  // Their plate scales in once the title plate has shown a while.
  _timeline = Anchored(*hud, "Timeline", {1, 0.5f}, {1, 0.5f}, {-10, 0}, {470, kHudHeight});
  places.counter = Anchored(*_timeline, "StarsCounterPlace", {1, 0.5f}, {1, 0.5f}, {0, 0}, {470, kHudHeight});
  places.timer = Anchored(*_timeline, "StarsTimerPlace", {1, 0.5f}, {1, 0.5f}, {0, 0}, {470, kHudHeight});
  places.timeLine = Anchored(*_timeline, "TimeLinePlace", {1, 0.5f}, {1, 0.5f}, {0, 0}, {470, kHudHeight});
  places.pool = Anchored(*_root, "StarPool", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  std::string error;
  _starsHud = StarsHud::Build(places, _d.tweens, _d.templates, _d.sprites, _d.profile.IsTablet(), &error);
  if (!_starsHud) {
    _errors += error + "\n";
    return;
  }
  _levelStars = std::make_unique<LevelStars>(*_starsHud, _d.tweens);
}

void GameManager::BuildHand(Node& safe) {
  _handWrapper =
      Anchored(safe, "HandWrapper", {0.5f, 1}, {0.5f, 1}, {0, -(kHudHeight + 10)}, {1040, kHandHeight});
  Node* glow = Anchored(*_handWrapper, "Burn", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1180, 330});
  Image* glowImage = glow->AddComponent<Image>(_d.sprites.Find("glow"), Color(1.0f, 0.55f, 0.15f, 0));
  glowImage->SetRaycastTarget(false);
  _burn = std::make_unique<GlowBurn>(_d.tweens, *glowImage);
  Node* back = _handWrapper->CreateChild("HandBack");
  back->Stretch();
  back->AddComponent<Image>(_d.sprites.Find("card"), Color(0.14f, 0.17f, 0.40f, 0.55f))
      ->SetType(Image::Type::Sliced);
  Node* panel = _handWrapper->CreateChild("HandPanel");
  panel->Stretch();
  const CellBackgroundView& style = _d.pack.BackgroundView();
  const float step = style.TileSize.x + 10;
  const float scale = 1000.0f / (step * kHandCells);
  Node* backs =
      Anchored(*back, "CellBacks", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {step * kHandCells, style.TileSize.y});
  backs->SetLocalScale({scale, scale, 1});
  Node* cells =
      Anchored(*panel, "Cells", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {step * kHandCells, style.TileSize.y});
  cells->SetLocalScale({scale, scale, 1});
  const float fieldTopY = (kBottomBar - (kHudHeight + kHandHeight + 20)) / 2;
  const float fieldBottomY = (kBottomBar - 20 + kHandHeight + 10 - (kHudHeight + 10)) / 2;
  HandSideChanger::Parts side;
  side.handPanelWrapper = _handWrapper;
  side.handTopSide = {{0, -(kHudHeight + 10)}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
  side.handBottomSide = {{0, kBottomBar - 20}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
  side.field = _holder;
  side.fieldTopSide = {{0, fieldTopY}, {0, 0}, {1, 1}, {0.5f, 0.5f}};
  side.fieldBottomSide = {{0, fieldBottomY}, {0, 0}, {1, 1}, {0.5f, 0.5f}};
  _sideChanger = _handWrapper->AddComponent<HandSideChanger>(side);

  TileHandPanel::Parts parts;
  parts.handChanger = _sideChanger;
  for (int i = 0; i < kHandCells; ++i) {
    const Vector2 at{(static_cast<float>(i) - 3.5f) * step, 0};
    Node* slot = Anchored(*backs, "CellBack", {0.5f, 0.5f}, {0.5f, 0.5f}, at, style.TileSize - Vector2{8, 8});
    slot->AddComponent<Image>(_d.sprites.Find("rounded"), Color(1, 1, 1, 0.13f))
        ->SetType(Image::Type::Sliced);
    parts.tileBackPlaces.push_back(slot);
    parts.tilePlaces.push_back(Anchored(*cells, "Cell", {0.5f, 0.5f}, {0.5f, 0.5f}, at, style.TileSize));
  }
  // The additional cell's button stands in the eighth cell until the level enables that cell.
  Node* extra =
      Round(*cells, "AdditionalCell", 0x2795, {3.5f * step, 0}, style.TileSize.x * 0.8f, "#FFFFFF", nullptr);
  parts.additionalCellButton = extra->GetComponent<Button>();
  parts.handPanel = panel;
  parts.handPanelBack = back;
  parts.safeArea = &safe;
  parts.duration = 0.3f;
  parts.particleSystem = _burn.get();
  _hand = _handWrapper->AddComponent<TileHandPanel>(_d.tweens, parts);
}

void GameManager::BuildBoosters(Node& safe) {
  _boosters = Anchored(safe, "Boosters", {0.5f, 0}, {0.5f, 0}, {0, 70}, {1000, 170});
  _boosters->AddComponent<CanvasGroup>();
  struct B {
    const char* name;
    char32_t icon;
    float x;
    const char* colour;
    void (GameManager::*act)();
  };
  const B list[] = {{"Undo", 0x21A9, -375, "#FFB74D", &GameManager::Undo},
                    {"Hint", 0x1F4A1, -125, "#64B5F6", &GameManager::Hint},
                    {"Shuffle", 0x1F500, 125, "#81C784", &GameManager::Shuffle},
                    {"Switch", 0x1F3A8, 375, "#BA68C8", &GameManager::Switch}};
  for (const B& b : list) {
    Node* n = Round(*_boosters, b.name, b.icon, {b.x, 10}, 140, b.colour, b.name);
    auto act = b.act;
    _subscriptions += n->GetComponent<Button>()->OnClick.Subscribe([this, act] { (this->*act)(); });
  }
  Node* status = Anchored(safe, "Status", {0.5f, 0}, {0.5f, 0}, {0, 250}, {1000, 50});
  _status = status->AddComponent<Label>("", 34, Color(1, 1, 1, 0.95f));
  _status->SetAlignment(TextAnchor::MiddleCenter);
  _status->SetWrap(false);
  _status->SetBold(true);
  _status->SetShadow(Color(0.05f, 0.05f, 0.25f, 0.35f), {0, -2});
}

void GameManager::BuildCombo(Node& safe) {
  Node* combo = Anchored(safe, "Combo", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {420, 130});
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
  _root = _d.ui.CreateRoot("Game");
  auto* cs = _root->AddComponent<CanvasScaler>();
  cs->SetReferenceResolution({1080, 1920});
  cs->SetMatchWidthOrHeight(0);
  auto* canvas = _root->AddComponent<Canvas>();
  canvas->ApplyScreen(_d.profile.WidthPixels, _d.profile.HeightPixels);
  _root->AddComponent<CanvasListener>();

  // The background and the strip clear of the status bar and the gesture bar come from the
  // screen's template: its safe area insets itself by the screen's offsets a frame after start.
  std::string error;
  Node* safe = nullptr;
  if (const TemplateData* data = _d.templates.Find("LevelScreen", _d.profile.IsTablet(), &error)) {
    TemplateBuild build(&_d.sprites, _registry);
    if (Node* screen = InstantiateTemplate(*data, *_root, build, error)) {
      TemplateBinder bind(*screen, "LevelScreen");
      safe = bind.Child("SafeArea");
      if (!bind.Ok()) error = bind.Error();
    }
  }
  if (!safe) {
    _errors += error + "\n";
    safe = _root->CreateChild("SafeArea");
    safe->Stretch();
  }
  // The level's panels fade together with the game view.
  _panelsGroupNode = safe;
  _panelsGroup = safe->AddComponent<CanvasGroup>();
  BuildHud(*safe);

  // The board between the hand and the booster bar; the side changer swaps it with the hand. The
  // holder follows the safe area's height; the board keeps its shape inside it and is scaled to
  // the height it gets.
  _holder = safe->CreateChild("FieldHolder");
  _holder->Stretch();
  _holder->SetSizeDelta({0, -(kHudHeight + kHandHeight + kBottomBar + 30)});
  Node* boardArea = _holder->CreateChild("BoardArea");
  auto* fitter = boardArea->AddComponent<AspectRatioFitter>();
  fitter->SetAspectRatio(kBoardWidth / kBoardHeight);
  fitter->SetMode(AspectRatioFitter::Mode::FitInParent);
  Node* fitNode =
      Anchored(*boardArea, "BoardFit", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kBoardWidth, kBoardHeight});
  boardArea->AddComponent<RectScalerByParent>()->SetTarget(fitNode);
  _fieldArea = fitNode->CreateChild("Field");
  _fieldArea->Stretch();
  _renderer = _fieldArea->AddComponent<FieldRenderer>(_d.tweens, *_fieldArea);
  _scaler = _fieldArea->AddComponent<FieldScaler>(_d.tweens, *_renderer, *_fieldArea);  // the player's zoom
  _renderer->SetFieldScaler(_scaler);
  _renderer->SetLevelInteractions(this, this);
  _fieldAnimator = _holder->AddComponent<FieldViewAnimator>(_d.tweens, *_holder, 0.35f);

  BuildHand(*safe);
  BuildBoosters(*safe);
  BuildCombo(*safe);

  // The tile pool: the template and its copies wait, inactive, under their own node.
  Node* poolRoot = _root->CreateChild("CellPool");
  _template = CellItemGo::Build(*poolRoot, _d.pack.BackgroundView());
  _template->GetNode().SetActive(false);
  _pool = std::make_unique<MonoPoolableItem<CellItemGo>::Pool>(*_template);

  GameViewAnimator::Parts view;
  view.canvas = canvas;
  view.homeButton = _homeButton ? _homeButton->NodePtr() : nullptr;
  view.topButtonPosX = kHomeButtonX;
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
      if (v->Cell->space == Cell::Space::Field && !v->Blocked && v->Collider)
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
  // Undo, hint, shuffle, switch, star, plus, home.
  for (char32_t c : {0x21A9, 0x1F4A1, 0x1F500, 0x1F3A8, 0x2B50, 0x2795, 0x1F3E0, 0x2699}) codePoints.push_back(c);
  return codePoints;
}
