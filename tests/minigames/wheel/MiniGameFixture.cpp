/*
 * Prepares the scene the mini game tests share and plays the part of a user who dismisses reward
 * popups. The constructor wires analytics to a recording backend, registers both games' components
 * and makes the root; BuildNode needs all of this before it can instantiate a template.
 * ContinueFront then presses one popup's button, ContinueAll repeats that, and Events reads back
 * what the backend recorded.
 */
#include "tests/minigames/wheel/MiniGameFixture.h"

#include "engine/ui/Canvas.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "minigames/lottery/MGLottery.h"
#include "minigames/wheel/MGFortune.h"

namespace minigames_test {

MiniGameFixture::MiniGameFixture() {
  signals.Declare<ApplicationPause>();
  signals.Declare<ApplicationUnpause>();
  AnalyticsHooks hooks;
  hooks.openThemesApply = [] {};
  analytics = std::make_unique<AnalyticsController>(
      signals, AnalyticsServices{nullptr, &backend, nullptr, nullptr, {}}, clock, nullptr, hooks);
  analytics->Initialize();
  container.Bind(*analytics);
  MGFortune::RegisterTemplateComponent(registry, tweens);
  MGLottery::RegisterTemplateComponent(registry, tweens);
  gameRoot = ui.CreateRoot("Games");
  auto* canvas = gameRoot->AddComponent<engine::Canvas>();
  canvas->ApplyScreen(1080, 1920);
}

MiniGameFixture::~MiniGameFixture() {
  // Tweens stop before the nodes go, and analytics is disposed while the signals, clock and
  // backend it was given still exist.
  tweens.KillAll();
  analytics->Dispose();
}

engine::Node* MiniGameFixture::BuildNode(const std::string& name) {
  const engine::TemplateData* data = templates->Find(name, false);
  if (!data) {
    ADD_FAILURE() << "no template " << name;
    return nullptr;
  }
  engine::TemplateBuild build(nullptr, registry);
  std::string error;
  engine::Node* node = engine::InstantiateTemplate(*data, *gameRoot, build, error);
  if (!node) {
    ADD_FAILURE() << error;
    return nullptr;
  }
  // A frame of zero length and a layout pass let the new nodes settle before a test uses the
  // component.
  ui.Update(0);
  ui.Layout();
  return node;
}

bool MiniGameFixture::ContinueFront() {
  RewardWindow* w = Front();
  if (!w) return false;
  Settle();
  for (ARewardView* view : std::initializer_list<ARewardView*>{
           w->GetParts().regular, w->GetParts().multiple, w->GetParts().collection, w->GetParts().block}) {
    // Views that are absent or hidden are skipped, so only the one on screen is pressed.
    if (!view || !view->Base().root || !view->Base().root->ActiveInHierarchy()) continue;
    engine::Button* button = ContinueOf(*view);
    if (!button) continue;
    Tap(button);
    Settle();
    return true;
  }
  return false;
}

int MiniGameFixture::ContinueAll(int max) {
  // The limit ends the loop even if each popup opens another.
  int continued = 0;
  while (continued < max && ContinueFront()) ++continued;
  return continued;
}

std::vector<sdk::RecordingBackendAnalytics::Call> MiniGameFixture::Events(const std::string& name) const {
  std::vector<sdk::RecordingBackendAnalytics::Call> found;
  for (const auto& call : backend.events)
    if (call.name == name) found.push_back(call);
  return found;
}

}  // namespace minigames_test
