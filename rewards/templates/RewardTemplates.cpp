/*
 * Registers a template component type that binds a tree of named nodes to the reward popup and its
 * views. The factory made in Register adds the window, reads its common fields and hands the
 * search for parts to Link as a callback. That callback runs BindWindow, which looks up every path
 * through one Binder, builds the views, the button bars and the animation, and passes each to the
 * window's Keep. A failed lookup yields null and the work goes on, so success is decided once,
 * near the end, before SetParts gives the window its parts.
 */
#include "rewards/templates/RewardTemplates.h"

#include <memory>

#include "engine/render/SpriteLibrary.h"
#include "minigames/win/MgWinWindowAnimationElement.h"
#include "puzzle/stars/StarBurst.h"
#include "rewards/popup/RewardViews.h"
#include "rewards/popup/RewardWindow.h"
#include "rewards/popup/RewardWindowAnimation.h"
#include "rewards/themes/ThemeRewardsView.h"
#include "shell/templates/WindowTemplates.h"

using namespace engine;

namespace RewardTemplates {

namespace {

// Slot0 to Slot3 must all exist in the template, even if a reward list fills fewer; a missing one
// fails the binding.
constexpr int kListSlots = 4;
constexpr int kBlockLevels = 4;
constexpr float kFlyingSize = 150;

// Collects lookups without stopping at a miss: the caller gets null, carries on, and asks Ok()
// once at the end. It holds a reference to the root, so it must not outlive that node.
class Binder {
 public:
  Binder(Node& root) : _root(root) {}
  Node* N(const std::string& path) {
    Node* n = _root.Find(path);
    if (!n) Fail("no child '" + path + "'");
    return n;
  }
  // A missing node was already reported by N, so null is passed on without a second message; a
  // node that exists without the component gets its own message.
  template <class T>
  T* C(const std::string& path) {
    Node* n = N(path);
    if (!n) return nullptr;
    T* c = n->GetComponent<T>();
    if (!c) Fail("'" + path + "' lacks a needed component");
    return c;
  }
  bool Ok() const { return _error.empty(); }
  const std::string& Error() const { return _error; }

 private:
  void Fail(const std::string& message) {
    // The first failure is kept and later ones are dropped. The prefix also keeps the text from
    // being empty, which is what Ok() tests.
    if (_error.empty()) _error = "RewardWindow: " + message;
  }
  Node& _root;
  std::string _error;
};

// Gathers the share and continue bar under a view; for "Regular" the reward icon is sought at
// "Regular/Buttons/Share/Reward/Icon".
ButtonsRewardsView::Parts BarParts(Binder& b, const std::string& view) {
  ButtonsRewardsView::Parts p;
  const std::string bar = view + "/Buttons";
  p.group = b.C<CanvasGroup>(bar);
  p.shareButton = b.C<Button>(bar + "/Share");
  p.continueButton = b.C<Button>(bar + "/Continue");
  p.rewardView._panel = b.N(bar + "/Share/Reward");
  p.rewardView._iconImage = b.C<Image>(bar + "/Share/Reward/Icon");
  p.rewardView._countText = b.C<Label>(bar + "/Share/Reward/Count");
  return p;
}

// Gathers what the views have in common. With withBar false, base.buttons keeps its default and no
// Buttons node is required.
ARewardView::BaseParts ViewBase(Binder& b, RewardWindow& window, TweenManager& tweens, const std::string& view,
                                bool withBar) {
  ARewardView::BaseParts base;
  base.root = b.N(view);
  base.lightGroup = b.C<CanvasGroup>(view + "/Light");
  // The light's position is read now, while it still stands where the template put it.
  if (Node* light = b.N(view + "/Light")) base.lightPos = light->AnchoredPosition();
  // Theme is the one view bound without a Skip button; looking it up there would record an error
  // and fail the whole window.
  base.skipAnimationButton = view == "Theme" ? nullptr : b.C<Button>(view + "/Skip");
  if (withBar) base.buttons = window.Keep(std::make_unique<ButtonsRewardsView>(tweens, BarParts(b, view)));
  return base;
}

// A template because the multiple and block views each have a RewardData type of their own with
// the same three fields.
template <class Slot>
Slot SlotParts(Binder& b, const std::string& path) {
  Slot s;
  s._group = b.C<CanvasGroup>(path);
  s._icon = b.C<Image>(path + "/Icon");
  s._counterText = b.C<Label>(path + "/Count");
  return s;
}

// Returns false with the first missing path in error. The views are built before that test, so
// their constructors can receive null parts and must not dereference them.
bool BindWindow(RewardWindow& window, Node& root, TweenManager& tweens, SpriteLibrary* sprites, std::string& error) {
  Binder b(root);
  RewardWindow::Parts parts;

  RegularRewardsView::Parts regular;
  regular.rewardIcon = b.C<Image>("Regular/Panel/IconFrame/Icon");
  regular.rewardCountText = b.C<Label>("Regular/Panel/Count");
  regular.rewardTitleText = b.C<Label>("Regular/Panel/Title");
  regular.descriptionText = b.C<Label>("Regular/Panel/Description");
  regular.descriptionGroup = b.C<CanvasGroup>("Regular/Panel/Description");
  parts.regular = window.Keep(
      std::make_unique<RegularRewardsView>(tweens, ViewBase(b, window, tweens, "Regular", true), regular));

  MultipleRewardsView::Parts triple;
  triple.topPanelGroup = b.C<CanvasGroup>("Triple/TopPanel");
  triple.title = b.C<Label>("Triple/TopPanel/Title");
  triple.description = b.C<Label>("Triple/TopPanel/Description");
  triple.rewardsGroup = b.N("Triple/Slots");
  // The list index follows the slot number, so rewards[2] is Slot2.
  for (int i = 0; i < kListSlots; ++i)
    triple.rewards.push_back(SlotParts<MultipleRewardsView::RewardData>(b, "Triple/Slots/Slot" + std::to_string(i)));
  parts.multiple = window.Keep(
      std::make_unique<MultipleRewardsView>(tweens, ViewBase(b, window, tweens, "Triple", true), std::move(triple)));

  BlockRewardsView::Parts block;
  block.levelsPanelGroup = b.C<CanvasGroup>("Block/Levels");
  for (int i = 0; i < kBlockLevels; ++i) {
    const std::string path = "Block/Levels/Level" + std::to_string(i);
    BlockRewardsView::LevelData level;
    level._transform = b.N(path);
    level._levelText = b.C<Label>(path + "/Text");
    level._completed = b.C<Image>(path + "/Done");
    block.levels.push_back(level);
  }
  block.reward = SlotParts<BlockRewardsView::RewardData>(b, "Block/Reward");
  parts.block = window.Keep(
      std::make_unique<BlockRewardsView>(tweens, ViewBase(b, window, tweens, "Block", true), std::move(block)));

  ThemeRewardsView::Parts theme;
  theme.iconImage = b.C<Image>("Theme/Wrapper/Preview");
  theme.themeNameText = b.C<Label>("Theme/Wrapper/Name");
  theme.rewardWrapper = b.N("Theme/Wrapper");
  theme.buttonsGroup = b.C<CanvasGroup>("Theme/ButtonsGroup");
  theme.successBtn = b.C<Button>("Theme/ButtonsGroup/Success");
  theme.continueBtn = b.C<Button>("Theme/ButtonsGroup/Continue");
  theme.acceptBtn = b.C<Button>("Theme/ButtonsGroup/Accept");
  // No shared bar here: this view brings its own three buttons under Theme/ButtonsGroup.
  parts.theme =
      window.Keep(std::make_unique<ThemeRewardsView>(tweens, ViewBase(b, window, tweens, "Theme", false), theme));

  CollectionRewardsView::Parts collection;
  collection.title = b.C<Label>("Collection/Title");
  collection.tileHolder = b.N("Collection/Icon");
  parts.collection = window.Keep(std::make_unique<CollectionRewardsView>(
      tweens, ViewBase(b, window, tweens, "Collection", true), collection));

  parts.miniGamesPanel = b.N("MiniGames");

  RewardWindowAnimation::Parts anim;
  anim.container = b.N("Flying");
  anim.shadowBackgound = b.C<Image>("Shadow");
  anim.regularRewardsObj = b.N("Regular");
  anim.tripleRewardsObj = b.N("Triple");
  anim.collectionsRewardsObj = b.N("Collection");
  anim.blockRewardsObj = b.N("Block");
  anim.themeRewardObj = b.N("Theme");
  // These pointers are copied from parts, so the three views have to be built before this point.
  anim.regularRewardsView = parts.regular;
  anim.collectionRewardsView = parts.collection;
  anim.themeRewardsView = parts.theme;
  // Children without a CanvasGroup are skipped but still count in the delay: the third child gets
  // 0.4 + 0.2 * 2 = 0.8 even if the second has no group. A missing Decor node still fails the
  // binding.
  if (Node* decor = b.N("Decor"))
    for (size_t i = 0; i < decor->ChildCount(); ++i)
      if (auto* group = decor->Child(i)->GetComponent<CanvasGroup>()) {
        // Each decoration takes a little longer than the one before.
        const float delta = 0.4f + 0.2f * static_cast<float>(i);
        anim.fadeGraphicSequence.push_back({group, delta});
        anim.fadeGraphicOtherRewardsSequence.push_back({group, delta});
      }
  // Without a sprite library spark is null, and the star burst is created with that.
  const Sprite* spark = sprites ? sprites->Find("glow") : nullptr;
  TweenManager* t = &tweens;
  // The factory is kept after this function returns, so it captures plain pointers by value; the
  // tween manager and the sprite must outlive the animation that calls it.
  anim.elementFactory = [t, spark](Node& container) {
    Node* n = container.CreateChild("FlyingImage");
    n->SetSizeDelta({kFlyingSize, kFlyingSize});
    Node* trail = n->CreateChild("Trail");
    auto* burst = trail->AddComponent<StarBurst>(*t, spark, 10);
    trail->SetActive(false);
    Node* picture = n->CreateChild("Picture");
    // The picture fills its 150 by 150 parent, and the preserved aspect keeps a picture that is
    // not square from being distorted.
    picture->Stretch();
    auto* image = picture->AddComponent<Image>();
    image->SetPreserveAspect(true);
    // A flying picture must not catch taps meant for what lies beneath it.
    image->SetRaycastTarget(false);
    return n->AddComponent<MgWinWindowAnimationElement>(*t, image, burst);
  };
  parts.animation = window.Keep(std::make_unique<RewardWindowAnimation>(tweens, std::move(anim)));

  // Tested before anything is hidden or handed over, so a failed binding leaves the nodes' active
  // state alone and the window without parts.
  if (!b.Ok()) {
    error = b.Error();
    return false;
  }
  // Everything starts hidden: an opening switches on its own view.
  for (const char* view : {"Regular", "Triple", "Block", "Theme", "Collection", "MiniGames", "Flying"})
    if (Node* n = root.Find(view)) n->SetActive(false);
  window.SetParts(parts);
  return true;
}

}  // namespace

// The registry keeps the factory with the address of tweens, so the manager must live as long as
// windows can be built or used.
void Register(ComponentRegistry& registry, TweenManager& tweens) {
  TweenManager* t = &tweens;
  registry.Register(RewardWindow::WindowName, [t](Node& n, const nlohmann::json& j, TemplateBuild& b, std::string& e) {
    auto* window = n.AddComponent<RewardWindow>(*t);
    // A failure here returns before Link, so no binding is requested for a window whose fields
    // could not be read.
    if (!ShellTemplates::ReadWindowFields(*window, n, j, b, e)) return false;
    SpriteLibrary* sprites = b.Sprites();
    // Everything is captured by value because the callback may run after the factory has returned;
    // it reports through its own error string, not through e.
    b.Link(n, ".", [window, t, sprites](Node& root, std::string& error) {
      return BindWindow(*window, root, *t, sprites, error);
    });
    return true;
  });
}

}  // namespace RewardTemplates
