/*
 * Draws and animates one tile by writing to the parts of its pooled object, reading the state from
 * the shared Cell. Look changes go through Blocked and then UpdateView or its animated twin.
 * Animations started here are registered with Track, which is what lets Dispose finish them and
 * KillAnimationsOf stop them by part. SetItOff, SetItOn and MoveBackToField call Dispose first, so
 * a new movement starts from the end state of the previous one. Floor has to be set before
 * GetConvertPosition, and Position before ResetPosition.
 */
#include "puzzle/view/CellItem.h"

#include <cmath>

#include "puzzle/view/TileThemeColors.h"

using namespace engine;

CellItem::CellItem(TweenManager& tweens, CellItemGo& go, ::Cell& cell)
    : Transform(&go.GetNode()),
      Renderer(go.Renderer()),
      Shadow(go.Shadow()),
      Collider(go.Collider()),
      Logo(go.Logo()),
      Cell(&cell),
      Go(&go),
      _tweens(tweens) {}

CellItem::~CellItem() {
  // Ending the lifetime in the body makes the handle dead while the other members still exist; the
  // tweens built here use that handle as their target.
  _lifetime.End();
}

void CellItem::SetActiveCollider(bool active) {
  if (Collider) Collider->SetRaycastTarget(active);
}

void CellItem::SetViewBlocked(bool blocked, const ScriptableCellPack& cellPack) {
  if (Cell->space != Cell::Space::Field) return;
  Blocked = blocked;
  UpdateView(cellPack);
}

namespace {

// Gives the overlay colour for a cell's space. In the hand a tile is shown clear even if Blocked
// is still set. For other spaces it returns false: UpdateView then leaves the overlay as it is,
// while UpdateViewAnimation fades it to clear.
bool OverlayTarget(const Cell& cell, bool blocked, Color& out) {
  switch (cell.space) {
    case Cell::Space::Field:
    case Cell::Space::ReturnedToField:
      out = blocked ? TileThemeColors::HiddenTileColor : Color::Clear();
      return true;
    case Cell::Space::Hand:
      out = Color::Clear();
      return true;
    default:
      return false;
  }
}

}  // namespace

void CellItem::UpdateView(const ScriptableCellPack& cellPack) {
  if (Logo) Logo->SetColor(Blocked ? cellPack.HiddenLogoColor : Color::White());
  Color overlay;
  if (Shadow && OverlayTarget(*Cell, Blocked, overlay)) Shadow->SetColor(overlay);
}

void CellItem::SetViewBlockedAnimation(bool blocked, const ScriptableCellPack& cellPack) {
  if (Cell->space != Cell::Space::Field) return;
  Blocked = blocked;
  UpdateViewAnimation(cellPack);
}

void CellItem::UpdateViewAnimation(const ScriptableCellPack& cellPack) {
  const Color logo = Blocked ? cellPack.HiddenLogoColor : Color::White();
  Color overlay;
  if (!OverlayTarget(*Cell, Blocked, overlay)) overlay = Color::Clear();
  if (Logo) Track(ColorTo(*Logo, logo, 0.1f), Logo);
  if (Shadow) Track(ColorTo(*Shadow, overlay, 0.1f), Shadow);
}

Vector3 CellItem::GetConvertPosition(const ScriptableCellPack& cellPack) const {
  const CellBackgroundView& bg = cellPack.BackgroundView();
  const float f = static_cast<float>(Floor);
  // Each floor shifts the grid by one Offset and moves one unit along negative z. With Offset.y
  // 10, Size.y 100, Floor 2 and place.y 3, y is 20 + 300 = 320 and z is -2.
  return {bg.Offset.x * f + Cell->place.x * bg.Size.x, bg.Offset.y * f + Cell->place.y * bg.Size.y, -f};
}

void CellItem::UpdateSiblingIndex() {
  SiblingIndex = Cell->place.x - Cell->place.y;
  // Adding 1000 keeps the index positive for cells whose x - y is negative: x 3 and y 5 give -2,
  // so index 998.
  Transform->SetSiblingIndex(static_cast<int>(std::trunc(SiblingIndex + 1000)));
}

void CellItem::ResetPosition() {
  Transform->SetAnchoredPosition3D(Position);
}

void CellItem::SetItOff(bool fast, const ScriptableCellPack& cellPack, float moveTo) {
  Dispose();
  if (fast) {
    Transform->SetActive(false);
    if (Renderer) Renderer->SetColor(cellPack.DestroyTileColor);
    return;
  }
  if (Renderer) Track(ColorTo(*Renderer, cellPack.DestroyTileColor, 0.15f), Renderer);
  // Two stages: the tile moves for 0.35 s while it takes the destroy colour, then shrinks and
  // fades for 0.2 s, about 0.55 s in all. The node is switched off only when the shrink ends, so
  // it stays visible until then.
  Track(MoveYBy(moveTo, 0.35f).SetEase(Ease::OutBack).OnComplete([this] {
    Track(ScaleTo(*Transform, Vector3::Zero(), 0.2f).SetEase(Ease::InQuad).OnComplete([this] {
      Transform->SetActive(false);
    }),
          Transform);
    if (Renderer) Track(FadeTo(*Renderer, 0, 0.2f).SetEase(Ease::InQuad), Renderer);
    if (Logo) Track(FadeTo(*Logo, 0, 0.2f).SetEase(Ease::InQuad), Logo);
  }),
        Transform);
}

void CellItem::SetItOn(bool fast, float moveTo) {
  Dispose();
  if (fast) {
    Transform->SetActive(true);
    Transform->SetLocalScale(Vector3::One());
    if (Renderer) Renderer->SetColor(Color::White());
    // Only the alpha is restored; the logo keeps its red, green and blue, so a blocked tile's tint
    // survives.
    if (Logo) Logo->SetColor(Logo->GetColor().WithAlpha(1));
    return;
  }
  if (Renderer) Track(ColorTo(*Renderer, Color::White(), 0.15f), Renderer);
  // The node is switched on only after the 0.35 s move. With the default moveTo of 0 that move
  // changes no position and acts as a delay before the tile grows and fades in.
  Track(MoveYBy(moveTo, 0.35f).SetEase(Ease::OutBack).OnComplete([this] {
    Transform->SetActive(true);
    Track(ScaleTo(*Transform, Vector3::One(), 0.2f), Transform);
    if (Renderer) Track(FadeTo(*Renderer, 1, 0.2f).SetEase(Ease::InQuad), Renderer);
    if (Logo) Track(FadeTo(*Logo, 1, 0.2f).SetEase(Ease::InQuad), Logo);
  }),
        Transform);
}

void CellItem::MoveBackToField(const ScriptableCellPack&, float moveTo) {
  Dispose();
  Track(MoveYBy(moveTo, 0.35f).SetEase(Ease::OutBack), Transform);
  SetActiveCollider(true);
}

void CellItem::Dispose() {
  // A completion step may start new animations of this view (they are kept) or finish others.
  std::vector<Tracked> running;
  // The callbacks run by Complete can call Track, which appends to _tracked; looping over a
  // swapped-out copy keeps the iteration valid.
  running.swap(_tracked);
  for (Tracked& t : running)
    if (t.tween.IsActive()) t.tween.Complete(true);
  std::erase_if(_tracked, [](const Tracked& t) { return !t.tween.IsActive(); });
}

void CellItem::SetNewIconAnimated(const Sprite* sprite, const Sprite* bgSprite, const Sprite* shadowSprite,
                                  std::function<void()> endCallback) {
  // A swap still running is finished first, so its pictures and end callback come before the new
  // ones.
  if (_iconSwap.IsActive()) _iconSwap.Complete(true);
  Sequence s = _tweens.CreateSequence();
  s.SetTarget(Handle());
  if (Logo) s.Append(ScaleTo(Logo->GetNode(), Vector3::Zero(), 0.3f).SetEase(Ease::InBack));
  // The pictures change at 0.3 s, when the logo has shrunk to nothing, so the switch is not seen;
  // the whole swap takes 0.6 s. Without a logo they change at the start of the sequence.
  s.AppendCallback([this, sprite, bgSprite, shadowSprite] {
    if (Logo) Logo->SetSprite(sprite);
    if (Renderer) Renderer->SetSprite(bgSprite);
    if (Shadow) Shadow->SetSprite(shadowSprite);
  });
  if (Logo) s.Append(ScaleTo(Logo->GetNode(), Vector3::One(), 0.3f).SetEase(Ease::OutBack));
  if (endCallback) s.AppendCallback(std::move(endCallback));
  _iconSwap = s;
  Track(s, Logo);
}

std::string CellItem::ToString() const {
  return std::to_string(Cell->Id);
}

Tween CellItem::Track(Tween tween, const void* part) {
  // Ended tweens are swept here only once 16 entries have gathered, so TrackedCount can include
  // finished ones.
  if (_tracked.size() >= 16) std::erase_if(_tracked, [](const Tracked& t) { return !t.tween.IsActive(); });
  _tracked.push_back({tween, part});
  return tween;
}

void CellItem::KillAnimationsOf(const void* part) {
  for (Tracked& t : _tracked)
    if (t.part == part && t.tween.IsActive()) t.tween.Kill(false);
  std::erase_if(_tracked, [](const Tracked& t) { return !t.tween.IsActive(); });
}

Tween CellItem::ColorTo(Graphic& g, Color end, float duration) {
  return _tweens.To<Color>([&g] { return g.GetColor(); }, [&g](Color c) { g.SetColor(c); }, end, duration)
      .SetTarget(Handle());
}

Tween CellItem::FadeTo(Graphic& g, float alpha, float duration) {
  // The colour is read again at each step and only its alpha replaced, so a tint set during the
  // fade is kept.
  return _tweens
      .To<float>([&g] { return g.GetColor().a; }, [&g](float a) { g.SetColor(g.GetColor().WithAlpha(a)); },
                 alpha, duration)
      .SetTarget(Handle());
}

Tween CellItem::ScaleTo(Node& n, Vector3 end, float duration) {
  return _tweens
      .To<Vector3>([&n] { return n.LocalScale(); }, [&n](Vector3 v) { n.SetLocalScale(v); }, end, duration)
      .SetTarget(Handle());
}

Tween CellItem::MoveTo(Vector3 anchored3D, float duration) {
  Node* n = Transform;
  return _tweens
      .To<Vector3>([n] { return n->AnchoredPosition3D(); }, [n](Vector3 v) { n->SetAnchoredPosition3D(v); },
                   anchored3D, duration)
      .SetTarget(Handle());
}

Tween CellItem::MoveYBy(float delta, float duration) {
  // SetRelative makes the value an offset from the starting height: from y 40, a delta of 130 ends
  // at 170.
  return MoveYTo(delta, duration).SetRelative();
}

Tween CellItem::MoveYTo(float y, float duration) {
  Node* n = Transform;
  return _tweens
      .To<float>([n] { return n->AnchoredPosition().y; },
                 [n](float v) {
                   n->SetAnchoredPosition({n->AnchoredPosition().x, v});
                 },
                 y, duration)
      .SetTarget(Handle());
}
