/*
 * Presses, moves and lifts fingers over a small board and compares the events TouchManager raises
 * with an expected text log. TouchFixture hands the manager a list of fake fingers, and one Frame
 * call stands for one frame, so a press, a hold and a lift take successive calls. The last three
 * tests leave the board aside: they feed hand-made SDL events to SdlTouchSource and check which
 * touches it holds before and after a read or the end of a frame.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL_touch.h>

#include "puzzle/input/TouchManager.h"
#include "tests/puzzle/view/BoardFixture.h"

namespace {

using Touches::TouchInfo;

struct FakeTouches : Touches::ITouchSource {
  std::vector<TouchInfo> down;
  size_t TouchCount() const override { return down.size(); }
  // Appends to out without clearing it and leaves down unchanged, so the same fingers are reported
  // on the next read until the test replaces the list.
  void GetTouches(std::vector<TouchInfo>& out) override { out.insert(out.end(), down.begin(), down.end()); }
};

class TouchFixture : public BoardFixture {
 public:
  TouchFixture() : touch(*renderer, fingers, ui) {
    Build(SmallBoard());
    renderer->FieldRenderLite::ShowCells([] {});  // every view in sight at once
    ui.Layout();
    subs += touch.OnMouseDown.Subscribe(
        [this](CellItem* v, engine::Vector2) { log.push_back("down" + Name(v)); });
    subs +=
        touch.OnMouseUp.Subscribe([this](CellItem* v, engine::Vector2) { log.push_back("up" + Name(v)); });
    subs += touch.OnMouseFocusChange.Subscribe(
        [this](CellItem* a, CellItem* b) { log.push_back("focus" + Name(a) + ">" + Name(b)); });
    subs += touch.OnMouseDownMiss.Subscribe([this](engine::Vector2 p) {
      log.push_back("miss");
      missAt = p;
    });
    subs += touch.OnMouseUpMiss.Subscribe([this](engine::Vector2 p) {
      log.push_back("upmiss");
      upMissAt = p;
    });
  }
  std::string Name(CellItem* v) const {
    if (!v) return "-";
    return std::to_string(v->Floor) + ":" + v->Cell->place.ToString();
  }
  // Screen position (y down) of a view's hit area.
  engine::Vector2 At(CellItem* v) {
    // Averaging corners 0 and 2 gives the middle of the area, then y is turned over: on a screen
    // 1000 high, corner heights 100 and 300 average 200 and give 800.
    engine::Vector2 c[4];
    v->Collider->GetNode().GetWorldCorners(c);
    return {(c[0].x + c[2].x) / 2, static_cast<float>(ui.ScreenHeight()) - (c[0].y + c[2].y) / 2};
  }
  // The list is the complete set of fingers down in this frame: an id missing from it counts as
  // lifted, so a held finger must be passed again.
  void Frame(std::vector<TouchInfo> down) {
    fingers.down = std::move(down);
    touch.Update();
  }

  FakeTouches fingers;
  Touches::TouchManager<FieldRenderer, CellItem> touch;
  std::vector<std::string> log;
  engine::Vector2 missAt, upMissAt;
  // Declared last, so it is destroyed before the manager and the log that the handlers write to.
  engine::SubscriptionBag subs;
};

TEST(Touch, PressOnATileAndMissesBetweenTiles) {
  TouchFixture f;
  CellItem* top = f.ViewAt(1, 0.5f, 0);
  CellItem* covered = f.ViewAt(0, 0, 0);
  ASSERT_TRUE(covered->Blocked);
  f.Frame({{3, f.At(top)}});
  EXPECT_EQ(f.log, (std::vector<std::string>{"down" + f.Name(top)})) << "the topmost hit area wins";
  f.Frame({});
  EXPECT_EQ(f.log.back(), "up" + f.Name(top));
  f.log.clear();
  // A blocked tile is reported like any other: the handlers check the mark.
  CellItem* right = f.ViewAt(0, 2, 1);
  f.Frame({{4, f.At(right)}});
  EXPECT_EQ(f.log, (std::vector<std::string>{"down" + f.Name(right)}));
  f.Frame({});
  f.log.clear();
  const engine::Vector2 nowhere{5, 5};
  f.Frame({{5, nowhere}});
  f.Frame({{5, {9, 9}}});  // moves while held; the lift reports the last processed position
  f.Frame({});
  EXPECT_EQ(f.log, (std::vector<std::string>{"miss", "upmiss"}));
  EXPECT_EQ(f.missAt, nowhere);
  EXPECT_EQ(f.upMissAt, (engine::Vector2{9, 9}));
  EXPECT_EQ(f.touch.KnownFingers(), 0u);
}

TEST(Touch, HandTilesCannotBeHit) {
  TouchFixture f;
  CellItem* v = f.ViewAt(0, 2, 0);
  const engine::Vector2 at = f.At(v);
  // The position was taken beforehand, so the press still lands on the tile and only the
  // switched-off collider makes it a miss.
  v->SetActiveCollider(false);
  f.Frame({{1, at}});
  EXPECT_EQ(f.log, (std::vector<std::string>{"miss"}));
}

// Pausing takes the tile from the held finger with a focus change to nothing and no up event, and
// the finger's id becomes ignored.
TEST(Touch, HeldTileIsLostToAPauseAndNeverPressedAgain) {
  TouchFixture f;
  CellItem* v = f.ViewAt(0, 2, 0);
  f.Frame({{1, f.At(v)}});
  f.touch.Pause();
  EXPECT_EQ(f.log.back(), "focus" + f.Name(v) + ">-");
  EXPECT_TRUE(f.touch.IsIgnored(1));
  f.Frame({{1, f.At(v)}, {2, f.At(v)}});  // paused: nothing is seen
  f.Frame({});
  EXPECT_EQ(f.log.size(), 2u);
  f.touch.Unpause();
  // The lift during the pause went unseen, so id 1 is still ignored: no second down follows, and
  // the next lift is a miss although the finger is over the tile.
  f.Frame({{1, f.At(v)}});
  f.Frame({});
  EXPECT_EQ(f.log.back(), "upmiss");
  EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "down" + f.Name(v)), 1);
}

TEST(Touch, PausesNest) {
  TouchFixture f;
  CellItem* v = f.ViewAt(0, 2, 0);
  f.touch.Pause();
  f.touch.Pause();
  f.touch.Unpause();
  f.Frame({{1, f.At(v)}});
  EXPECT_TRUE(f.log.empty()) << "still paused once";
  f.Frame({});
  f.touch.Unpause();
  // One Unpause more than there were pauses. If the count fell to -1, the next Pause would only
  // bring it back to 0.
  f.touch.Unpause();
  EXPECT_EQ(f.touch.InPause, 0) << "never below zero";
  f.Frame({{1, f.At(v)}});
  EXPECT_EQ(f.log, (std::vector<std::string>{"down" + f.Name(v)}));
}

TEST(Touch, FocusFollowsAHeldFingerAndSecondFingersCount) {
  TouchFixture f;
  CellItem* a = f.ViewAt(0, 2, 0);
  CellItem* b = f.ViewAt(0, 2, 1);
  f.Frame({{1, f.At(a)}});
  // Both changes fall in one frame: finger 1 slides from a to b while finger 2 lands on a, and the
  // slide is expected first.
  f.Frame({{1, f.At(b)}, {2, f.At(a)}});
  EXPECT_EQ(f.log, (std::vector<std::string>{"down" + f.Name(a), "focus" + f.Name(a) + ">" + f.Name(b),
                                             "down" + f.Name(a)}));
  // Finger 1 is the one missing, so its up names b, where it slid, not a, where it was pressed.
  f.Frame({{2, f.At(a)}});
  EXPECT_EQ(f.log.back(), "up" + f.Name(b));
}

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.which = which;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// SDL gives finger positions as fractions of the window, not pixels. The fixed finger id ties
// down, motion and up events to one finger.
SDL_Event Finger(Uint32 type, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = 7;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

TEST(TouchSource, ATapCountsOnceWhateverSdlCopiesAndEvenWithinOneFrame) {
  Touches::SdlTouchSource source(1000, 2000);
  std::vector<TouchInfo> frame;
  // A finger and SDL's mouse copy of it: one touch.
  source.HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
  source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_TOUCH_MOUSEID));
  ASSERT_EQ(source.TouchCount(), 1u);
  source.GetTouches(frame);
  EXPECT_EQ(frame[0].position, (engine::Vector2{500, 500}));
  source.HandleSdlEvent(Finger(SDL_FINGERUP, 0.5f, 0.25f));
  source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 500, 500, SDL_TOUCH_MOUSEID));
  // This finger was already read, so its lift removes it at once; the mouse tap below is lifted
  // unread and has to wait for a read.
  EXPECT_EQ(source.TouchCount(), 0u);
  // The mouse, and SDL's touch copy of it: one touch.
  source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  source.HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.01f, 0.01f, SDL_MOUSE_TOUCHID));
  EXPECT_EQ(source.TouchCount(), 1u);
  source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
  // Down and up before the frame read it: still seen once, then gone.
  EXPECT_EQ(source.TouchCount(), 1u);
  frame.clear();
  source.GetTouches(frame);
  ASSERT_EQ(frame.size(), 1u);
  EXPECT_EQ(frame[0].fingerID, Touches::SdlTouchSource::MouseFinger);
  EXPECT_EQ(source.TouchCount(), 0u);
}

TEST(TouchSource, ATapNobodyReadInItsFrameIsGoneAtTheEndOfTheFrame) {
  Touches::SdlTouchSource source(1000, 2000);
  source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
  source.EndFrame();  // a paused tracker did not read
  EXPECT_EQ(source.TouchCount(), 0u);
  // A finger still held stays.
  source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
  source.EndFrame();
  EXPECT_EQ(source.TouchCount(), 1u);
}

TEST(TouchSource, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  for (bool multiTouch : {true, false}) {
    Touches::SdlTouchSource source(1000, 2000);
    source.SetMultiTouch(multiTouch);
    std::vector<TouchInfo> frame;
    source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    source.HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
    source.HandleSdlEvent(Finger(SDL_FINGERMOTION, 0.6f, 0.25f));
    source.GetTouches(frame);
    ASSERT_EQ(frame.size(), multiTouch ? 2u : 1u);
    EXPECT_EQ(frame[0].fingerID, Touches::SdlTouchSource::MouseFinger);
    // The first finger lifts; a finger that lands now is the only one and counts.
    source.HandleSdlEvent(Finger(SDL_FINGERUP, 0.6f, 0.25f));
    source.HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, 10, 20));
    source.EndFrame();
    EXPECT_EQ(source.TouchCount(), 0u);
    source.HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
    frame.clear();
    source.GetTouches(frame);
    ASSERT_EQ(frame.size(), 1u);
    // Comes from the new press: x is 0.5 * 1000 = 500, not the 600 the same id had reached before
    // lifting.
    EXPECT_EQ(frame[0].position, (engine::Vector2{500, 500}));
  }
}

}  // namespace
