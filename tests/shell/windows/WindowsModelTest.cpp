// Random runs of window operations against a model of the stack: after every operation has played
// out, the manager's orders, canvases, shown windows, banner, touch pause and lock agree with it.
#include <algorithm>
#include <random>

#include "tests/shell/windows/WindowsFixture.h"

namespace windows_test {
namespace {

// Keeps a second, much simpler account of the stack. It knows nothing of animations, so it can be
// compared with the manager only once everything has come to rest.
class WindowsModel : public WindowsFixture {
 protected:
  // The stack holds names, bottom first, and a name may occur more than once. The pause counts run
  // from the start of a seed.
  struct Model {
    std::vector<std::string> stack;
    bool banner = true;  // the ad policy's windows flag
    int pauses = 0, unpauses = 0;
  };

  // The name has to be one of Specs(): the search result is used without a check for the end.
  const WindowSpec& Spec(const std::string& name) const {
    static const std::vector<WindowSpec> specs = Specs();
    return *std::find_if(specs.begin(), specs.end(), [&](const WindowSpec& s) { return s.name == name; });
  }
  // A popup leaves the banner as it was, while a full-background window sets it. Emptiness is
  // tested before the push, since that is what makes this a pause. Callers skip the push when the
  // name is already in front.
  void Push(Model& m, const std::string& name) {
    if (m.stack.empty()) ++m.pauses;
    m.stack.push_back(name);
    if (Spec(name).fullBackground) m.banner = Spec(name).bannerEnabled;
  }
  // Needs a non-empty stack. Unlike in Push, the uncovered window decides about the banner whether
  // or not it has a full background, and an empty stack allows it.
  void Pop(Model& m) {
    m.stack.pop_back();
    if (m.stack.empty()) ++m.unpauses;
    m.banner = m.stack.empty() || Spec(m.stack.back()).bannerEnabled;
  }

  // A wrong stack ends the check at once, because the lines after it rely on the depth and on
  // there being a front window.
  void Check(const Model& m, const std::string& step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(Stack(), m.stack);
    const int depth = static_cast<int>(m.stack.size());
    // With three entries the next order is 10 + 6 = 16, the front window has 15 and the shadow 14.
    EXPECT_EQ(wm->Order(), WindowsManager::MIN_ORDER + 2 * depth);
    if (depth == 0) {
      EXPECT_EQ(wm->ShadowOrder(), WindowsManager::MIN_ORDER);
    } else {
      EXPECT_EQ(wm->Front()->SortingOrder(), WindowsManager::MIN_ORDER + 2 * depth - 1);
      EXPECT_EQ(wm->ShadowOrder(), wm->Front()->SortingOrder() - 1)
          << "the shadow just under the front window";
    }
    EXPECT_EQ(wm->CanvasesEnabled(), depth > 0);
    EXPECT_EQ(Pauses(), m.pauses);
    EXPECT_EQ(Unpauses(), m.unpauses);
    EXPECT_EQ(screen.LockCount(), 0);
    EXPECT_EQ(banner.Now(), m.banner);
    for (const WindowSpec& s : Specs()) {
      TestWindow* w = Get(s.name);
      const bool inStack = std::find(m.stack.begin(), m.stack.end(), s.name) != m.stack.end();
      // The front window is shown, and so is a full-background one anywhere below it. For F1, P1,
      // P2 that makes F1 and P2 visible and P1 hidden.
      const bool shown = depth > 0 && (m.stack.back() == s.name || (inStack && s.fullBackground));
      EXPECT_EQ(w->IsCanvasEnabled(), shown) << s.name;
    }
  }
};

TEST_F(WindowsModel, RandomOperationsKeepTheStackOrdersCanvasesBannerPauseAndLock) {
  Make();
  const std::vector<std::string> names = {"P1", "P2", "F1", "F2", "N1"};
  // Fixed seeds make a failure repeatable. The generator's raw numbers are the same on every
  // platform, which the standard distributions do not promise.
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 random(seed);
    Model model;
    // One manager serves all seeds, so each starts by emptying it. The records are cleared after
    // that, or the closing would count against the new model.
    wm->CloseAllFast();
    Settle();
    signalsSeen.clear();
    banner.hidden.clear();
    Check(model, "seed " + std::to_string(seed) + " start");
    for (int step = 0; step < 30; ++step) {
      const std::string name = names[random() % names.size()];
      // Out of ten: four open, two close, one closes fast, two replace, and one opens and then
      // closes everything.
      const int op = static_cast<int>(random() % 10);
      std::string what;
      if (op < 4) {
        what = "open " + name;
        if (model.stack.empty() || model.stack.back() != name) Push(model, name);
        Open(name);
      } else if (op < 6) {
        what = "close";
        if (!model.stack.empty()) Pop(model);
        wm->CloseLast();
      } else if (op == 6) {
        what = "fast close";
        if (!model.stack.empty()) Pop(model);
        wm->CloseLastFast();
      } else if (op < 9) {
        const bool none = random() % 5 == 0;
        what = "replace by " + (none ? std::string("nothing") : name);
        if (!model.stack.empty()) {
          // Has to be found out before the Pop shortens the stack. Replacing P2 by P1 in P1, P2
          // leaves just P1, while replacing it by P2 gives P1, P2 again.
          const bool uncovers = model.stack.size() >= 2 && model.stack[model.stack.size() - 2] == name;
          Pop(model);
          if (!none && !uncovers) Push(model, name);
        }
        wm->CloseLastAndOpenNext(none ? nullptr : Get(name));
      } else {
        // Something starts, and while it plays everything is closed.
        what = "open " + name + ", then close all mid-flight";
        if (model.stack.empty() || model.stack.back() != name) Push(model, name);
        Open(name);
        // From 0 to 39 frames of a sixtieth, at most 0.65 s, so the closing meets the opening at
        // different points.
        Run(static_cast<float>(random() % 40) / 60.0f);
        while (!model.stack.empty()) Pop(model);
        wm->CloseAll(true);
      }
      Settle();
      Check(model, "seed " + std::to_string(seed) + " step " + std::to_string(step) + ": " + what);
      // A failed ASSERT in Check leaves Check alone. Going on would compare every later step with
      // a stack that has already drifted apart.
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace windows_test
