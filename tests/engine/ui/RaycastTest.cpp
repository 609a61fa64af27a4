// Raycast order (canvas order, then sibling order), blocking rules and the pointer event flow.
#include <gtest/gtest.h>

#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using namespace uitest;

namespace {

// The square screen shared by the scenes. H also goes to Box as its last argument, the height of
// the parent: children of a canvas pass H, while children of the 100-high front box pass 100. The
// finger test divides by W and H to get normalised positions.
constexpr int W = 400, H = 400;

struct Scene {
  UiSystem ui;
  Node* low;
  Node* back;
  Node* front;
  Scene() {
    ui.SetScreenSize(W, H);
    low = MakeCanvas(ui, "low", 0);
    back = Box(*low, "back", 0, 0, 400, 400, H);
    back->AddComponent<Image>();
    front = Box(*low, "front", 100, 100, 100, 100, H);
    front->AddComponent<Image>();
  }
  // Takes screen coordinates, with y running down, and turns them into world space before the
  // raycast. Returns the node of the topmost graphic, or null when nothing is hit, so tests can
  // compare nodes directly.
  Node* Hit(float x, float y) {
    Graphic* g = ui.Raycast(ui.ScreenToWorld({x, y}));
    return g ? g->NodePtr() : nullptr;
  }
};

TEST(Raycast, LaterSiblingIsOnTop) {
  Scene s;
  EXPECT_EQ(s.Hit(150, 150), s.front);
  EXPECT_EQ(s.Hit(50, 50), s.back);
  s.front->SetAsFirstSibling();
  EXPECT_EQ(s.Hit(150, 150), s.back) << "after moving it first, the big box covers it";
}

TEST(Raycast, HigherCanvasOrderWinsOverSiblingOrderAndCreationOrder) {
  Scene s;
  // Created later but with a lower order: stays below.
  Node* under = MakeCanvas(s.ui, "under", -1);
  Box(*under, "u", 100, 100, 100, 100, H)->AddComponent<Image>();
  EXPECT_EQ(s.Hit(150, 150), s.front);
  Node* top = MakeCanvas(s.ui, "top", 5);
  // Covers 120..140 on both axes, so (130, 130) lies in back, front, the box of the lower canvas
  // and this one. Only the canvas order of 5 can decide the winner.
  Node* t = Box(*top, "t", 120, 120, 20, 20, H);
  t->AddComponent<Image>();
  EXPECT_EQ(s.Hit(130, 130), t);
  // A nested canvas overriding the order forms its own layer.
  Node* nested = Box(*s.low, "nested", 125, 125, 10, 10, H);
  nested->AddComponent<Image>();
  auto* c = nested->AddComponent<Canvas>();
  c->SetOverrideSorting(true);
  // The nested box hangs under the canvas of order 0, yet its own 10 now beats the 5 of the top
  // canvas. This shows that an overriding canvas is compared by its own order and not by that of
  // its parent.
  c->SetSortingOrder(10);
  EXPECT_EQ(s.Hit(130, 130), nested);
}

TEST(Raycast, AlphaZeroTargetsStillBlock) {
  Scene s;
  // Only the alpha changes; the image stays a raycast target. Drawing and touch blocking are
  // separate questions, which the group check below repeats with a CanvasGroup alpha of 0.
  s.front->GetComponent<Image>()->SetColor(Color(1, 1, 1, 0));
  EXPECT_EQ(s.Hit(150, 150), s.front) << "an invisible target keeps catching touches";
  auto* group = s.front->AddComponent<CanvasGroup>();
  group->SetAlpha(0);
  EXPECT_EQ(s.Hit(150, 150), s.front) << "a faded-out group still blocks";
}

TEST(Raycast, GroupsThatDoNotBlockLetTouchesThrough) {
  Scene s;
  // Placed relative to front, so it covers 100..150 on screen and the later probe at (120, 120) is
  // inside it.
  Node* child = Box(*s.front, "child", 0, 0, 50, 50, 100);
  child->AddComponent<Image>();
  auto* group = s.front->AddComponent<CanvasGroup>();
  group->SetBlocksRaycasts(false);
  EXPECT_EQ(s.Hit(150, 150), s.back) << "the group's own image and its children pass through";
  auto* inner = child->AddComponent<CanvasGroup>();
  // Cuts the child off from the non-blocking group on front. The child's own group has not been
  // told to let touches through, so the child catches them again while front itself still does
  // not.
  inner->SetIgnoreParentGroups(true);
  EXPECT_EQ(s.Hit(120, 120), child) << "a group that ignores its parents blocks again";
}

TEST(Raycast, NonTargetsInactiveNodesAndDisabledCanvasesAreSkipped) {
  Scene s;
  s.front->GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_EQ(s.Hit(150, 150), s.back);
  // Switched back on so that the next check depends on SetActive alone.
  s.front->GetComponent<Image>()->SetRaycastTarget(true);
  s.front->SetActive(false);
  EXPECT_EQ(s.Hit(150, 150), s.back);
  // Both boxes belong to this canvas, so with it disabled nothing is left to hit and Hit returns
  // null.
  s.low->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(s.Hit(150, 150), nullptr);
}

TEST(Raycast, HitAreaReceivesTouchesAndListsTopmostFirst) {
  Scene s;
  // Covers 140..160 and is the last sibling, so it is expected first in the list. It carries a
  // HitArea and no Image, which shows that a touch target needs no picture.
  Node* area = Box(*s.low, "area", 140, 140, 20, 20, H);
  area->AddComponent<HitArea>();
  std::vector<Graphic*> all;
  // Where Raycast gives one graphic, this fills the list with each target under the point, front
  // to back: area, front, back.
  s.ui.RaycastAll(s.ui.ScreenToWorld({150, 150}), all);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]->NodePtr(), area);
  EXPECT_EQ(all[1]->NodePtr(), s.front);
  EXPECT_EQ(all[2]->NodePtr(), s.back);
}

TEST(Raycast, MaskClipsTheTouchesOfItsChildren) {
  Scene s;
  s.front->AddComponent<RectMask>();
  // Spans 150..350 across while the mask on front ends at 200. The probe at 180 is inside both;
  // the one at 250 is inside the box but outside the mask, so it falls through to back.
  Node* spill = Box(*s.front, "spill", 50, 0, 200, 100, 100);  // sticks out to the right
  spill->AddComponent<Image>();
  EXPECT_EQ(s.Hit(180, 150), spill);
  EXPECT_EQ(s.Hit(250, 150), s.back) << "the part outside the mask is not touchable";
}

TEST(Raycast, RotatedTargetsAreHitInTheirOwnShape) {
  Scene s;
  Node* bar = s.low->CreateChild("bar");
  bar->SetAnchors({0, 0}, {0, 0});
  // Anchored at the bottom-left with y running up, so the centre lies at 400 - 300 = 100 in screen
  // coordinates, where y runs down.
  bar->SetAnchoredPosition({300, 300});
  bar->SetSizeDelta({100, 10});
  // Turned upright, the 100 x 10 bar covers about x 295..305 and y 50..150 on screen. The point
  // (300, 140) is hit only because of the turn, and (340, 100) would be hit only without it.
  bar->SetRotation(90);
  bar->AddComponent<Image>();
  EXPECT_EQ(s.Hit(300, 140), bar) << "the bar stands upright after turning";
  EXPECT_EQ(s.Hit(340, 100), s.back);
}

// Adds pointer input to the scene. As the base class, Scene is built first, so ui exists when
// events is bound to it. Both boxes get a Recorder, which lets a test show which element received
// an event and also which one did not.
struct EventScene : Scene {
  EventSystem events{ui};
  Recorder* rec;
  Recorder* backRec;
  EventScene() {
    rec = front->AddComponent<Recorder>();
    backRec = back->AddComponent<Recorder>();
  }
};

TEST(PointerEvents, ReleaseAndClickGoToThePressedElement) {
  EventScene s;
  s.events.PointerDown(0, {150, 150});
  // The release is 10 pixels away from the press but still on front, so it counts as a click.
  s.events.PointerUp(0, {160, 160});
  EXPECT_EQ(s.rec->downs, 1);
  EXPECT_EQ(s.rec->ups, 1);
  EXPECT_EQ(s.rec->clicks, 1);

  // Released elsewhere: the release still goes to the pressed element, the click does not happen.
  s.events.PointerDown(0, {150, 150});
  s.events.PointerMove(0, {50, 50});
  s.events.PointerUp(0, {50, 50});
  // The counters run on from the first press: one release from each gesture makes two, while
  // clicks stays at one.
  EXPECT_EQ(s.rec->ups, 2);
  EXPECT_EQ(s.rec->clicks, 1);
  EXPECT_EQ(s.backRec->ups, 0);
  EXPECT_EQ(s.backRec->clicks, 0) << "the element under the release is not clicked";
}

TEST(PointerEvents, EnterAndExitFollowTheFinger) {
  EventScene s;
  s.events.PointerDown(0, {150, 150});
  // The press itself counts as entering, since no move came before it.
  EXPECT_EQ(s.rec->enters, 1);
  s.events.PointerMove(0, {50, 50});
  EXPECT_EQ(s.rec->exits, 1);
  s.events.PointerMove(0, {150, 150});
  EXPECT_EQ(s.rec->enters, 2);
  s.events.PointerUp(0, {150, 150});
  EXPECT_EQ(s.rec->clicks, 1) << "coming back before the release still clicks";
}

// A click that takes the interaction lock (and even frees it again at once) drops every pointer
// from under the release that is running; a second finger is down so the list really moves.
TEST(PointerEvents, AClickThatSwitchesInputOffEndsTheReleaseSafely) {
  EventScene s;
  auto* button = s.front->AddComponent<Button>();
  int clicks = 0;
  // The first round leaves input off after the click; the second turns it on again inside the
  // handler, so afterwards the enabled flag alone no longer shows that the pointers were dropped.
  for (bool freeAgain : {false, true}) {
    // The subscription lasts for one round. If the first handler were still attached in the second
    // round, the total at the end would be 3 and not 2.
    auto sub = button->OnClick.Subscribe([&] {
      ++clicks;
      s.events.SetEnabled(false);
      if (freeAgain) s.events.SetEnabled(true);
    });
    s.events.SetEnabled(true);
    s.events.PointerDown(1, {40, 40});
    s.events.PointerDown(0, {150, 150});
    s.events.PointerUp(0, {150, 150});
    // Finger 1 was never lifted, yet it is gone too: switching off clears the whole list and not
    // just the pointer being released.
    EXPECT_TRUE(s.events.ActivePointers().empty());
    // The pointer list is whole: a new press is the only one down.
    s.events.SetEnabled(true);
    s.events.PointerDown(2, {40, 40});
    ASSERT_EQ(s.events.ActivePointers().size(), 1u);
    EXPECT_EQ(s.events.ActivePointers()[0].id, 2);
    s.events.PointerUp(2, {40, 40});
    EXPECT_TRUE(s.events.ActivePointers().empty());
  }
  EXPECT_EQ(clicks, 2);
}

TEST(PointerEvents, TheGlobalSwitchCancelsPressesAndStopsInput) {
  EventScene s;
  s.events.PointerDown(0, {150, 150});
  s.events.SetEnabled(false);
  EXPECT_EQ(s.rec->ups, 1) << "the held press is released";
  // The press was already ended by the switch, so this late release has nothing to complete and
  // must not click.
  s.events.PointerUp(0, {150, 150});
  EXPECT_EQ(s.rec->clicks, 0);
  s.events.PointerDown(0, {150, 150});
  EXPECT_EQ(s.rec->downs, 1) << "no input while switched off";
  s.events.SetEnabled(true);
  // Turning input on does not revive the press made while it was off; a click needs a new press
  // and release.
  s.events.PointerDown(0, {150, 150});
  s.events.PointerUp(0, {150, 150});
  EXPECT_EQ(s.rec->clicks, 1);
}

TEST(PointerEvents, ButtonsAnswerOnlyWhileInteractable) {
  Scene s;
  EventSystem events(s.ui);
  auto* button = s.front->AddComponent<Button>();
  int clicks = 0;
  // The returned subscription is kept in a local so that the handler stays attached for the rest
  // of the test.
  auto sub = button->OnClick.Subscribe([&] { ++clicks; });
  events.PointerDown(0, {150, 150});
  events.PointerUp(0, {150, 150});
  EXPECT_EQ(clicks, 1);
  auto* group = s.front->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  events.PointerDown(0, {150, 150});
  events.PointerUp(0, {150, 150});
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s.Hit(150, 150), s.front) << "a non-interactable button still blocks what lies below";
}

TEST(PointerEvents, ADragInsideAScrollViewTakesThePressFromTheButton) {
  Scene s;
  EventSystem events(s.ui);
  auto* scroll = s.back->AddComponent<ScrollRect>();
  Node* content = s.back->CreateChild("content");
  content->SetAnchors({0, 1}, {1, 1});
  // With the pivot on the top edge, an anchored y of 0 lines the content up with the top of the
  // viewport. Scrolling towards later content then shows as a positive y, which the last check
  // relies on.
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 2000});
  scroll->content = content;
  Node* row = Box(*s.front, "row", 0, 0, 100, 100, 100);  // child of the button, below it in the tree
  (void)row;
  auto* button = s.front->AddComponent<Button>();
  int clicks = 0;
  auto sub = button->OnClick.Subscribe([&] { ++clicks; });
  // Moves the button into the scrolled content but keeps its world place, so (150, 150) still
  // lands on it.
  s.front->SetParent(content, true);
  events.PointerDown(0, {150, 150});
  EXPECT_TRUE(button->IsPressed());
  // Screen y runs down, so going from 150 to 120 and then to 100 is an upward drag of 50 pixels.
  // The finger stays over the button throughout, so the lost click is due to the drag and not to
  // leaving the element.
  events.PointerMove(0, {150, 120});
  events.PointerMove(0, {150, 100});
  EXPECT_FALSE(button->IsPressed()) << "the drag released the button";
  events.PointerUp(0, {150, 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_GT(content->AnchoredPosition().y, 0) << "the content moved up with the finger";
}

TEST(PointerEvents, DestroyingThePressedElementDuringThePressIsSafe) {
  EventScene s;
  s.events.PointerDown(0, {150, 150});
  s.front->Destroy();
  // Closes the frame of the destruction before the release arrives. The pointer still remembers a
  // press on front, and back now lies under it; the release must neither reach the dead node nor
  // click back.
  s.ui.EndFrame();
  s.events.PointerUp(0, {150, 150});
  EXPECT_EQ(s.backRec->clicks, 0);
}

}  // namespace

namespace {

// Builds a left-button or motion event. SDL_Event is a union, so the type decides which member may
// be filled. The rest is zero, which leaves the mouse id different from SDL_TOUCH_MOUSEID, so
// these events count as a real mouse.
SDL_Event MouseEvent(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}

TEST(PointerEvents, SdlEventsAreQueuedAndDispatchedInTheEventStep) {
  EventScene s;
  s.events.HandleSdlEvent(MouseEvent(SDL_MOUSEBUTTONDOWN, 150, 150));
  s.events.HandleSdlEvent(MouseEvent(SDL_MOUSEBUTTONUP, 150, 150));
  EXPECT_EQ(s.rec->downs, 0) << "nothing happens before the event step";
  // Down and up were both queued and are now handled in order within a single step, which is
  // enough for a full click.
  s.events.Process();
  EXPECT_EQ(s.rec->clicks, 1);
  // Touch-synthesised mouse events are ignored (fingers arrive as finger events).
  SDL_Event fake = MouseEvent(SDL_MOUSEBUTTONDOWN, 150, 150);
  fake.button.which = SDL_TOUCH_MOUSEID;
  s.events.HandleSdlEvent(fake);
  s.events.Process();
  EXPECT_EQ(s.rec->downs, 1);
  // Fingers come in normalised coordinates.
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.fingerId = 3;
  // SDL reports fingers as fractions of the window: 150 / 400 = 0.375 stands for pixel 150, which
  // is on front again.
  down.tfinger.x = 150.0f / W;
  down.tfinger.y = 150.0f / H;
  // Copying the press keeps the finger id and the position, so the release is matched to the same
  // pointer at the same place.
  SDL_Event up = down;
  up.type = SDL_FINGERUP;
  s.events.HandleSdlEvent(down);
  s.events.HandleSdlEvent(up);
  s.events.Process();
  EXPECT_EQ(s.rec->clicks, 2);
}

}  // namespace
