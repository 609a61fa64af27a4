/*
 * Builds the playing screen out of nodes and templates once, then runs level after level on it.
 * StartLevel clears the previous level, loads a board and wires a fresh set of rules. When the
 * opening animation ends, OnGameActive lets touches in and Frame drives the clocks. Events of the
 * rules lead to saves, hint searches and finally to OnCompleted or OnFailed, whose result window
 * starts the next level. Delayed callbacks hold a handle of the level's lifetime and do nothing
 * once DisposeLevel has replaced it. The pause counts are shared by the level, its animations and
 * the windows.
 */
#include "level/standin/LevelStandIn.h"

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
#include "level/standin/StandInWindows.h"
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

// The board's own size, from which Build takes both the aspect ratio and the size of the node that
// is scaled into the free space. Changing one number changes the shape of the board, not just its
// size.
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

// Both anchors are the same point, so the size delta is the node's real size, and the position is
// the distance from that point to the pivot. A node with anchor and pivot {0.5, 0} at {0, 70}
// therefore stands centred, with its lower edge 70 units above the parent's.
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
  // The glow starts switched off, and SetStartColor does not fade it in until SetActive has
  // switched it on.
  GlowBurn(TweenManager& tweens, Image& glow) : _tweens(tweens), _glow(glow) {
    _glow.GetNode().SetActive(false);
  }
  void SetActive(bool active) override { _glow.GetNode().SetActive(active); }
  bool IsActive() const override { return _glow.GetNode().ActiveSelf(); }
  // The glow's strength is nine times the alpha of the start colour, capped at 1: the initial 0.05
  // gives 0.45, and from about 0.111 upwards the glow is full. Red, green and blue of the start
  // colour are stored but not applied to the image.
  void Play() override { Fade(std::min(1.0f, _color.a * 9)); }
  // Fades out but leaves the node switched on, so IsActive stays true until SetActive(false).
  void StopEmitting() override { Fade(0); }
  void ClearParticles() override { _glow.SetColor(_glow.GetColor().WithAlpha(0)); }
  Color StartColor() const override { return _color; }
  void SetStartColor(Color color) override {
    _color = color;
    if (_glow.GetNode().ActiveSelf()) Fade(std::min(1.0f, _color.a * 9));
  }

 private:
  void Fade(float alpha) {
    // The previous fade ends before a new one starts, so two tweens do not write the same alpha.
    // The new one sets out from the alpha the image has now, which keeps quick combo changes
    // smooth.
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

// A stand-in without the scene's windows nowhere shows a banner.
struct NoBanner final : Ads::IBannerSwitch {
  void SetBannerActive(bool) override {}
  void SetWindowsHidden(bool) override {}
};

constexpr float kHomeButtonX = 70;
constexpr char32_t kHomeIcon = 0x1F3E0;
constexpr float kSettingsButtonX = 195;
constexpr char32_t kSettingsIcon = 0x2699;

}  // namespace

// The window layer of a stand-in that plays without the scene's window manager.
struct LevelStandIn::OwnWindows {
  // The windows manager is given the banner and the container from here, so this struct has to
  // outlive it. The destructor of LevelStandIn destroys the layer's root before the members are
  // released.
  NoBanner banner;
  Windows::DiContainer container;
  WindowLayer layer;
};

// A seed of 0 asks for a random one; another value makes the seeds drawn for dealing repeatable.
// The screen has to exist before BuildOwnWindows dereferences it, and the template components have
// to be registered before Build instantiates templates.
LevelStandIn::LevelStandIn(Deps deps, uint64_t seed)
    : _d(std::move(deps)), _seeds(seed ? seed : std::random_device{}()), _hintSearch(_d.hintWorker) {
  // Without saving there is no saver and later no progress controller either, so code that uses
  // them checks one of the two conditions first.
  if (_d.saving) _asyncSaver = std::make_unique<AsyncCaller>(true, _d.saving->routines, _d.saving->pool);
  if (!_d.screen) {
    _ownBackButton = std::make_unique<BackButton>();
    _ownScreen = std::make_unique<GlobalSettings::Screen>(*_ownBackButton);
    _ownScreen->SetEventSystem(&_d.events);
    _d.screen = _ownScreen.get();
  }
  RegisterTemplateComponents(_registry, _d.tweens);
  Build();
  if (!_d.windows) BuildOwnWindows();
  _subscriptions += _d.signals.Subscribe<Signals::TouchManagerPause>([this] { Pause(); });
  _subscriptions += _d.signals.Subscribe<Signals::TouchManagerUnpause>([this] { Unpause(); });
}

// The level goes first, while the renderer and the hand it clears still exist as components under
// the root. The progress controller was built on the saver, and the subscriptions call into this
// object, so both go before the nodes are destroyed.
LevelStandIn::~LevelStandIn() {
  DisposeLevel();
  _progressContoller.reset();
  _subscriptions.Clear();
  if (_root) _root->Destroy();
  if (_ownWindows) _ownWindows->layer.root->Destroy();
}

void LevelStandIn::RegisterTemplateComponents(ComponentRegistry& registry, TweenManager& tweens) {
  ShellTemplates::Register(registry, tweens);
  StandInResultWindow::RegisterTemplateComponents(registry, tweens);
}

void LevelStandIn::BuildOwnWindows() {
  if (!_d.backButton) {
    // The constructor may already have made a back button for its own screen; the windows then
    // share it. A new one is needed when a screen was passed in without a back button.
    if (!_ownBackButton) _ownBackButton = std::make_unique<BackButton>();
    _d.backButton = _ownBackButton.get();
  }
  _ownWindows = std::make_unique<OwnWindows>();
  _ownWindows->layer = BuildWindowLayer(*_d.ui.CreateRoot("Windows"), &_d.sprites, _d.profile.WidthPixels,
                                        _d.profile.HeightPixels);
  // The answer is copied into the callback, so it stays the same for the life of the windows
  // manager.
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

// Makes a round button with its icon at 56 percent of the size, about 63 units for a button of
// 112. Icon and caption take no raycasts, so a press on them reaches the button beneath. The
// caption hangs below the lower edge, and a null caption leaves it out.
Node* LevelStandIn::Round(Node& parent, const char* name, char32_t icon, Vector2 position, float size,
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

void LevelStandIn::BuildHud(Node& safe) {
  Node* hud = safe.CreateChild("Hud");
  hud->SetAnchors({0, 1}, {1, 1});
  hud->SetPivot({0.5f, 1});
  hud->SetSizeDelta({0, kHudHeight});
  // The button exists only if there is somewhere to go, so _homeButton may stay null, and Build
  // passes that on to the game view.
  if (_d.home) {
    // Anchored to the bar's left; the game view slides it in and out.
    Node* home = Round(*hud, "Home", kHomeIcon, {kHomeButtonX, 0}, 112, "#FFFFFF", nullptr);
    // Round anchors to the centre, so after the anchors move to the left edge the position is
    // given again, now as 70 units from that edge.
    home->SetAnchors({0, 0.5f}, {0, 0.5f});
    home->SetAnchoredPosition({kHomeButtonX, 0});
    _homeButton = home->GetComponent<Button>();
    _subscriptions += _homeButton->OnClick.Subscribe([this] {
      if (_d.home) _d.home();
    });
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
  // Both forms of the plate end at the same place on the right. On a bar 1080 units wide, the
  // plate beside the gear runs from 265 to 605 and clears the gear, which ends at 251. Without the
  // gear it runs from 145 to 605, past the home button's end at 126.
  Node* pill = Anchored(*hud, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {_d.settings ? -105.0f : -165.0f, 0},
                        {titleWidth, 112});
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
  // The star panels of the three star modes share the right of the bar; one shows per level.
  StarsHud::Places places;
  places.counter = Anchored(*hud, "StarsCounterPlace", {1, 0.5f}, {1, 0.5f}, {-10, 0}, {470, kHudHeight});
  places.timer = Anchored(*hud, "StarsTimerPlace", {1, 0.5f}, {1, 0.5f}, {-10, 0}, {470, kHudHeight});
  places.timeLine = Anchored(*hud, "TimeLinePlace", {1, 0.5f}, {1, 0.5f}, {-10, 0}, {470, kHudHeight});
  places.pool = Anchored(*_root, "StarPool", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
  std::string error;
  _starsHud = StarsHud::Build(places, _d.tweens, _d.templates, _d.sprites, _d.profile.IsTablet(), &error);
  // A failed build is noted in _errors and leaves _levelStars null. Its users check for that, so
  // levels still play, with a multiplier of 1 and no star clock.
  if (!_starsHud) {
    _errors += error + "\n";
    return;
  }
  _levelStars = std::make_unique<LevelStars>(*_starsHud, _d.tweens);
}

// The hand has two layers of equal geometry, the slot backs and the tile places above them, both
// inside a wrapper that the side changer moves between the top and the bottom. The field holder is
// moved by the same component, so it has to be created before this runs.
void LevelStandIn::BuildHand(Node& safe) {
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
  // Squeezes eight steps into 1000 units whatever the pack's tile size is. A tile 190 wide gives a
  // step of 200, a row of 1600 and a scale of 0.625. Both layers take this scale, otherwise the
  // tiles would drift off their backs.
  const float scale = 1000.0f / (step * kHandCells);
  Node* backs =
      Anchored(*back, "CellBacks", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {step * kHandCells, style.TileSize.y});
  backs->SetLocalScale({scale, scale, 1});
  Node* cells =
      Anchored(*panel, "Cells", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {step * kHandCells, style.TileSize.y});
  cells->SetLocalScale({scale, scale, 1});
  // The holder is centred, so its offset is half the difference between the space taken below and
  // above. With the hand on top that is (300 - 360) / 2 = -30, and with the hand at the bottom
  // (480 - 160) / 2 = 160. These sums and the holder's height in Build use the same constants and
  // must change together.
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
    // Centres the row: slot 0 lies at -3.5 steps and slot 7 at 3.5, the same place as the
    // additional cell's button below. The 3.5 belongs to eight cells and has to follow kHandCells.
    // Back and tile place are added in the same round, so equal indexes mean the same slot.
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

void LevelStandIn::BuildBoosters(Node& safe) {
  _boosters = Anchored(safe, "Boosters", {0.5f, 0}, {0.5f, 0}, {0, 70}, {1000, 170});
  _boosters->AddComponent<CanvasGroup>();
  struct B {
    const char* name;
    char32_t icon;
    float x;
    const char* colour;
    void (LevelStandIn::*act)();
  };
  // The name serves as node name and caption, and BoosterButton and FreeTilesReport look the
  // buttons up by it, so a renamed entry has to be renamed there too.
  const B list[] = {{"Undo", 0x21A9, -375, "#FFB74D", &LevelStandIn::Undo},
                    {"Hint", 0x1F4A1, -125, "#64B5F6", &LevelStandIn::Hint},
                    {"Shuffle", 0x1F500, 125, "#81C784", &LevelStandIn::Shuffle},
                    {"Switch", 0x1F3A8, 375, "#BA68C8", &LevelStandIn::Switch}};
  for (const B& b : list) {
    Node* n = Round(*_boosters, b.name, b.icon, {b.x, 10}, 140, b.colour, b.name);
    // The method pointer is copied because the table is a local of this function and is gone by
    // the time of a click.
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

// Sets up the combo popup from its template. If that fails the error is noted and the strike view
// is still added, with empty parts, because StartLevel initialises it without a check.
void LevelStandIn::BuildCombo(Node& safe) {
  Node* combo = Anchored(safe, "Combo", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {420, 130});
  std::string error;
  _comboTemplate = _d.templates.Find("ComboPopup", _d.profile.IsTablet(), &error);
  StrikeView::Parts parts;
  if (_comboTemplate) {
    TemplateBuild build(&_d.sprites, _registry);
    if (Node* shown = InstantiateTemplate(*_comboTemplate, *combo, build, error)) {
      // This first instance stays hidden. It holds the text and icon handed to the strike view,
      // while the popups that appear are made by the callback below.
      shown->SetActive(false);
      TemplateBinder bind(*shown, "ComboPopup");
      parts.secondsText = bind.Get<Label>("Text");
      parts.icon = bind.Get<Image>("Icon");
      Image* icon = parts.icon;
      const TemplateData* data = _comboTemplate;
      // Makes a new instance for an animation under the given parent and takes over whether the
      // hidden instance shows its icon. A failure is logged and gives null.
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

// The order of the steps matters. The HUD puts its star pool under the root and creates the home
// button that the game view receives at the end. The field holder comes before the hand, whose
// side changer moves it, and the renderer before the scaler that works on it.
void LevelStandIn::Build() {
  Localization::RegisterTemplateComponents(_registry);  // the panels name their faces
  _root = _d.ui.CreateRoot("Game");
  auto* cs = _root->AddComponent<CanvasScaler>();
  cs->SetReferenceResolution({1080, 1920});
  // Matching by width makes the canvas 1080 units across on any screen, while its height follows
  // the screen's shape. A screen of 1440 by 2960 pixels gets a scale of 1.333 and a height of 2220
  // units.
  cs->SetMatchWidthOrHeight(0);
  auto* canvas = _root->AddComponent<Canvas>();
  canvas->ApplyScreen(_d.profile.WidthPixels, _d.profile.HeightPixels);
  _root->AddComponent<CanvasListener>();

  // The background and the strip clear of the status bar and the gesture bar come from the
  // screen's template: its safe area insets itself by the screen's offsets a frame after start.
  std::string error;
  Node* safe = nullptr;
  if (const TemplateData* data = _d.templates.Find("StandInLevelScreen", _d.profile.IsTablet(), &error)) {
    TemplateBuild build(&_d.sprites, _registry);
    if (Node* screen = InstantiateTemplate(*data, *_root, build, error)) {
      TemplateBinder bind(*screen, "StandInLevelScreen");
      safe = bind.Child("SafeArea");
      if (!bind.Ok()) error = bind.Error();
    }
  }
  // Without a usable template a plain node over the whole root takes the place of the safe area,
  // so that the panels below still have a parent. The reason is kept in _errors.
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
  // Takes 670 units off the height for the bar, the hand, the boosters and the gaps between them.
  // A strip of 1920 units leaves 1250 for the board.
  _holder->SetSizeDelta({0, -(kHudHeight + kHandHeight + kBottomBar + 30)});
  Node* boardArea = _holder->CreateChild("BoardArea");
  auto* fitter = boardArea->AddComponent<AspectRatioFitter>();
  // In a holder of 1080 by 1250 the width is the tighter side, so the area becomes 1080 by 1170,
  // three quarters of the fit node's 1440 by 1560.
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

// Whatever a disposed level still held is let go (not the holds of transitions and windows); only
// open windows keep pausing.
void LevelStandIn::ReleaseLevelHolds() {
  // Gives back the level's own share of the holds. With three holds, one of them from a window,
  // the screen is released twice and one hold remains. Window holds are left out because Pause
  // does not lock the screen, so there is nothing to release for them.
  for (int i = _windowPauses; i < _pauseCount; ++i) _d.screen->EnableInteractions();
  _pauseCount = _windowPauses;
}

void LevelStandIn::DisposeLevel() {
  // A new lifetime makes the handles of the old level expire, so its pending tweens, searches and
  // window callbacks do nothing when they fire. This comes first, before the objects those
  // callbacks would use are cleared. The null checks allow the call when no level has started yet.
  _levelLife = std::make_unique<Lifetime>();
  _hintSearch.Forget();
  _levelSubscriptions.Clear();
  _touch.reset();
  if (_renderer) _renderer->DisposeField();
  if (_hand) _hand->ClearPanel();
  if (_rules) _rules->Dispose();
  _rules.reset();
  _inHand.clear();
}

// Starts a level over whatever is running and returns false if the screen was not built or no
// board could be had. By then the previous level is already gone. The new level is not playable on
// return: touches begin with OnGameActive.
bool LevelStandIn::StartLevel(int index, bool newGame) {
  if (!_renderer || !_hand) return false;
  ClosePanel();
  DisposeLevel();
  // With saving, a negative index becomes 0 and there is no upper limit here. Without it, the
  // index wraps around the built-in layouts in both directions: with ten of them, 12 becomes 2 and
  // -1 becomes 9.
  _levelIndex = _d.saving ? std::max(0, index) : ((index % BuiltInLevels) + BuiltInLevels) % BuiltInLevels;
  _state = State::Idle;
  _gameOverNow = false;
  _levelCompleted = false;
  _firstPick = false;
  _boosterRunning = 0;
  _picks = _triples = _combos = 0;
  // Comes after DisposeLevel, which has expired the callbacks that would have given these holds
  // back.
  ReleaseLevelHolds();
  SetActiveInteractions(false);
  if (_panelsGroup) _panelsGroup->SetAlpha(1);
  ScreenManager::CurrentScreen = ScreenManager::ScreenType::Game;

  _levelInfo = GameLevelInfo{};
  _levelInfo.Level = _levelIndex;
  // An override wins, the first level has no stars, and the rest follow the remote setting. This
  // has to be settled before LoadBoard, which builds the progress controller with it.
  _starsType = _starsTypeOverride ? *_starsTypeOverride
               : _levelIndex <= 0 ? StarsType::None
                                  : StarsTypeFromInt(RemoteConfigManager::GetInt(RemoteKey::stars_type));
  if (!LoadBoard(newGame)) return false;
  // A field that reports itself valid keeps its tiles. Otherwise they are dealt here, ahead of the
  // blockers and the counts below, which read the finished field.
  if (!_field->Valid) {
    SeededRandomSource random(_seeds());
    TripleCellsZoneLevelGenerator dealer(4, random,
                                         static_cast<int32_t>(_d.pack.CellsPack().CodePoints.size()));
    dealer.GenerateLevel(*_field, _field->TypeCount);
  }
  _blockers.InitializeBlockers(*_field);
  _levelInfo.TypeCount = _field->TypeCount;
  _levelInfo.Seconds3 = _field->Default3StarsSeconds;
  _levelInfo.Seconds2 = _field->Default2StarsSeconds;
  _levelInfo.CellCount = static_cast<int32_t>(_field->CellCount());
  SetTitle();
  AudioManager::PlayGameMusic();  // each level start picks a game track, as the game view does
  UpdateCount(0);
  UpdateMultiplier(1, true);
  SetStatus("");

  _renderer->InitializeField(*_field, _pool.get(), _d.pack, _blockers, &_inHand);
  if (_levelStars) {
    _levelStars->StartLevel(_starsType, _levelInfo, static_cast<int>(_renderer->CellItems().size()), [this] {
      // OnFailed writes its own status about a full hand, so the text about the time has to come
      // after it.
      OnFailed();
      SetStatus("Time is up");
    });
  }
  MosswickGameplay::Collaborators c{*_hand, _d.pack, _strikeView, _d.signals, *this,
                                    this,   this,    this,        _starsType};
  // The generator is shared, so copies of the callback continue one sequence of numbers instead of
  // repeating it. The callback gives 0 to n - 1, for example 0 to 4 for 5, and the lower limit of
  // 0 keeps the range valid when n is 0.
  auto rng = std::make_shared<std::mt19937>(static_cast<uint32_t>(_seeds()));
  _rules = std::make_unique<MosswickGameplay>(
      _d.tweens, c, [rng](int n) { return std::uniform_int_distribution<int>(0, std::max(0, n - 1))(*rng); });
  _rules->InitializeFieldRenderer(*_renderer);
  _levelSubscriptions += _rules->OnGameCompleted.Subscribe([this] { OnCompleted(); });
  _levelSubscriptions += _rules->OnGameFailed.Subscribe([this] { OnFailed(); });
  _levelSubscriptions += _rules->OnStrikeReward.Subscribe([this] {
    ++_combos;
    if (_levelStars) _levelStars->OnStrikeReward();
    SetStatus("Combo x" + std::to_string(_rules->Strike().StrikePower) + "!");
  });
  // Stays at zero if a tile goes back without a counted booster, since a negative count would hide
  // the next booster from the checks for a count above zero.
  _levelSubscriptions +=
      _rules->OnEndBackTile.Subscribe([this] { _boosterRunning = std::max(0, _boosterRunning - 1); });
  _levelSubscriptions += _rules->OnEndShuffleTiles.Subscribe([this] {
    _boosterRunning = std::max(0, _boosterRunning - 1);
    HintNextMove();
  });
  // The count is cleared once the screen takes input again. If something still locks it at this
  // point, the count is left alone.
  _levelSubscriptions += _rules->OnEndHint.Subscribe([this] {
    if (_boosterRunning > 0 && _d.screen->IsInteractable()) _boosterRunning = 0;
  });
  _levelSubscriptions += _rules->OnEndSwitchTheme.Subscribe([this] { SetStatus("New tiles!"); });
  _levelSubscriptions += _rules->OnStepDone.Subscribe([this] {
    // The pick that filled the hand has removed the board already, and the loss saves the
    // record itself once its panel opens.
    if (!_gameOverNow) GameSave(_levelCompleted);
    if (_hand->TileCount() == 0 && _state == State::Playing) SetStatus("");
    HintNextMove();
  });
  _levelSubscriptions += _hand->OnCellsCollected.Subscribe([this] { ++_triples; });
  _rules->InitializeGame();
  // The flag comes from LoadBoard, so a resumed board gets back the extra cell exactly as it was
  // saved.
  _hand->SetActiveAdditionalCell(_enabledAdditionalCell);
  _hand->ShowFast();
  _strikeView->Initialize(_starsType);
  const LifetimeHandle started = _levelLife->Handle();
  // A true answer means that the question will call back later, and the level counts as started
  // then. Without a question, or with a false answer, it starts at once. The handle drops an
  // answer that arrives after another level has taken over.
  if (!_d.askConsent || !_d.askConsent([this, started] {
        if (started) GameStarted();
      }))
    GameStarted();

  // The level counts as opening until the field has come in and the tiles have appeared, which
  // keeps the clocks and the hint search still. Both callbacks test the handle, because the level
  // can be replaced during either animation.
  _state = State::Opening;
  _fieldAnimator->HideFast();
  const LifetimeHandle level = _levelLife->Handle();
  _fieldAnimator->Show().OnComplete([this, level] {
    if (!level) return;
    if (_levelStars) _levelStars->ShowAllPanels();
    _renderer->ShowCells([this, level] {
      if (level) OnGameActive();
    });
  });
  return true;
}

// The board of the level: with saving, the saved board (unless a new try is asked for), else the
// layout of the record's level id, else a generated one; without, the built-in layout.
bool LevelStandIn::LoadBoard(bool newGame) {
  _enabledAdditionalCell = true;  // no wallet yet: the eighth cell is always open
  _bestStars = 0;
  // An empty field is how the steps below recognise that nothing has been loaded yet. By this time
  // StartLevel has detached the renderer from the old one.
  _field.reset();
  if (!_d.saving) {
    _levelInfo.LevelID = _levelIndex;
    const std::string folder = FileIO::Join(_d.resourcesDir, "Inbuild Levels");
    _field = LoadFileFieldGenerator(_levelIndex, 0, [&folder](int32_t id) {
               return std::filesystem::path(FileIO::Join(folder, std::to_string(id) + ".fm"));
             }).GenerateField();
    if (!_field)
      _errors += "level " + std::to_string(_levelIndex) + ": no readable layout in " + folder + "\n";
    return _field != nullptr;
  }

  // Made anew for each saved level because it takes the star type, while the saver and its queue
  // live on across levels.
  _progressContoller = std::make_unique<MainProgressController>(_d.saving->progress, _d.saving->chapters,
                                                                *_asyncSaver, _starsType);
  const Progress::LevelInfo record = _progressContoller->LoadInfo(_levelIndex);
  _levelInfo.StarsCount = record.StarCount;
  _levelInfo.LevelID = record.LevelID;
  _levelInfo.IsReplay = record.StarCount > 0;
  _bestStars = record.StarCount;
  DDebug::Log([&] {
    return engine::Format("START Level = {0}, ID = {1}, Completed = {2}", _levelIndex, _levelInfo.LevelID,
                          record.Completed);
  });

  std::unique_ptr<ILevelProgress> saved;
  // A new try passes over the saved board, except when the record has StartProgress set. Then the
  // board is loaded even so, and the branch further down decides whether it counts as a new try.
  if (!newGame || record.StartProgress) {
    saved = _progressContoller->LoadProgress(_levelInfo);
    // Tiles leave the hand in threes, so a history of, say, seven cells cannot be right. Such a
    // save is dropped, and the level goes on as if nothing had been stored.
    if (saved->CellsHistory.size() % 3 != 0) {
      DDebug::LogWarning("Broken level progress! Load default value.");
      saved.reset();
    }
  }
  if (saved && saved->Valid) {
    const auto& board = static_cast<const LevelProgress&>(*saved);
    _levelInfo.Timer = board.Timer;
    _levelInfo.TimerAnalytics = board.TimerAnalytics;
    _levelInfo.StarsCount = board.StarsCount;
    _levelInfo.IsNewGame = false;
    _levelInfo.TryNumber = record.BeginCount;
    _levelInfo.TryForAnalytics = record.TryForAnalytics;
    _levelInfo.SecondChanceShown = record.SecondChanceShown;
    _levelInfo.SecondChanceContinue = record.SecondChanceContinue;
    _enabledAdditionalCell = board.EnabledAdditionalCell;
    _field = LoadProgressFieldGenerator::FromProgress(_levelIndex, board).GenerateField();
  }
  // Runs without a board, and also for a board just loaded if StartProgress is set and the level
  // is no replay. In that second case the tiles stay, but timers and stars return to zero and the
  // try is counted: a BeginCount of 2 gives try 3, where a resumed board would remain at 2.
  if (!_field || (record.StartProgress && !_levelInfo.IsReplay)) {
    _levelInfo.Timer = 0;
    _levelInfo.TimerAnalytics = 0;
    _levelInfo.IsNewGame = true;
    _levelInfo.StarsCount = 0;
    _levelInfo.TryNumber = record.BeginCount + 1;
    _levelInfo.TryForAnalytics = record.TryForAnalytics + 1;
    // LoadLayout passes this value to the file loader, so it has to be set before that call.
    // StartLevel later replaces it with the seconds the finished field reports.
    _levelInfo.Seconds2 = record.LevelTime;
    _levelInfo.SecondChanceShown = std::max(1, record.SecondChanceShown);
    _levelInfo.SecondChanceContinue = record.SecondChanceContinue;
    // A board kept from the save has already brought its own value for the extra cell; only a
    // board still to be loaded gets the cell opened.
    if (!_field) _enabledAdditionalCell = true;
    // The last resort is a generated board, so an unreadable layout does not by itself stop the
    // level.
    if (!_field && !LoadLayout(_levelInfo.LevelID)) {
      SeededRandomSource random(_seeds());
      _field = RandomFieldGenerator(_levelIndex, random).GenerateField();
      DDebug::LogError("Generate Random!");
    }
  }
  if (!_field) {
    _errors += "level " + std::to_string(_levelIndex) + ": no board\n";
    return false;
  }
  return true;
}

// The layout file of a level id; when it is missing or damaged, the built-in copy once more.
bool LevelStandIn::LoadLayout(int32_t levelId) {
  IFileManager& files = _d.saving->files;
  LoadFileFieldGenerator loader(levelId, _levelInfo.Seconds2, [&files](int32_t id) {
    return std::filesystem::path(files.GetLevelSourcePath(id));
  });
  // An exception and an empty result both count as a failed try. The built-in copy is fetched
  // after the first failure alone, since nothing would read it after the second. If that fails
  // too, the false result sends LoadBoard to the random generator.
  for (int attempt = 0; attempt < 2 && !_field; ++attempt) {
    try {
      _field = loader.GenerateField();
    } catch (const std::exception& e) {
      DDebug::LogException(e);
    }
    if (!_field && attempt == 0) files.CopeLevelFromSteamingAssets(levelId, true, nullptr);
  }
  return _field != nullptr;
}

void LevelStandIn::SetTitle() {
  if (!_d.saving) {
    _title->SetText("Level " + std::to_string(_levelIndex + 1));
  } else {
    // Stored levels count from 0, the title from 1 in both parts. With 20 levels in a chapter,
    // index 45 reads as chapter 3, level 6.
    const int chapter = _levelIndex / IChapterManager::LEVELS_IN_CHAPTER + 1;
    const int level = _levelIndex % IChapterManager::LEVELS_IN_CHAPTER + 1;
    _title->SetText("Chapter " + std::to_string(chapter) + " \u00B7 Level " + std::to_string(level));
  }
  _best->SetText(_bestStars > 0 ? "Best \u2605 " + std::to_string(_bestStars) : "");
  _best->GetNode().SetActive(_bestStars > 0);
  // With a best result the title's lower edge rises to 36 percent of the plate, about 40 of its
  // 112 units, to make room for the second row. Without one it fills the plate again, which
  // matters because the same label serves all levels.
  _title->GetNode().SetAnchors({0, _bestStars > 0 ? 0.36f : 0.0f}, {1, 1});
}

// With saving, the next level is the one the progress manager names, so winning a replay of an old
// level does not lead to the one right after it.
int LevelStandIn::NextLevel() const {
  return _d.saving ? _d.saving->progress.GetNewGameLevel() : _levelIndex + 1;
}

const std::string& LevelStandIn::Title() const {
  return _title->Text();
}

// Play begins: the level is the last opened one, the start is saved, and the tiles the saved
// board had in the hand go back into it.
void LevelStandIn::GameStarted() {
  if (!_progressContoller) return;
  _progressContoller->GameStarted(_levelInfo);
  GameSave(_levelCompleted);
  // Works on a copy, so the loop does not depend on _inHand staying unchanged during the picks.
  // The rules must already be initialised, which StartLevel ensures by asking for consent after
  // InitializeGame.
  const std::vector<CellItem*> inHand = _inHand;
  for (CellItem* view : inHand) _rules->CellPick(*view, true, false);
}

void LevelStandIn::GameSave(bool completed) {
  if (!_progressContoller) return;
  DDebug::Log("Game saving...");
  // After a loss just the record is written, since OnFailed has removed the board. A call in this
  // state takes one off the try number, so 3 is stored as 2, and a second call would take off
  // another; this must run once per loss. The level info goes into the queue as a copy, because
  // the next StartLevel may reset it before the job runs.
  if (_gameOverNow) {
    --_levelInfo.TryNumber;
    // Step saves of the lost try may still wait in the queue; their record merges must not land
    // after this one and bring back the try it just took away, so it queues behind them.
    _asyncSaver->Append(
        [&progress = _d.saving->progress, starsType = _starsType, info = _levelInfo, completed] {
          MainProgressController::SaveInfo(progress, starsType, info, completed, false);
        },
        false);
    return;
  }
  // Gathers the tiles, the level's numbers and the state of the extra cell as they are at this
  // moment, so the controller gets a finished picture rather than the running level.
  const LevelProgress board(_renderer->CellItems(), _levelInfo.TypeCount, _levelInfo.Seconds3,
                            _levelInfo.Seconds2, _levelInfo.CellCount, _levelInfo.Timer,
                            _levelInfo.StarsCount, _hand->EnabledAdditionalCell(), _levelInfo.TimerAnalytics);
  _progressContoller->SaveProgress(_levelInfo, board, completed, false);
}

void LevelStandIn::OnGameActive() {
  _state = State::Playing;
  SetActiveInteractions(true);
  _touch = std::make_unique<BoardTouchManager>(*_renderer, _d.touches, _d.ui);
  // Windows or animations may have paused the level while it opened, before there was a touch
  // manager. The new one is paused as many times, so that the later calls to Unpause match up.
  for (int i = 0; i < _pauseCount; ++i) _touch->Pause();
  _levelSubscriptions += _touch->OnMouseDown.Subscribe([this](CellItem* view, Vector2) {
    // A press beside the tiles brings no view and is ignored. A blocked tile just vibrates: it is
    // not counted as a pick and does not set _firstPick, so the clocks keep waiting.
    if (!view) return;
    if (view->Blocked) {
      VibrationManager::VibrateIfSupportAndEnabled(VibrationManager::VibrationType::VIBRATE);
      return;
    }
    _firstPick = true;
    ++_picks;
    AudioManager::Play(SoundClip::TilePick, 1);
  });
  _rules->ApplyTouchManager(*_touch);
  SetStatus(_levelIndex == 0 ? "Tap free tiles: three alike leave the hand" : "");
  HintNextMove();
}

void LevelStandIn::Frame(float deltaTime) {
  // Touches are handled before the clock condition is tested, so the frame of the first pick
  // already counts. The clocks need a level in play, no hold, a screen that takes input and a
  // first pick; time spent looking at a new board is free.
  if (_touch) _touch->Update();
  if (_rules && _state == State::Playing && _pauseCount == 0 && _d.screen->IsInteractable() && _firstPick) {
    _levelInfo.TimerAnalytics += deltaTime;
    if (_levelStars) _levelStars->Tick(deltaTime);
    _rules->Tick(deltaTime);
  }
}

// The booster keys call the same methods as the buttons and so pass the same checks. Return and
// space press the result window's button when that window is in front. Skipping a level and the
// test win exist in development builds alone.
void LevelStandIn::OnKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_r:
      Restart();
      break;
#ifdef ZENDALO_DEV_BUILD
    case SDLK_n:
      StartLevel(_levelIndex + 1);
      break;
    case SDLK_w:
      if (_rules && _state == State::Playing) _rules->TestWinWithRandStars(_levelInfo);
      break;
#endif
    case SDLK_u:
      Undo();
      break;
    case SDLK_h:
      Hint();
      break;
    case SDLK_s:
      Shuffle();
      break;
    case SDLK_t:
      Switch();
      break;
    case SDLK_RETURN:
    case SDLK_SPACE:
      if (Button* b = PanelButton()) b->Press();
      break;
    default:
      break;
  }
}

// ---- boosters ------------------------------------------------------------------------------------

void LevelStandIn::Undo() {
  if (!_rules || !BoostersFree() || !_rules->CanBack()) return;
  AudioManager::Play(SoundClip::BoosterUndo, 1);
  // Counted before BackTile is called, because the end event lowers the count. If the event came
  // during the call, counting afterwards would leave the booster running for good and keep hint
  // searches off. Shuffle keeps the same order.
  ++_boosterRunning;
  _rules->BackTile();
  SetStatus("Undo");
}

void LevelStandIn::Hint() {
  if (!_rules || !BoostersFree() || !_rules->CanHint()) return;
  AudioManager::Play(SoundClip::BoosterHint, 1);
  _renderer->ClearMagnifierAnimate();
  // The count covers a hint that has locked the screen for its picks; OnEndHint clears it later.
  // If the screen still takes input right after the call, there is nothing to wait for.
  ++_boosterRunning;
  _rules->HintTile();
  if (_d.screen->IsInteractable()) _boosterRunning = 0;  // nothing was picked
  SetStatus("Hint");
}

void LevelStandIn::Shuffle() {
  if (!_rules || !BoostersFree() || !_rules->CanShuffle()) return;
  AudioManager::Play(SoundClip::BoosterShuffle, 1);
  _renderer->ClearMagnifierAnimate();
  ++_boosterRunning;
  _rules->ShuffleTiles();
  SetStatus("Shuffle");
}

void LevelStandIn::Switch() {
  if (!_rules || !BoostersFree()) return;
  AudioManager::Play(SoundClip::BoosterUndo, 1);
  // Not counted as a running booster, because the end event of the switch sets the status and does
  // not lower any count.
  _rules->SwitchTiles();
}

// ---- input lock ----------------------------------------------------------------------------------

void LevelStandIn::DisableInteractions() {
  // A hold has three parts: the count, the touch manager and the screen's lock. The count lets a
  // touch manager created later catch up and lets ReleaseLevelHolds return locks whose owner is
  // gone. Every call needs its EnableInteractions.
  ++_pauseCount;
  if (_touch) _touch->Pause();
  _d.screen->DisableInteractions();
}

void LevelStandIn::EnableInteractions() {
  if (_pauseCount > 0) {
    --_pauseCount;
    if (_touch) _touch->Unpause();
  }
  _d.screen->EnableInteractions();
}

void LevelStandIn::SetActiveInteractions(bool active) {
  if (!_boosters) return;
  if (auto* g = _boosters->GetComponent<CanvasGroup>()) {
    g->SetInteractable(active);
    g->SetAlpha(active ? 1.0f : 0.6f);
  }
}

Button* LevelStandIn::BoosterButton(const std::string& name) const {
  Node* n = _boosters ? _boosters->Find(name) : nullptr;
  return n ? n->GetComponent<Button>() : nullptr;
}

// ---- stars and the multiplier --------------------------------------------------------------------

void LevelStandIn::AddStars(int count) {
  // In this mode the level's count is not raised by matches; the result comes from GetStarCount
  // when the level is won.
  if (_starsType == StarsType::SimpleTimer) return;
  _levelInfo.StarsCount += count;
}

void LevelStandIn::UpdateCount(int stars) {
  if (_levelStars) _levelStars->UpdateCount(stars);
}

int LevelStandIn::MaxMultiplier() const {
  return _levelStars ? _levelStars->MaxMultiplier() : 1;
}

float LevelStandIn::MultiplierDeltaTimeout() const {
  return _levelStars ? _levelStars->MultiplierDeltaTimeout() : 1;
}

void LevelStandIn::UpdateMultiplier(int multiplier, bool force) {
  if (_levelStars) _levelStars->UpdateMultiplier(multiplier, force);
}

// ---- hint search ---------------------------------------------------------------------------------

void LevelStandIn::HintNextMove() {
  if (RemoteConfigManager::GetBool(RemoteKey::booster_magnifier_active)) {
    _renderer->ClearMagnifierAnimate();
    _hintSearch.Forget();
  }
  // No search starts before play begins, after the level has ended or while a booster is still
  // moving tiles. The end of a shuffle and of a step call this again.
  if (_state != State::Playing || _boosterRunning > 0 || !_field) return;
  // The remote value is the first level without the help: with 5, the levels with index 0 to 4 get
  // it.
  if (_levelIndex >= RemoteConfigManager::GetInt(RemoteKey::booster_magnifier_lvl)) return;
  ++_hintRequests;
  const LifetimeHandle level = _levelLife->Handle();
  _hintSearch.Request(*_field, _blockers, 3, [this, level](std::unique_ptr<Cell> found) {
    // The result arrives through a callback, so the level may have been replaced or finished since
    // the request. An empty result means that there is no tile to point at.
    if (!level || !found || _state != State::Playing) return;
    _renderer->AnimateMagnifier(*found, RemoteConfigManager::GetFloat(RemoteKey::booster_magnifier_timeout));
  });
}

// ---- end of the level ----------------------------------------------------------------------------

void LevelStandIn::OnCompleted() {
  // A repeated event would count the win, save it and open the window a second time.
  if (_state == State::Won) return;
  _state = State::Won;
  _levelCompleted = true;
  _lastStars = _levelInfo.GetStarCount(_starsType, true);
  // Asked before this win is counted: the rating comes after the win that follows N completed levels.
  const bool rating = _d.ratingDue && _d.ratingDue();
  if (_progressContoller) {
    // The record is read before the save below can mark the level as completed. That way a first
    // win raises the player's count, and winning the same level again does not.
    if (!_progressContoller->LoadInfo(_levelIndex).Completed) ProgressManager::AddLevelsCountCompleted();
    _levelInfo.TryForAnalytics = 0;
    GameSave(true);
    _progressContoller->GameFinish(_levelInfo, true);
  }
  AudioManager::Play(SoundClip::WinScreen, 1);
  SetActiveInteractions(false);
  SetStatus("Board cleared!");
  const LifetimeHandle level = _levelLife->Handle();
  const std::string stars = _starsType == StarsType::None ? "" : std::to_string(_lastStars) + " stars";
  _d.tweens
      .DelayedCall(0.9f,
                   [this, level, stars, rating] {
                     if (!level) return;
                     // The win window opens at once unless a rating is due and openRating returns
                     // true, in which case it opens when the rating calls back. The handle is
                     // tested again here because the level may have gone while the rating was
                     // open.
                     auto openWin = [this, level, stars] {
                       if (!level) return;
                       OpenResult(true, stars);
                       PlayWinFlights();
                     };
                     if (!rating || !_d.openRating || !_d.openRating(openWin)) openWin();
                   })
      .SetTarget(_root->Handle());
}

// The level's stars fly from their panel into the win panel's star line, which counts them.
void LevelStandIn::PlayWinFlights() {
  // Must follow OpenResult, which sets _panel. If the window could not be opened, the panel is
  // null and nothing flies.
  if (!_levelStars || !_panel || _starsType == StarsType::None) return;
  Label* label = _panel->StarsLabel();
  if (!label) return;
  Node* line = label->NodePtr();
  // The window may close while stars are still in the air, so the callback checks the handle of
  // the label's node before writing to it.
  auto show = [label, alive = line->Handle()](int n) {
    if (alive) label->SetText(std::to_string(n) + (n == 1 ? " star" : " stars"));
  };
  // With MatchingWithTimer the row starts at the stars collected in play and the flights add to
  // it; in the other star modes it starts at 0.
  show(_starsType == StarsType::MatchingWithTimer ? _levelInfo.StarsCount : 0);
  _levelStars->PlayWinFlights(line->Position(), show);
}

void LevelStandIn::OnFailed() {
  // A full hand and an expired clock both lead here, and the second of them must not save or open
  // the window again.
  if (_state == State::Lost) return;
  _state = State::Lost;
  // Set before the animation, so that step saves are skipped from now on and the save after it
  // takes the branch for a lost try.
  _gameOverNow = true;
  if (_d.saving) {
    ProgressManager& progress = _d.saving->progress;
    const int32_t index = _levelIndex;
    progress.RemoveProgress(index);
    // Saves of earlier steps may still wait in the queue; their boards must not come back.
    _asyncSaver->Append([&progress, index] { progress.RemoveProgress(index); }, false);
  }
  AudioManager::Play(SoundClip::LooseScreen, 1);
  AudioManager::StopAllBackgroundMusic();
  VibrationManager::VibrateIfSupportAndEnabled(VibrationManager::VibrationType::FAILURE);
  SetActiveInteractions(false);
  SetStatus("The hand is full");
  // Holds input until the loss animation ends. If the level is replaced first, the callback
  // returns without releasing, which is right, because ReleaseLevelHolds has then returned this
  // hold already.
  DisableInteractions();
  const LifetimeHandle level = _levelLife->Handle();
  _rules->LooseAnimation().OnComplete([this, level] {
    if (!level) return;
    EnableInteractions();
    // Raised before the save, so that the stored record includes this loss.
    ++_levelInfo.SecondChanceShown;
    GameSave(false);
    if (_progressContoller) _progressContoller->GameFinish(_levelInfo, false);
    OpenResult(false, "");
  });
}

void LevelStandIn::Pause() {
  // A window's pause goes into both counts, which is how ReleaseLevelHolds tells it from the
  // level's own holds. One open window and one running animation make 1 here and 2 in the total.
  // Unlike DisableInteractions this leaves the screen's lock alone.
  ++_windowPauses;
  ++_pauseCount;
  if (_touch) _touch->Pause();
}

void LevelStandIn::Unpause() {
  // Both counts stop at zero, so an unpause without a pause cannot let a later hold go unnoticed.
  if (_windowPauses > 0) --_windowPauses;
  if (_pauseCount > 0) --_pauseCount;
  if (_touch) _touch->Unpause();
}

void LevelStandIn::OpenResult(bool win, const std::string& starsText) {
  ClosePanel();
  StandInResultWindow* window = nullptr;
  if (win) {
    window = _d.windows->OpenWindow<StandInWinWindow>();
  } else {
    window = _d.windows->OpenWindow<StandInLoseWindow>();
  }
  if (!window) {
    const std::string name = win ? StandInWinWindow::WindowName : StandInLoseWindow::WindowName;
    _errors += "no window " + name + "\n";
    DDebug::LogError("[StandIn] no window " + name);
    // Without its window the level still goes on.
    StartLevel(win ? NextLevel() : _levelIndex);
    return;
  }
  _panel = window;
  const LifetimeHandle level = _levelLife->Handle();
  // Runs when the result button is pressed. It clears _panel before closing the window, so a
  // second press during the closing animation finds nothing to do.
  auto action = [this, win, level] {
    if (!level || !_panel) return;
    // Read at the click: by then the win's save has usually run.
    const int next = win ? NextLevel() : _levelIndex;
    const int won = _levelIndex;
    _panel = nullptr;
    // The next level waits until the window has closed. After a win, afterWin may come in between
    // and continue through its callback, which checks that the level is still the same. The index
    // of the won level was copied beforehand, as _levelIndex changes with the next start.
    _d.windows->CloseLast().OnComplete([this, win, won, next, level] {
      if (!win || !_d.afterWin) {
        StartLevel(next);
        return;
      }
      _d.afterWin(won, [this, next, level] {
        if (level) StartLevel(next);
      });
    });
  };
  // Without a way home the callback stays empty, and the window can tell that there is no way
  // back.
  std::function<void()> back;
  if (_d.home) back = [this] { _d.home(); };
  window->Initialize(starsText, action, back);
}

Button* LevelStandIn::PanelButton() const {
  // Null while another window lies on top, so a key press does not reach the result button beneath
  // it.
  return _panel && _d.windows->Front() == _panel ? _panel->ActionButton() : nullptr;
}

void LevelStandIn::ClosePanel() {
  if (!_panel) return;
  // CloseLastFast is meant for the front window, so it is called only when that is the result
  // window; otherwise it would close someone else's.
  if (_d.windows->Front() == _panel) _d.windows->CloseLastFast();
  _panel = nullptr;
}

// ---- the screen flow's side ------------------------------------------------------------------------

void LevelStandIn::StartGame(int32_t level, Placement placement, Placement, bool newGame, GameMode, bool) {
  _levelInfo.Placement = std::string(ToString(placement));
  if (!StartLevel(level, newGame)) DDebug::LogError("[StandIn] " + _errors);
}

Tween LevelStandIn::DisposeGame() {
  Sequence s = _d.tweens.CreateSequence();
  s.SetTarget(_root->Handle());
  // The level is taken down when the field has moved out, not before, so the tiles stay visible
  // during the animation.
  s.Append(_fieldAnimator->Hide());
  s.AppendCallback([this] { DisposeGameFast(); });
  return s;
}

void LevelStandIn::DisposeGameFast() {
  // The window goes first, then the level, then its holds, the same order as in StartLevel.
  ClosePanel();
  DisposeLevel();
  ReleaseLevelHolds();
  _state = State::Idle;
}

Tween LevelStandIn::ShowAllPanels() {
  // An empty sequence stands in when there is nothing to fade, so the caller can still chain onto
  // the result.
  if (!_panelsGroup) return _d.tweens.CreateSequence();
  return DOFade(_d.tweens, *_panelsGroup, 1, 0.3f);
}

Tween LevelStandIn::HideAllPanels() {
  if (!_panelsGroup) return _d.tweens.CreateSequence();
  return DOFade(_d.tweens, *_panelsGroup, 0, 0.3f);
}

void LevelStandIn::HideAllPanelsFast() {
  if (_panelsGroup) _panelsGroup->SetAlpha(0);
}

std::string LevelStandIn::FreeTilesReport() const {
  // Indexed by the numeric value of the state, so the names have to keep the order of the State
  // enum.
  static const char* names[] = {"idle", "opening", "playing", "lost", "won"};
  std::string out = std::string("state ") + names[static_cast<int>(_state)] + " level " +
                    std::to_string(_levelIndex) + " hand " + std::to_string(_hand->TileCount()) + " stars " +
                    std::to_string(_levelInfo.StarsCount) + " locks " + std::to_string(ScreenLocks()) +
                    " triples " + std::to_string(_triples) + " combos " + std::to_string(_combos) +
                    " screen " + std::to_string(_d.ui.ScreenWidth()) + " " +
                    std::to_string(_d.ui.ScreenHeight()) + "\n";
  const float h = static_cast<float>(_d.ui.ScreenHeight());
  // Gives the middle of a node from two opposite corners, counted from the top of the screen while
  // world positions count from the bottom. On a screen 1920 high, a middle at 1500 is reported as
  // 420.
  auto centre = [h](const Node& n) {
    Vector2 c[4];
    n.GetWorldCorners(c);
    const Vector2 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    return std::to_string(static_cast<int>(mid.x)) + " " + std::to_string(static_cast<int>(h - mid.y));
  };
  for (CellItem* v : _hand->CellItems()) out += "hand " + std::to_string(v->Cell->Id) + "\n";
  // Lists the tiles that can be picked now: still on the field, not blocked and with a collider,
  // whose node gives the point to tap.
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

void LevelStandIn::SetStatus(const std::string& text) {
  if (_status) _status->SetText(text);
}

std::vector<char32_t> LevelStandIn::AtlasCodePoints(const ScriptableCellPack& pack) {
  // The pack's code points are followed by those of the icons this screen draws itself. An icon
  // newly passed to Round has to be added to the list, because Round looks its sprite up by code
  // point.
  std::vector<char32_t> codePoints = pack.AllCodePoints();
  // Undo, hint, shuffle, switch, star, plus, home.
  for (char32_t c : {0x21A9, 0x1F4A1, 0x1F500, 0x1F3A8, 0x2B50, 0x2795, 0x1F3E0, 0x2699}) codePoints.push_back(c);
  return codePoints;
}
