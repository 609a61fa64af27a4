#pragma once
// Plugs a UI into the frame loop's phases: input in EventSystem, component updates in Update,
// layout in Layout, drawing in Render (the backend clears before and presents after) and deferred
// destruction in EndOfFrame. The returned subscriptions unplug it.
#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace engine {

inline SubscriptionBag AttachUiToFrameLoop(FrameLoop& loop, UiSystem& ui, EventSystem& events,
                                           Renderer* renderer) {
  SubscriptionBag bag;
  bag += loop.AddPhaseHandler(FramePhase::EventSystem, [&events](const FrameClock&) { events.Process(); });
  bag += loop.AddPhaseHandler(FramePhase::Update,
                              [&ui](const FrameClock& c) { ui.Update(static_cast<float>(c.DeltaTime())); });
  bag += loop.AddPhaseHandler(FramePhase::Layout, [&ui](const FrameClock&) { ui.Layout(); });
  if (renderer)
    bag += loop.AddPhaseHandler(FramePhase::Render,
                                [&ui, renderer](const FrameClock&) { ui.Render(*renderer); });
  bag += loop.AddPhaseHandler(FramePhase::EndOfFrame, [&ui](const FrameClock&) { ui.EndFrame(); });
  return bag;
}

}  // namespace engine
