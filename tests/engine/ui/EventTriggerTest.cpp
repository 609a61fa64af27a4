// Pointer events as entries of one node.
#include "engine/ui/EventTrigger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::EventTriggerType;

// The screen is 400 units square and the pointer goes down on the pad's centre. The first gesture
// never moves, so it ends in a click, and the exit comes last because lifting the pointer also
// takes it off the pad. The second leaves the pad while pressed: the pad still gets the release
// and the end of the drag, but no click.
TEST(EventTrigger, EachEntryRunsOnItsEventAndADragEndsWithTheReleaseAndTheEndOfTheDrag) {
  engine::UiSystem ui;
  ui.SetScreenSize(400, 400);
  engine::Node* root = ui.CreateRoot("Root");
  root->AddComponent<engine::Canvas>()->ApplyScreen(400, 400);
  engine::Node* pad = root->CreateChild("Pad");
  pad->SetSizeDelta({100, 100});  // centred: 150..250
  pad->AddComponent<engine::HitArea>();
  auto* trigger = pad->AddComponent<engine::EventTrigger>();
  std::vector<std::string> seen;
  // Each callback keeps its own string copy of the name, while all of them append to the one list,
  // so the list shows the order across event types.
  for (auto [type, name] : {std::pair{EventTriggerType::PointerDown, "down"},
                            {EventTriggerType::PointerUp, "up"},
                            {EventTriggerType::PointerEnter, "enter"},
                            {EventTriggerType::PointerExit, "exit"},
                            {EventTriggerType::PointerClick, "click"},
                            {EventTriggerType::EndDrag, "end drag"}})
    trigger->Add(type, [&seen, n = std::string(name)](engine::PointerEventData&) { seen.push_back(n); });
  engine::EventSystem events(ui);
  events.PointerDown(0, {200, 200});
  events.PointerUp(0, {200, 200});
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "up", "click", "exit"}));
  seen.clear();
  events.PointerDown(0, {200, 200});
  events.PointerMove(0, {380, 200});  // off the pad, past the drag threshold
  events.PointerUp(0, {380, 200});
  EXPECT_EQ(seen, (std::vector<std::string>{"enter", "down", "exit", "up", "end drag"}));
}

// The first callback empties the trigger while OnPointerDown is still working through its entries,
// so the dispatch has to cope with its list vanishing mid-call.
TEST(EventTrigger, RemovingAllFromACallbackStopsTheRest) {
  engine::EventTrigger trigger;
  int later = 0;
  trigger.Add(EventTriggerType::PointerDown, [&](engine::PointerEventData&) { trigger.RemoveAll(); });
  trigger.Add(EventTriggerType::PointerDown, [&](engine::PointerEventData&) { ++later; });
  engine::PointerEventData data;
  trigger.OnPointerDown(data);
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(trigger.Triggers().empty());
}

}  // namespace
