// The window manager's edge cases, template lookup, back key and readiness notice.
#include <functional>

#include "shell/windows/MessageWindows.h"
#include "tests/shell/windows/WindowsFixture.h"

namespace windows_test {
namespace {

using Lines = std::vector<std::string>;

// Hooks of one window, in order.
Lines HooksOf(const HookLog& log, const std::string& key) {
  // The colon belongs to the match: without it, asking for "RewardWindow" would also pick up lines
  // of "RewardWindow_2". A line "P1:showed" comes out as "showed".
  Lines out;
  for (const std::string& line : log.lines)
    if (line.rfind(key + ":", 0) == 0) out.push_back(line.substr(key.size() + 1));
  return out;
}

// One scenario of the table below. The name becomes the last part of the test's name, so it has to
// be unique and made of letters, digits or underscores.
struct EdgeCase {
  const char* name;
  std::function<void(WindowsFixture&)> run;
};

// The fixture is a plain test fixture, so the parameter comes in through the interface class
// instead of TestWithParam.
class WindowsEdges : public WindowsFixture, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(WindowsEdges, Case) {
  Make();
  GetParam().run(*this);
}

// Showing the window that is already in front must not add an entry. The orders stay those of one
// entry: 11 for the window, and 12 as the next free order.
void ReopenTopChangesNothing(WindowsFixture& f) {
  TestWindow* p1 = f.Open("P1");
  f.Settle();
  // Taken after the first opening has played out, so any growth later comes from the second show.
  const size_t hooks = f.hooks.lines.size();
  // A sequence of no length means there is nothing to animate.
  EXPECT_FALSE(f.wm->ShowWindow(p1, false).Duration() > 0);
  f.Settle();
  EXPECT_EQ(f.Stack(), (Lines{"P1"}));
  EXPECT_EQ(f.wm->Order(), 12);
  EXPECT_EQ(p1->SortingOrder(), 11);
  EXPECT_EQ(f.hooks.lines.size(), hooks) << "no hook ran";
}

// The stack holds entries, not distinct windows, so one window can stand in it twice. It still has
// one canvas and therefore one sorting order at a time, which has to follow whichever of its
// entries is on show.
void ReopenLowerStandsTwiceAndComesBackWithItsOrder(WindowsFixture& f) {
  TestWindow* p1 = f.Open("P1");
  f.Settle();
  TestWindow* p2 = f.Open("P2");
  f.Settle();
  f.Open("P1");
  f.Settle();
  EXPECT_EQ(f.Stack(), (Lines{"P1", "P2", "P1"}));
  // Each entry takes two orders, the shadow's and its own, starting from 10: the third entry gets
  // 14 and 15.
  EXPECT_EQ(p1->SortingOrder(), 15);
  EXPECT_FALSE(p2->IsCanvasEnabled());
  // This removes the third entry. P2 comes back with the order of the second one, 10 + 2 * 2 - 1 =
  // 13.
  f.wm->CloseLast();
  f.Settle();
  EXPECT_TRUE(p2->IsCanvasEnabled());
  EXPECT_EQ(p2->SortingOrder(), 13);
  EXPECT_FALSE(p1->IsCanvasEnabled()) << "its upper copy closed";
  f.wm->CloseLast();
  f.Settle();
  EXPECT_TRUE(p1->IsCanvasEnabled()) << "the lower copy is shown again";
  EXPECT_EQ(p1->SortingOrder(), 11) << "at the order of its own entry";
  EXPECT_EQ(f.wm->ShadowOrder(), 10);
}

// The same double entry as above, but with a window that stays visible while covered. Hiding the
// window along with its upper entry would be wrong here, because its lower entry still has to be
// seen behind P1.
void AFullBackgroundWindowWhoseUpperCopyClosesStaysVisible(WindowsFixture& f) {
  TestWindow* f1 = f.Open("F1");
  f.Settle();
  TestWindow* p1 = f.Open("P1");
  f.Settle();
  f.Open("F1");
  f.Settle();
  EXPECT_EQ(f1->SortingOrder(), 15);
  EXPECT_FALSE(p1->IsCanvasEnabled());
  // Two entries remain: F1 at 11, then the shadow at 12, then P1 at 13. If F1 kept its 15 it would
  // cover the popup that is now in front.
  f.wm->CloseLast();
  f.Settle();
  EXPECT_EQ(f.Stack(), (Lines{"F1", "P1"}));
  EXPECT_TRUE(f1->IsCanvasEnabled()) << "not left blank under the shadow";
  EXPECT_EQ(f1->SortingOrder(), 11) << "back under the popup";
  EXPECT_TRUE(p1->IsCanvasEnabled());
  EXPECT_EQ(p1->SortingOrder(), 13);
  EXPECT_EQ(f.wm->ShadowOrder(), 12);
}

// A covered popup loses its canvas but keeps its entry, so closing the upper one can bring it back
// at its old order. The shadow moves along, from 10 to 12 and back to 10.
void PopupOverPopupHidesAndComesBack(WindowsFixture& f) {
  TestWindow* p1 = f.Open("P1");
  f.Settle();
  TestWindow* p2 = f.Open("P2");
  f.Settle();
  EXPECT_FALSE(p1->IsCanvasEnabled());
  EXPECT_EQ(p2->SortingOrder(), 13);
  EXPECT_EQ(f.wm->ShadowOrder(), 12);
  f.wm->CloseLast();
  f.Settle();
  EXPECT_TRUE(p1->IsCanvasEnabled());
  EXPECT_FALSE(p2->IsCanvasEnabled());
  EXPECT_EQ(p1->SortingOrder(), 11);
  EXPECT_EQ(f.wm->ShadowOrder(), 10);
  // Covered and uncovered, it is hidden and shown again; only the uncovering runs its show hooks.
  EXPECT_EQ(HooksOf(f.hooks, "P1"), (Lines{"startShow", "showed", "startShow", "showed"}));
}

// F1 never left the screen, so uncovering it must run the show hooks without fading it in again.
void FullBackgroundStaysAndGetsItsHooksBack(WindowsFixture& f) {
  TestWindow* f1 = f.Open("F1");
  f.Settle();
  f.Open("P1");
  f.Settle();
  EXPECT_TRUE(f1->IsCanvasEnabled()) << "a full-background window stays under the new one";
  // Drops the hooks of the first opening, so that what is compared below comes from the uncovering
  // alone.
  f.hooks.lines.clear();
  f.wm->CloseLast();
  // Looks early on purpose: a fade-in would still have the alpha below 1 here, while after Settle
  // the difference could no longer be seen.
  f.Run(0.05f);
  EXPECT_EQ(f1->CanvasGroupView()->Alpha(), 1.0f);
  f.Settle();
  EXPECT_EQ(HooksOf(f.hooks, "F1"), (Lines{"startShow", "showed"}));
  EXPECT_EQ(f1->CanvasGroupView()->Alpha(), 1.0f) << "no show animation";
  EXPECT_TRUE(f1->IsCanvasEnabled());
}

// The game is paused when the stack stops being empty and unpaused when it becomes empty again.
// The openings and closings in between send nothing, even though the three windows are opened here
// without waiting for one another.
void TheEdgesOfTheStackPauseOnce(WindowsFixture& f) {
  EXPECT_FALSE(f.wm->CanvasesEnabled());
  f.Open("P1");
  f.Open("P2");
  f.Open("F1");
  f.Settle();
  EXPECT_TRUE(f.wm->CanvasesEnabled());
  EXPECT_EQ(f.signalsSeen, (Lines{"pause"}));
  for (int i = 0; i < 3; ++i) {
    f.wm->CloseLast();
    f.Settle();
  }
  EXPECT_EQ(f.signalsSeen, (Lines{"pause", "unpause"}));
  EXPECT_FALSE(f.wm->CanvasesEnabled());
  // With no entries left both orders are back at their starting value, so the next window gets 11
  // again.
  EXPECT_EQ(f.wm->Order(), 10);
  EXPECT_EQ(f.wm->ShadowOrder(), 10);
}

// Asking for this window while it is open gives a second instance under a numbered key, where P1
// in the cases above would be the same object again. Two rewards can thus be stacked and closed
// one by one.
void ASecondRewardPopupIsAWindowOfItsOwn(WindowsFixture& f) {
  TestWindow* first = f.Open("RewardWindow");
  f.Settle();
  TestWindow* second = f.Open("RewardWindow");
  f.Settle();
  // Everything below compares the two instances, so the case stops here if they are the same.
  ASSERT_NE(first, second);
  EXPECT_EQ(second->WindowKey(), "RewardWindow_2");
  EXPECT_EQ(f.Get("RewardWindow"), second) << "further requests while both are open";
  // The request just above did not build a third one.
  EXPECT_EQ(f.wm->CachedCount(), 2u);
  f.wm->CloseLast();
  f.Settle();
  EXPECT_TRUE(first->IsCanvasEnabled());
  EXPECT_FALSE(second->IsCanvasEnabled());
}

// The fast closes do their work inside the call. The first half checks this without letting a
// frame pass, the second half with openings still under way.
void FastClosesShowTheLowerPopupAtOnce(WindowsFixture& f) {
  TestWindow* p1 = f.Open("P1");
  f.Open("P2");
  f.Settle();
  // No Settle follows: P1 has to be visible and fully opaque when the call returns.
  f.wm->CloseLastFast();
  EXPECT_TRUE(p1->IsCanvasEnabled()) << "at once";
  EXPECT_EQ(p1->CanvasGroupView()->Alpha(), 1.0f);
  f.Open("P2");
  f.Open("F1");
  f.Run(0.1f);  // still fading in
  // Three entries go at once, P1, P2 and F1, with show animations still running. These have to be
  // stopped as well, or their later steps would switch canvases on over an empty stack.
  f.wm->CloseAllFast();
  EXPECT_EQ(f.wm->Depth(), 0u);
  EXPECT_FALSE(f.wm->CanvasesEnabled());
  EXPECT_EQ(f.wm->Order(), 10);
  EXPECT_EQ(f.wm->ShadowOrder(), 10);
  f.Settle();
  EXPECT_FALSE(f.wm->CanvasesEnabled()) << "nothing that was running opens them again";
  // Compares the totals, so every pause of this case has to be matched by an unpause, however the
  // openings were cut short.
  EXPECT_EQ(f.Pauses(), f.Unpauses());
}

// The next window is opened as part of closing the last one. With nothing to close the request is
// dropped whole, and no pause is sent either.
void ReplacingOnAnEmptyStackOpensNothing(WindowsFixture& f) {
  f.wm->CloseLastAndOpenNext(f.Get("P1"));
  f.Settle();
  EXPECT_EQ(f.wm->Depth(), 0u);
  EXPECT_FALSE(f.Get("P1")->IsCanvasEnabled());
  EXPECT_TRUE(f.signalsSeen.empty());
}

// During the swap F1 is uncovered for a moment between P1 closing and P2 opening, and the banner
// has to stay off throughout.
void ReplacingKeepsTheBannerOfTheWindowBelow(WindowsFixture& f) {
  f.Open("F1");  // full background, no banner
  f.Open("P1");
  f.Settle();
  EXPECT_FALSE(f.banner.Now());
  f.wm->CloseLastAndOpenNext(f.Get("P2"));
  f.Settle();
  EXPECT_EQ(f.Stack(), (Lines{"F1", "P2"}));
  EXPECT_FALSE(f.banner.Now()) << "the full-background window below still forbids it";
  // The final value would not show a short flicker, so the whole record is searched for a moment
  // when the banner was allowed.
  EXPECT_EQ(std::count(f.banner.hidden.begin(), f.banner.hidden.end(), true), 0);
}

// Closing P2 already brings P1 to the front, so opening it again would leave P1 in the stack
// twice. The result is one entry.
void ReplacingByTheWindowBelowUncoversIt(WindowsFixture& f) {
  TestWindow* p1 = f.Open("P1");
  f.Open("P2");
  f.Settle();
  f.wm->CloseLastAndOpenNext(p1);
  f.Settle();
  EXPECT_EQ(f.Stack(), (Lines{"P1"}));
  EXPECT_TRUE(p1->IsCanvasEnabled());
}

// Lookup and opening both answer with a null pointer, and a failed opening leaves no entry behind.
void AMissingTemplateGivesNothing(WindowsFixture& f) {
  EXPECT_EQ(f.wm->GetWindow("NoSuchWindow"), nullptr);
  EXPECT_EQ(f.wm->OpenWindow("NoSuchWindow"), nullptr);
  EXPECT_EQ(f.wm->Depth(), 0u);
  EXPECT_EQ(f.wm->OpenWindow<ToastInfoWindow>(), nullptr) << "no template of that name here";
}

INSTANTIATE_TEST_SUITE_P(
    Edges, WindowsEdges,
    ::testing::Values(EdgeCase{"ReopenTopChangesNothing", ReopenTopChangesNothing},
                      EdgeCase{"ReopenLower", ReopenLowerStandsTwiceAndComesBackWithItsOrder},
                      EdgeCase{"ReopenLowerFullBackground",
                               AFullBackgroundWindowWhoseUpperCopyClosesStaysVisible},
                      EdgeCase{"PopupOverPopup", PopupOverPopupHidesAndComesBack},
                      EdgeCase{"FullBackground", FullBackgroundStaysAndGetsItsHooksBack},
                      EdgeCase{"PauseEdges", TheEdgesOfTheStackPauseOnce},
                      EdgeCase{"SecondReward", ASecondRewardPopupIsAWindowOfItsOwn},
                      EdgeCase{"FastCloses", FastClosesShowTheLowerPopupAtOnce},
                      EdgeCase{"ReplaceOnEmpty", ReplacingOnAnEmptyStackOpensNothing},
                      EdgeCase{"ReplaceBanner", ReplacingKeepsTheBannerOfTheWindowBelow},
                      EdgeCase{"ReplaceByBelow", ReplacingByTheWindowBelowUncoversIt},
                      EdgeCase{"MissingTemplate", AMissingTemplateGivesNothing}),
    [](const ::testing::TestParamInfo<EdgeCase>& param) { return std::string(param.param.name); });

// ---- lookup, back key, readiness -------------------------------------------------------------------

TEST_F(WindowsFixture, TemplatesAreLookedUpTabletThenPhoneThenRoot) {
  // The same name exists in all three folders with a different label text, so the label tells
  // which file was used. The other two names lack the more specific files and exercise the
  // fallbacks.
  Write("Windows/Tablet/Look.json", WindowTemplate({"Look"}, "tablet"));
  Write("Windows/Phone/Look.json", WindowTemplate({"Look"}, "phone"));
  Write("Windows/Look.json", WindowTemplate({"Look"}, "root"));
  Write("Windows/Phone/PhoneOnly.json", WindowTemplate({"PhoneOnly"}, "phone"));
  Write("Windows/RootOnly.json", WindowTemplate({"RootOnly"}, "root"));
  // Expects a child node called "Label" with a label component, which the templates written above
  // have to provide.
  auto text = [](BaseWindow* w) { return w->GetNode().Find("Label")->GetComponent<engine::Label>()->Text(); };
  struct Case {
    bool tablet;
    const char* name;
    const char* expected;
  } cases[] = {{true, "Look", "tablet"},      {false, "Look", "phone"},   {true, "PhoneOnly", "phone"},
               {false, "PhoneOnly", "phone"}, {true, "RootOnly", "root"}, {false, "RootOnly", "root"}};
  for (const Case& c : cases) {
    // The device kind is given when the manager is built, so each case needs a manager of its own.
    Make(c.tablet);
    BaseWindow* w = wm->GetWindow(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(text(w), c.expected) << c.name << (c.tablet ? " on a tablet" : " on a phone");
    // Takes down this round's scene before the next Make builds another; the frame end lets the
    // destruction go through.
    layer.root->Destroy();
    ui.EndFrame();
  }
}

// The key has to pass two conditions: input is not locked, and the front window accepts the back
// key.
TEST_F(WindowsFixture, TheBackKeyClosesTheFrontWindowUnlessLockedOrRefused) {
  Make();
  TestWindow* p1 = Open("P1");
  Settle();
  screen.DisableInteractions();
  // The key is released while the lock is held. The frame gives the manager its chance to react,
  // and Settle would let a wrongly started close finish.
  keys.Release(SDLK_ESCAPE);
  Frame();
  Settle();
  EXPECT_EQ(Stack(), (std::vector<std::string>{"P1"})) << "not under the lock";
  screen.EnableInteractions();
  // SDL's code for the Android back button, pressed with the lock released: this time the window
  // closes.
  keys.Release(SDLK_AC_BACK);
  Frame();
  Settle();
  EXPECT_EQ(wm->Depth(), 0u);
  EXPECT_EQ(HooksOf(hooks, "P1").back(), "hided");
  EXPECT_FALSE(p1->IsCanvasEnabled());

  // K1 refuses the back key, so the same steps leave it open although nothing is locked.
  Open("K1");
  Settle();
  keys.Release(SDLK_ESCAPE);
  Frame();
  Settle();
  EXPECT_EQ(Stack(), (std::vector<std::string>{"K1"})) << "the window ignores the back key";
  Get("K1")->OnBack();  // its own back button still closes it
  Settle();
  EXPECT_EQ(wm->Depth(), 0u);
  keys.Release(SDLK_ESCAPE);
  Frame();
  EXPECT_EQ(wm->Depth(), 0u) << "with no window the back key does nothing";
}

// Scene 1 must not start the countdown, scene 2 must, and scene 3 must not report a second time.
TEST_F(WindowsFixture, ReadyTwoSecondsAfterTheMenuSceneLoadsAndTellsOnce) {
  engine::Event<int> sceneLoaded;
  Make(false, &sceneLoaded);
  int told = 0;
  engine::Subscription listener = WindowsManager::OnInited([&] { ++told; });
  sceneLoaded(1);  // the loading scene
  // Longer than the 2 s delay, so a countdown started by the loading scene would have finished by
  // now.
  Run(2.5f);
  EXPECT_FALSE(WindowsManager::IsInited());
  EXPECT_EQ(told, 0);
  sceneLoaded(2);
  // The two runs stop on either side of the delay, at 1.9 s and 2.1 s.
  Run(1.9f);
  EXPECT_FALSE(WindowsManager::IsInited()) << "not before 2 s";
  Run(0.2f);
  EXPECT_TRUE(WindowsManager::IsInited());
  EXPECT_EQ(told, 1);
  sceneLoaded(3);
  Run(2.5f);
  EXPECT_EQ(told, 1) << "the listeners were let go";
}

// Showing and closing both hold the interaction lock while they play. A killed sequence never
// reaches its end, so the lock has to be given back by the kill itself, or input would stay
// blocked.
TEST_F(WindowsFixture, AShowKilledHalfWayGivesTheLockBack) {
  Make();
  engine::Sequence show = wm->ShowWindow(Get("P1"), false);
  Run(0.1f);
  EXPECT_EQ(screen.LockCount(), 1);
  show.Kill();
  EXPECT_EQ(screen.LockCount(), 0);
  // The killed show left its entry in the stack, so there is still a window to close and a second
  // lock to test.
  engine::Sequence close = wm->CloseLast();
  Run(0.1f);
  EXPECT_EQ(screen.LockCount(), 1);
  close.Kill();
  EXPECT_EQ(screen.LockCount(), 0);
}

// A freshly built manager has no shadow, a disabled canvas and the lowest order, and is already
// known to the collection service.
TEST_F(WindowsFixture, TheManagerStartsClosedAndHandsItselfToTheServicesThatOpenWindows) {
  Collections::CollectionManager collections;
  Make(false, nullptr, &collections);
  EXPECT_EQ(collections.GetWindowsManager(), wm);
  EXPECT_EQ(wm->ShadowAlpha(), 0.0f);
  EXPECT_FALSE(layer.mainCanvas->Enabled());
  EXPECT_EQ(wm->ShadowOrder(), WindowsManager::MIN_ORDER);
  // Done inside the test because the collection service is a local, which goes before the fixture
  // does. The manager has to withdraw its pointer while the service still exists.
  layer.root->Destroy();
  ui.EndFrame();
  EXPECT_EQ(collections.GetWindowsManager(), nullptr) << "taken back when the scene goes";
}

}  // namespace
}  // namespace windows_test
