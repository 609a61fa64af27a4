/*
 * Builds a playable board screen around the field renderer and runs it in a window or headless
 * into a PNG. The constructor prepares sprites and the node tree; StartLevel then reads a layout,
 * deals pictures onto it and plays the opening, whose last callback sets _playing and so lets
 * picks through. A pick moves a tile from the board into _inHand and _picked, and a delayed
 * CheckTriples decides whether three tiles leave, the level starts again or the whole hand goes
 * back. Those two lists and the space of each cell describe the same state, so they have to be
 * changed together.
 */
#include "app/board_demo/BoardDemo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "engine/app/SdlWindowBackend.h"
#include "engine/core/Runtime.h"
#include "engine/files/FileIO.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "puzzle/hint/MoveFinder.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadBinaryFieldGenerator.h"
#include "puzzle/levels/RandomSource.h"
#include "puzzle/view/TileThemeColors.h"

namespace board_demo {

using namespace engine;

namespace {

// The board area in board units: room for the widest built-in layout (9 columns, 5 floors).
constexpr float kBoardWidth = 1440;
constexpr float kBoardHeight = 1560;
// Hand capacity. Pick refuses a tile at this size, and both the tray and LayoutHand centre the row
// with the literal 3.5, which is (8 - 1) / 2, so a change here has to reach those places too.
constexpr int kHandCells = 8;
// Distance between the centres of neighbouring cells. The slots are 112 wide, so 10 units stay
// free between them, and eight take 7 * 122 + 112 = 966 of the tray's 1010 units.
constexpr float kHandStep = 122;

Color Hex(const char* text) {
  Color c;
  ParseMarkupColor(text, c);
  return c;
}

// Both anchors are set to one point, so the size delta is the node's real size and does not follow
// the parent; the position is the offset of the pivot from that point.
Node* Anchored(Node& parent, const char* name, Vector2 anchor, Vector2 pivot, Vector2 position,
               Vector2 size) {
  Node* n = parent.CreateChild(name);
  n->SetAnchors(anchor, anchor);
  n->SetPivot(pivot);
  n->SetSizeDelta(size);
  n->SetAnchoredPosition(position);
  return n;
}

// Presses on the board go to the tile whose hit area was touched (topmost first).
class BoardTouch : public Component, public IPointerDownHandler {
 public:
  // The handler is moved in and may be empty; OnPointerDown tests it before calling.
  explicit BoardTouch(std::function<void(Graphic*)> onDown) : _onDown(std::move(onDown)) {}
  void OnPointerDown(PointerEventData& data) override {
    if (_onDown) _onDown(data.hit);
  }

 private:
  std::function<void(Graphic*)> _onDown;
};

}  // namespace

// The steps depend on each other: the pack supplies the code points for the atlas, the atlas
// supplies the pictures for BuildSprites, and Build looks the finished sprites up by name.
BoardDemoScene::BoardDemoScene(engine::Renderer& renderer, const DeviceProfile& profile,
                               const std::string& resourcesDir, DemoOptions options)
    : _gfx(renderer), _profile(profile), _resources(resourcesDir), _options(options) {
  _sprites = std::make_unique<SpriteLibrary>(renderer);
  _sprites->BuildStandardShapes();
  {
    // The sky is drawn as a small 8 by 512 strip; the stretched Background node spreads it over
    // the screen.
    SurfacePtr sky = DrawShape(8, 512, {{0, 0, 0, 0, 0, 0, Hex("#7FB6F2"), Hex("#A78BEA")}});
    _sprites->Add("demo_sky", sky.get(), {0, 4, 0, 4});
  }
  std::string error;
  _pack = ScriptableCellPack::Load(resourcesDir, &error);
  if (!_pack) {
    _errors += error + "\n";
    return;
  }
  std::vector<char32_t> cps = _pack->AllCodePoints();
  // Icons for the HUD and the boosters, which the pack's own pictures need not contain.
  // RoundButton looks them up by emoji sprite name, so a new icon has to be listed here as well.
  for (char32_t c : {0x21A9, 0x1F4A1, 0x1F500, 0x2699, 0x1F3E0, 0x2B50, 0x1FA99}) cps.push_back(c);
  _atlas.Build(renderer, _fonts, cps);
  _atlas.RegisterInto(*_sprites);
  // A failure here is only recorded in _errors; the scene is still built.
  if (!_pack->BuildSprites(*_sprites, _atlas, profile.IsTablet(), &error)) _errors += error + "\n";
  _pack->SetCurrentPackIndex(options.pack);
  // The default screen theme's overlay for covered tiles.
  TileThemeColors::HiddenTileColor = _pack->HiddenTileColor;
  // The UI keeps pointers to the fonts and the sprite library, so both must outlive it. The
  // destructor resets _ui while those members still exist.
  _ui = std::make_unique<UiSystem>(UiResources{&_fonts, _sprites.get()});
  _ui->SetScreenSize(profile.WidthPixels, profile.HeightPixels);
  _events = std::make_unique<EventSystem>(*_ui);
  Build();
}

// Tears down from the users to the things they use: click handlers that capture this go first, the
// field is disposed while its pool still exists, tweens end before the nodes they move, and the
// event system goes before the UI it refers to.
BoardDemoScene::~BoardDemoScene() {
  _subscriptions.Clear();
  if (_renderer) _renderer->DisposeField();
  _tweens.KillAll();
  _pool.reset();
  _events.reset();
  _ui.reset();
}

Node* BoardDemoScene::Find(const std::string& name) const {
  return _root ? _root->FindDeep(name) : nullptr;
}

// The icon is a child at 58% of the button's size, raised by 3 units: a button of 150 gets an icon
// of 87.
Node* BoardDemoScene::RoundButton(Node& parent, const char* name, char32_t icon, Vector2 anchor,
                                  Vector2 position, float size, const char* colour) {
  Node* b = Anchored(parent, name, anchor, {0.5f, 0.5f}, position, {size, size});
  b->AddComponent<Image>(_sprites->Find("knob"), Hex(colour));
  b->AddComponent<Button>();
  Node* i = Anchored(*b, "Icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 3}, {size * 0.58f, size * 0.58f});
  i->AddComponent<Image>(_sprites->Find(EmojiSpriteName(icon)))->SetPreserveAspect(true);
  // The icon must not catch the pointer; the press has to land on the knob image, which shares its
  // node with the Button.
  i->GetComponent<Image>()->SetRaycastTarget(false);
  return b;
}

void BoardDemoScene::BuildHud(Node& safe) {
  Node* hud = safe.CreateChild("Hud");
  hud->SetAnchors({0, 1}, {1, 1});
  hud->SetPivot({0.5f, 1});
  hud->SetSizeDelta({0, 150});
  hud->AddComponent<Canvas>();
  // An offset of 54 with a size of 104 leaves 2 units between the button and the edge of the bar.
  // Build passes the same 54 to the animator as topButtonPosX.
  Node* home = RoundButton(*hud, "Home", 0x1F3E0, {0, 0.5f}, {54, 0}, 104, "#FFFFFF");
  Node* settings = RoundButton(*hud, "Settings", 0x2699, {1, 0.5f}, {-54, 0}, 104, "#FFFFFF");
  (void)home;
  (void)settings;
  Node* pill = Anchored(*hud, "Title", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {420, 96});
  pill->AddComponent<Image>(_sprites->Find("pill"), Color(0.12f, 0.14f, 0.36f, 0.40f))
      ->SetType(Image::Type::Sliced);
  Node* t = pill->CreateChild("Text");
  t->Stretch();
  // Levels are counted from 0 in the options and shown from 1, so level 12 reads "Level 13".
  // StartLevel writes the same text again.
  _title = t->AddComponent<Label>("Level " + std::to_string(_options.level + 1), 44, Color::White());
  _title->SetAlignment(TextAnchor::MiddleCenter);
  _title->SetBold(true);
  _title->SetWrap(false);
  _title->SetShadow(Color(0.05f, 0.05f, 0.25f, 0.35f), {0, -3});
  Node* star = Anchored(*pill, "Star", {0, 0.5f}, {0.5f, 0.5f}, {10, 4}, {84, 84});
  star->AddComponent<Image>(_sprites->Find(EmojiSpriteName(0x2B50)))->SetPreserveAspect(true);
}

// The CanvasGroup lets SetActiveInteractions dim and block the whole bar with one call, and the
// Canvas is handed to GameViewAnimator as canvasUI.
void BoardDemoScene::BuildBoosters(Node& safe) {
  _boosters = Anchored(safe, "Boosters", {0.5f, 0}, {0.5f, 0}, {0, 36}, {760, 170});
  _boosters->AddComponent<Canvas>();
  _boosters->AddComponent<CanvasGroup>();
  struct B {
    const char* name;
    char32_t icon;
    float x;
    const char* colour;
  };
  const B list[] = {{"Undo", 0x21A9, -250, "#FFB74D"},
                    {"Hint", 0x1F4A1, 0, "#64B5F6"},
                    {"Shuffle", 0x1F500, 250, "#81C784"}};
  for (const B& b : list) {
    Node* n = RoundButton(*_boosters, b.name, b.icon, {0.5f, 0.5f}, {b.x, 0}, 150, b.colour);
    Button* button = n->GetComponent<Button>();
    // The click handler outlives this loop, so it takes its own string instead of a reference into
    // the local list.
    const std::string which = b.name;
    // The handler holds this, so it is kept in _subscriptions, which the destructor clears first.
    // Any name other than "Undo" or "Hint" shuffles; a fourth button would need its own branch.
    _subscriptions += button->OnClick.Subscribe([this, which] {
      if (which == "Undo")
        Undo();
      else if (which == "Hint")
        Hint();
      else
        Shuffle();
    });
  }
}

// Creates the tree from back to front: background, HUD, board, hand, status line, boosters.
// GameViewAnimator is attached after the HUD and the boosters because it takes nodes from both.
// The node pointers kept in members stay usable only until _ui is reset.
void BoardDemoScene::Build() {
  _root = _ui->CreateRoot("BoardDemo");
  auto* cs = _root->AddComponent<CanvasScaler>();
  cs->SetReferenceResolution({1080, 1920});
  // Matching the width makes the canvas 1080 units wide on every device, so only the height
  // varies: 1600 by 2560 pixels give k = 1.48 and a height of 1728 units.
  cs->SetMatchWidthOrHeight(0);
  auto* canvas = _root->AddComponent<Canvas>();
  canvas->ApplyScreen(_profile.WidthPixels, _profile.HeightPixels);
  // Pixels per canvas unit, known only after ApplyScreen. The safe-area insets come in pixels and
  // are divided by it below.
  const float k = canvas->ScaleFactor();
  const float canvasH = static_cast<float>(_profile.HeightPixels) / k;

  Node* bg = _root->CreateChild("Background");
  bg->Stretch();
  bg->AddComponent<Image>(_sprites->Find("demo_sky"))->SetRaycastTarget(false);
  const Vector2 glows[] = {{0.1f, 0.85f}, {0.92f, 0.55f}, {0.3f, 0.18f}};
  for (Vector2 g : glows) {
    Node* n = Anchored(*_root, "Glow", g, {0.5f, 0.5f}, {0, 0}, {820, 820});
    n->AddComponent<Image>(_sprites->Find("glow"), Color(1, 1, 1, 0.20f))->SetRaycastTarget(false);
  }

  Node* safe = _root->CreateChild("SafeArea");
  safe->Stretch();
  safe->SetOffsetMin({0, static_cast<float>(_profile.SafeArea.Bottom) / k});
  safe->SetOffsetMax({0, -static_cast<float>(_profile.SafeArea.Top) / k});
  BuildHud(*safe);

  // The board: the holder slides in and out, the fit scales the board units onto the screen, the
  // board area inside holds the floor containers and is zoomed by the fitting.
  const float top = 170, bottom = 440;
  // The top margin of 170 clears the 150-unit HUD. The bottom margin of 440 clears the boosters
  // (36 to 206) and the tray (236 to 404).
  _holder = safe->CreateChild("FieldHolder");
  _holder->Stretch();
  _holder->SetOffsetMin({0, bottom});
  _holder->SetOffsetMax({0, -top});
  const float holderW = 1080,
              holderH = canvasH - static_cast<float>(_profile.SafeArea.Top) / k - top - bottom;
  // The smaller ratio wins, so the whole board area fits in both directions. The width allows 1080
  // / 1440 = 0.75; the height becomes the limit once holderH falls below 0.75 * 1560 = 1170.
  const float fit = std::min(holderW / kBoardWidth, holderH / kBoardHeight);
  Node* fitNode =
      Anchored(*_holder, "BoardFit", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kBoardWidth, kBoardHeight});
  fitNode->SetLocalScale({fit, fit, 1});
  _fieldArea = fitNode->CreateChild("Field");
  _fieldArea->Stretch();
  _renderer = _fieldArea->AddComponent<FieldRenderer>(_tweens, *_fieldArea);
  _scaler = _fieldArea->AddComponent<FieldScaler>(_tweens, *_renderer, *_fieldArea, [] { return true; });
  // The scaler needs the renderer when it is created, so the link back can only be set afterwards.
  _renderer->SetFieldScaler(_scaler);
  // This scene plays both roles: the lock counter that Pick, Undo, Hint and Shuffle test, and the
  // dimming of the booster bar.
  _renderer->SetLevelInteractions(this, this);
  _fieldArea->AddComponent<BoardTouch>([this](Graphic* hit) {
    // A touched graphic that belongs to no tile gives null here, and the press is ignored.
    if (CellItem* view = _renderer->GetItemByCollider(hit)) Pick(*view);
  });
  _fieldAnimator = _holder->AddComponent<FieldViewAnimator>(_tweens, *_holder, 0.35f);

  // The hand: eight cells on a tray above the booster bar.
  Node* tray = Anchored(*safe, "HandTray", {0.5f, 0}, {0.5f, 0}, {0, 236}, {1010, 168});
  tray->AddComponent<Image>(_sprites->Find("card"), Color(0.14f, 0.17f, 0.40f, 0.55f))
      ->SetType(Image::Type::Sliced);
  for (int i = 0; i < kHandCells; ++i) {
    // Subtracting 3.5 centres the row: slot 0 lies at x = -427 and slot 7 at 427. LayoutHand uses
    // the same formula, which is what puts tiles exactly on the slots.
    Node* slot = Anchored(*tray, "Slot", {0.5f, 0.5f}, {0.5f, 0.5f}, {(i - 3.5f) * kHandStep, 0}, {112, 136});
    slot->AddComponent<Image>(_sprites->Find("rounded"), Color(1, 1, 1, 0.13f))->SetType(Image::Type::Sliced);
  }
  // Created after the slots so that tiles are drawn above them, and stretched over the tray so
  // that both share one centre. Its handle is also the target of the delayed calls for the hand.
  _hand = tray->CreateChild("Hand");
  _hand->Stretch();
  // Makes a tile 108 units wide inside its 112-unit slot; a tile size of 160 would give 0.675.
  _handTileScale = 108.0f / _pack->BackgroundView().TileSize.x;

  Node* status = Anchored(*safe, "Status", {0.5f, 0}, {0.5f, 0}, {0, 404}, {1000, 56});
  _status = status->AddComponent<Label>("", 32, Color(1, 1, 1, 0.92f));
  _status->SetAlignment(TextAnchor::MiddleCenter);
  _status->SetWrap(false);
  _status->SetShadow(Color(0.05f, 0.05f, 0.25f, 0.35f), {0, -2});
  BuildBoosters(*safe);

  GameViewAnimator::Parts parts;
  // These lookups go by path, so the names have to match the ones given in BuildHud.
  parts.canvas = safe->Find("Hud")->GetComponent<Canvas>();
  parts.canvasUI = _boosters->GetComponent<Canvas>();
  parts.settingsButton = safe->Find("Hud/Settings");
  parts.homeButton = safe->Find("Hud/Home");
  parts.topButtonPosX = 54;
  _gameAnimator = _root->AddComponent<GameViewAnimator>(_tweens, *this, parts);

  // The tile pool: the template and its copies wait, inactive, under their own node.
  _poolRoot = _root->CreateChild("CellPool");
  _template = CellItemGo::Build(*_poolRoot, _pack->BackgroundView());
  _template->GetNode().SetActive(false);
  _pool = std::make_unique<MonoPoolableItem<CellItemGo>::Pool>(*_template);
  // Made while the screen loads, so even the largest built-in board builds without new copies.
  _pool->Prewarm(180);
}

// Serves as the restart too: CheckTriples calls it after a cleared board. Everything from the last
// game is therefore dropped first. On failure it returns false, puts the reason into *error if one
// was passed, and leaves _playing false, so picks stay refused.
bool BoardDemoScene::StartLevel(std::string* error) {
  if (!_pack || !_renderer) {
    if (error) *error = _errors;
    return false;
  }
  _renderer->DisposeField();
  _inHand.clear();
  _picked.clear();
  _playing = false;
  // Level 12 is read from "Inbuild Levels/12.fm" under the resources directory.
  const std::string path =
      FileIO::Join(FileIO::Join(_resources, "Inbuild Levels"), std::to_string(_options.level) + ".fm");
  std::vector<uint8_t> bytes;
  if (auto r = FileIO::ReadAllBytes(path, bytes, 1 << 20); !r) {
    if (error) *error = r.error;
    return false;
  }
  BinaryReader reader(bytes);
  LoadBinaryFieldGenerator loader;
  // The loader gets only the reader's address, so reader and bytes have to stay alive until
  // GenerateField returns.
  loader.Initialize(&reader);
  _field = loader.GenerateField();
  if (!_field) {
    if (error) *error = "level " + std::to_string(_options.level) + ": damaged layout";
    return false;
  }
  // Made anew from the same seed at each start, so no random state carries over from the previous
  // game into a restarted level.
  SeededRandomSource random(_options.seed);
  TripleCellsZoneLevelGenerator dealer(4, random, static_cast<int32_t>(_pack->CellsPack().CodePoints.size()));
  dealer.GenerateLevel(*_field, _field->TypeCount);
  // The blocker map is made from the field just dealt and has to be ready before InitializeField,
  // which receives both.
  _blockers.InitializeBlockers(*_field);
  // AnimationType is static, so a chosen opening also holds for later levels; a negative option
  // leaves the present value alone.
  if (_options.opening >= 0) FieldRenderer::AnimationType = _options.opening;
  _title->SetText("Level " + std::to_string(_options.level + 1));
  // The renderer gets a pointer to _inHand itself, so that vector is cleared and refilled but
  // never replaced by another object.
  _renderer->InitializeField(*_field, _pool.get(), *_pack, _blockers, &_inHand);
  _gameAnimator->HideFast();
  _gameAnimator->ShowFast();
  _fieldAnimator->HideFast();
  SetStatus("");
  // Two animations in a row: the holder slides in, then the cells appear. Only the second callback
  // sets _playing, so taps and boosters do nothing during the opening.
  _fieldAnimator->Show().OnComplete([this] {
    _renderer->ShowCells([this] {
      _playing = true;
      SetStatus("Tap a free tile");
    });
  });
  return true;
}

void BoardDemoScene::SetStatus(const std::string& text) {
  if (_status) _status->SetText(text);
}

// Moves a free tile from the board into the hand and tells whether it did. It refuses while the
// opening runs or a lock is held, for a tile not on the field, for a covered one and when the hand
// is full. Triples are not decided here but in the CheckTriples call it schedules.
bool BoardDemoScene::Pick(CellItem& view) {
  if (!_playing || _interactionLocks > 0) return false;
  if (view.Cell->space != Cell::Space::Field) return false;
  if (view.Blocked) {
    SetStatus("That tile is covered");
    return false;
  }
  // The hand stays at eight only until the pending CheckTriples removes three or sends all back;
  // taps in that gap are dropped.
  if (_inHand.size() >= kHandCells) return false;
  _renderer->ClearMagnifierAnimate();
  // Changed before UpdateBlockers and UpdateFieldScale run, because they have to see the board
  // without this tile.
  view.Cell->space = Cell::Space::Hand;
  view.SetActiveCollider(false);
  // Searches from the back for the last tile with the same picture. last.base() points just behind
  // it, so equal tiles stay side by side: a 5 added to 3 5 5 8 gives 3 5 5 5 8. Without a match
  // the tile goes to the end.
  auto last = std::find_if(_inHand.rbegin(), _inHand.rend(),
                           [&](CellItem* v) { return v->Cell->Id == view.Cell->Id; });
  _inHand.insert(last == _inHand.rend() ? _inHand.end() : last.base(), &view);
  // Keeps the order of the taps, which the grouping in _inHand loses and Undo needs.
  _picked.push_back(&view);
  view.Transform->SetParent(_hand, true);
  view.UpdateView(*_pack);
  LayoutHand(true);
  _renderer->UpdateBlockers();
  _renderer->UpdateFieldScale();
  SetStatus("");
  // The flight in LayoutHand takes 0.3 s, so the check comes just after the tile has landed. Each
  // pick schedules its own check.
  _tweens.DelayedCall(0.32f, [this] { CheckTriples(); }).SetTarget(_hand->Handle());
  return true;
}

// Tries only the first free tile in the renderer's order, so false can also mean that play has not
// begun or the hand is full.
bool BoardDemoScene::PickAnyFree() {
  for (CellItem* v : _renderer->CellItems())
    if (v->Cell->space == Cell::Space::Field && !v->Blocked) return Pick(*v);
  return false;
}

// Sends each tile to the slot of its index in _inHand, so it has to be called after the list
// changes. Without animation the values are set at once.
void BoardDemoScene::LayoutHand(bool animated) {
  for (size_t i = 0; i < _inHand.size(); ++i) {
    CellItem* v = _inHand[i];
    const Vector3 target{(static_cast<float>(i) - 3.5f) * kHandStep, 0, 0};
    const Vector3 scale{_handTileScale, _handTileScale, 1};
    if (!animated) {
      v->Transform->SetAnchoredPosition3D(target);
      v->Transform->SetLocalScale(scale);
      continue;
    }
    // Stops a flight still under way; otherwise two tweens would pull the tile towards different
    // slots. Track registers the new ones so that the next call can stop them in turn.
    v->KillAnimationsOf(v->Transform);
    v->Track(v->MoveTo(target, 0.3f).SetEase(Ease::OutQuad), v->Transform);
    v->Track(v->ScaleTo(*v->Transform, scale, 0.3f), v->Transform);
  }
}

// Works in three steps: remove triples, test whether the level is finished, and send back a full
// hand in which nothing matched. Tiles count as equal when their Cell->Id is the same.
void BoardDemoScene::CheckTriples() {
  std::map<int32_t, int> count;
  for (CellItem* v : _inHand) ++count[v->Cell->Id];
  bool cleared = false;
  for (auto& [id, n] : count) {
    if (n < 3) continue;
    // Exactly three leave even if more were counted: of four equal tiles one stays in the hand.
    int taken = 0;
    for (auto it = _inHand.begin(); it != _inHand.end() && taken < 3;) {
      if ((*it)->Cell->Id != id) {
        ++it;
        continue;
      }
      CellItem* v = *it;
      v->SetItOff(false, *_pack, 70);
      // Takes the cell out of the board test below; removing the view from _picked keeps Undo from
      // bringing it back.
      v->Cell->space = Cell::Space::Nowhere;
      std::erase(_picked, v);
      it = _inHand.erase(it);
      ++taken;
    }
    cleared = true;
  }
  if (cleared) {
    SetStatus("Triple!");
    // The row closes up later, and LayoutHand reads _inHand when it fires, so tiles picked in the
    // meantime are placed as well.
    _tweens.DelayedCall(0.45f, [this] { LayoutHand(true); }).SetTarget(_hand->Handle());
  }
  const bool boardEmpty = std::none_of(_renderer->CellItems().begin(), _renderer->CellItems().end(),
                                       [](CellItem* v) { return v->Cell->space == Cell::Space::Field; });
  if (boardEmpty && _inHand.empty()) {
    SetStatus("Board cleared!");
    _playing = false;
    // _playing is already false, so nothing can be picked during these 1.5 s.
    _tweens.DelayedCall(1.5f, [this] { StartLevel(); }).SetTarget(_hand->Handle());
    return;
  }
  // Eight tiles and no three alike. If a triple has just left, at most five remain and this step
  // is not needed.
  if (!cleared && _inHand.size() >= kHandCells) {
    SetStatus("Hand full: the tiles go back");
    // Both lists are emptied before the first BackToField call, so the renderer, which holds a
    // pointer to _inHand, already sees an empty hand. The loop walks the copy.
    std::vector<CellItem*> back = _inHand;
    _inHand.clear();
    _picked.clear();
    for (CellItem* v : back) _renderer->BackToField(*v, nullptr);
  }
}

// Takes back the latest tap, which need not be the last tile in the row. An entry whose cell is no
// longer in the hand is dropped without further effect.
void BoardDemoScene::Undo() {
  if (!_playing || _interactionLocks > 0 || _picked.empty()) return;
  CellItem* v = _picked.back();
  _picked.pop_back();
  if (v->Cell->space != Cell::Space::Hand) return;
  std::erase(_inHand, v);
  _renderer->BackToField(*v, nullptr);
  LayoutHand(true);
  SetStatus("Undone");
}

void BoardDemoScene::Hint() {
  if (!_playing || _interactionLocks > 0 || !_field) return;
  // As the level controller does: the solver plays ahead on a copy of the board and of the
  // blocker map; the renderer finds the proposed tile on the real board by value.
  std::unique_ptr<Field> copy = _field->GetCopy();
  std::unique_ptr<IFieldBlocksController> clone = _blockers.GetClone(*copy);
  MoveFinder finder(*copy, clone.get());
  if (std::optional<MoveFinder::FoundPlace> found = finder.CalculateMoves(3); found && found->Cell) {
    // This cell belongs to the copy and the trial moves may have changed its space; setting it
    // back describes a tile lying on the board.
    found->Cell->space = Cell::Space::Field;
    _renderer->AnimateMagnifier(*found->Cell, 0);
    SetStatus("Try this one");
    return;
  }
  // No sequence found: point at a free tile whose picture the hand already holds.
  std::map<int32_t, int> inHand;
  for (CellItem* v : _inHand) ++inHand[v->Cell->Id];
  CellItem* best = nullptr;
  int bestScore = -1;
  for (CellItem* v : _renderer->CellItems()) {
    if (v->Cell->space != Cell::Space::Field || v->Blocked) continue;
    // A picture missing from the hand scores 0, and bestScore starts at -1, so the first free tile
    // is accepted in any case. With two 7s and one 4 in the hand, a free 7 scores 2 and beats a
    // free 4; ties keep the earlier tile.
    const int score = inHand[v->Cell->Id];
    if (score > bestScore) {
      best = v;
      bestScore = score;
    }
  }
  if (!best) return;
  std::unique_ptr<Cell> cell = best->Cell->GetCopy();
  _renderer->AnimateMagnifier(*cell, 0);
  SetStatus("Try this one");
}

void BoardDemoScene::Shuffle() {
  if (!_playing || _interactionLocks > 0) return;
  // A hint still on show is removed first, since the shuffle may change the tile it points at.
  _renderer->ClearMagnifierAnimate();
  _renderer->Shuffle([this] { SetStatus("Shuffled"); });
}

// There are no panels to move here, so the host interface gets an empty sequence, which callers
// can still chain on.
Tween BoardDemoScene::ShowAllPanels() {
  return _tweens.CreateSequence();
}
Tween BoardDemoScene::HideAllPanels() {
  return _tweens.CreateSequence();
}
void BoardDemoScene::HideAllPanelsFast() {}

// Locks are counted, so overlapping animations can each hold one; play goes on when the last is
// released.
void BoardDemoScene::DisableInteractions() {
  ++_interactionLocks;
}
void BoardDemoScene::EnableInteractions() {
  // Stops at 0, so a surplus release cannot cancel a later lock: 0 stays 0, and the next
  // DisableInteractions gives 1.
  _interactionLocks = std::max(0, _interactionLocks - 1);
}
// Concerns only the booster bar; taps on the board go by _interactionLocks. The bar is still null
// when Build hands this object to the renderer, and the test covers a call in between.
void BoardDemoScene::SetActiveInteractions(bool active) {
  if (_boosters)
    if (auto* g = _boosters->GetComponent<CanvasGroup>()) {
      g->SetInteractable(active);
      g->SetAlpha(active ? 1.0f : 0.6f);
    }
}

// Layout follows the tweens so that nodes are drawn where this frame has moved them.
void BoardDemoScene::Frame(float dt) {
  _events->Process();
  _ui->Update(dt);
  _tweens.Update(dt, dt);
  _ui->Layout();
  Draw();
  _ui->EndFrame();
}

void BoardDemoScene::Draw() {
  _gfx.Clear(Color32{0x6E, 0x9C, 0xE8, 0xFF});
  _ui->Render(_gfx);
}

// Plays the scene in fixed steps of 1/60 s, so the picture does not depend on how fast the machine
// runs. It goes through the opening, the picks and the optional action, and draws only in the last
// Frame call.
bool WriteScreenshot(const DeviceProfile& profile, const std::string& path, DemoOptions options, float at,
                     int picks, const std::string& resourcesDir, std::string* error, const std::string& then,
                     float after) {
  auto renderer = engine::Renderer::CreateSoftware(profile.WidthPixels, profile.HeightPixels);
  if (!renderer) {
    if (error) *error = "no software renderer";
    return false;
  }
  BoardDemoScene scene(*renderer, profile, resourcesDir, options);
  scene.Ui().Update(0);  // components start (the renderer reads its opening type)
  if (!scene.StartLevel(error)) return false;
  const float dt = 1 / 60.0f;
  float t = 0;
  // Until the given moment, or until play starts (the opening has ended) and a little after.
  float playingAt = -1;
  // The limit of 30 simulated seconds, about 1800 steps, ends the loop even if play never begins.
  while (t < 30) {
    scene.Ui().Update(dt);
    scene.Tweens().Update(dt, dt);
    scene.Ui().Layout();
    scene.Ui().EndFrame();
    t += dt;
    if (at >= 0 && t >= at) break;
    if (at < 0 && scene.Playing()) {
      if (playingAt < 0) playingAt = t;
      if (t - playingAt > 0.4f) break;
    }
  }
  // Advances the scene without input or drawing, rounded up to whole steps: 0.66 s takes 40 of
  // them.
  auto step = [&](float seconds) {
    for (float s = 0; s < seconds; s += dt) {
      scene.Ui().Update(dt);
      scene.Tweens().Update(dt, dt);
      scene.Ui().Layout();
      scene.Ui().EndFrame();
    }
  };
  for (int i = 0; i < picks; ++i) {
    scene.PickAnyFree();
    // Longer than the 0.32 s until CheckTriples, so a triple has left or a full hand has been
    // returned before the next pick.
    step(0.66f);
  }
  if (then == "hint") scene.Hint();
  if (then == "shuffle") scene.Shuffle();
  if (then == "undo") scene.Undo();
  if (!then.empty()) step(after);
  scene.Frame(dt);
  // Recorded errors are reported although the picture is still written; the result depends on
  // saving alone.
  if (!scene.Errors().empty() && error) *error = scene.Errors();
  return renderer->SaveScreenshot(path);
}

// Returns 2 for a bad argument, 1 when the picture, the window or the level fails, and 0
// otherwise. Arguments it does not know are ignored.
int RunBoardDemo(int argc, char** argv) {
  DemoOptions options;
  std::string screenshot;
  float at = -1;
  int picks = 0;
  long frames = -1;
  std::string then;
  float after = 0.5f;
  std::string deviceError;
  DeviceProfile profile = DeviceProfile::FromArguments(argc, argv, &deviceError);
  if (!deviceError.empty()) std::fprintf(stderr, "zendalo: %s\n", deviceError.c_str());
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    // The argument is the length of the option's prefix, 13 for "--board-demo=". Text without
    // digits gives 0, so "--pack=x" selects pack 0.
    auto number = [&](size_t prefix) {
      return std::strtol(std::string(a.substr(prefix)).c_str(), nullptr, 10);
    };
    if (a.rfind("--board-demo=", 0) == 0) {
      const long level = number(13);
      if (level < 0 || level > 9999) {
        std::fprintf(stderr, "zendalo: --board-demo=<level> needs a level number\n");
        return 2;
      }
      options.level = static_cast<int>(level);
    } else if (a.rfind("--profile=", 0) == 0) {
      auto chosen = DeviceProfile::FromChoice(a.substr(10), &deviceError);
      if (!chosen) {
        std::fprintf(stderr, "zendalo: %s\n", deviceError.c_str());
        return 2;
      }
      profile = *chosen;
    } else if (a.rfind("--opening=", 0) == 0) {
      options.opening = static_cast<int>(number(10));
    } else if (a.rfind("--screenshot=", 0) == 0) {
      screenshot = std::string(a.substr(13));
    } else if (a.rfind("--at=", 0) == 0) {
      at = std::strtof(std::string(a.substr(5)).c_str(), nullptr);
    } else if (a.rfind("--picks=", 0) == 0) {
      picks = static_cast<int>(std::clamp(number(8), 0L, 8L));
    } else if (a.rfind("--pack=", 0) == 0) {
      options.pack = static_cast<int>(std::clamp(number(7), 0L, 63L));
    } else if (a.rfind("--seed=", 0) == 0) {
      options.seed = static_cast<uint64_t>(number(7));
    } else if (a.rfind("--then=", 0) == 0) {
      then = std::string(a.substr(7));
      if (then != "hint" && then != "shuffle" && then != "undo") {
        std::fprintf(stderr, "zendalo: --then must be hint, shuffle or undo\n");
        return 2;
      }
    } else if (a.rfind("--after=", 0) == 0) {
      after = std::clamp(std::strtof(std::string(a.substr(8)).c_str(), nullptr), 0.0f, 30.0f);
    } else if (a.rfind("--frames=", 0) == 0) {
      frames = number(9);
    }
  }
  const std::string resources = ZENDALO_RESOURCES_DIR;
  if (!screenshot.empty()) {
    std::string error;
    const bool ok = WriteScreenshot(profile, screenshot, options, at, picks, resources, &error, then, after);
    if (!error.empty()) std::fprintf(stderr, "zendalo: board demo: %s\n", error.c_str());
    return ok ? 0 : 1;
  }
  Runtime runtime;
  SdlWindowBackend window;
  WindowOptions wo;
  wo.title = std::string("Zendalo board demo (") + (profile.IsTablet() ? "tablet" : "phone") + ")";
  wo.logicalWidth = profile.WidthPixels;
  wo.logicalHeight = profile.HeightPixels;
  std::string error;
  if (!window.Open(wo, error)) {
    std::fprintf(stderr, "zendalo: no display available (%s)\n", error.c_str());
    return 1;
  }
  auto renderer = engine::Renderer::Wrap(window.Renderer(), profile.WidthPixels, profile.HeightPixels);
  // Declared after the window and the renderer, so it is destroyed before them; it keeps a
  // reference to the renderer.
  BoardDemoScene scene(*renderer, profile, resources, options);
  if (!scene.Errors().empty()) std::fprintf(stderr, "zendalo: board demo: %s\n", scene.Errors().c_str());
  // Components start here, before StartLevel, so the opening type read at their start cannot
  // replace the one chosen with --opening.
  scene.Ui().Update(0);
  if (!scene.StartLevel(&error)) {
    std::fprintf(stderr, "zendalo: board demo: %s\n", error.c_str());
    return 1;
  }
  FrameLoop& loop = runtime.Loop();
  SubscriptionBag subs;
  subs += window.SdlEventReceived.Subscribe([&](const SDL_Event& e) { scene.Events().HandleSdlEvent(e); });
  subs += loop.AddPhaseHandler(FramePhase::EventSystem, [&](const FrameClock&) { scene.Events().Process(); });
  subs += loop.AddPhaseHandler(FramePhase::Update, [&](const FrameClock& c) {
    // A long pause counts as 0.1 s at most, which keeps tweens from jumping to their end.
    const float dt = static_cast<float>(std::min(c.DeltaTime(), 0.1));
    scene.Ui().Update(dt);
    scene.Tweens().Update(dt, dt);
  });
  subs += loop.AddPhaseHandler(FramePhase::Layout, [&](const FrameClock&) { scene.Ui().Layout(); });
  long drawn = 0;
  subs += loop.AddPhaseHandler(FramePhase::Render, [&](const FrameClock&) {
    scene.Ui().Render(*renderer);
    ++drawn;
    // Asks for another frame each time, as the tweens advance only when frames run. With
    // --frames=60 the loop quits after the 60th drawn frame; a negative count sets no limit.
    loop.RequestNextFrame();
    if (frames >= 0 && drawn >= frames) loop.RequestQuit();
  });
  subs += loop.AddPhaseHandler(FramePhase::EndOfFrame, [&](const FrameClock&) { scene.Ui().EndFrame(); });
  window.Run(loop, &runtime.Dispatcher());
  // The handlers hold references to locals of this function and are removed before those go.
  subs.Clear();
  runtime.Shutdown();
  return 0;
}

}  // namespace board_demo
