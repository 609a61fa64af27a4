#pragma once
// A mini game built from its shipped template beside the reward popup's test window manager: the
// real wallet over recording chests and cards, analytics over a recording backend, frames by hand.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameClock.h"
#include "remote/analytics/AnalyticsController.h"
#include "sdk/analytics/RecordingAnalytics.h"
#include "tests/rewards/popup/PopupFixture.h"

namespace minigames_test {

class MiniGameFixture : public popup_test::PopupFixture {
 public:
  MiniGameFixture();
  ~MiniGameFixture() override;

  // Builds the template under the scene's game root and hands back its component.
  template <class T>
  T* Build(const std::string& name) {
    engine::Node* node = BuildNode(name);
    return node ? node->GetComponent<T>() : nullptr;
  }
  // Presses the continue button of the popup in front; false when there is none to press.
  bool ContinueFront();
  // Continues popups until none is open (at most `max`); how many were continued.
  int ContinueAll(int max = 8);
  // The events the recording backend heard with this name.
  std::vector<sdk::RecordingBackendAnalytics::Call> Events(const std::string& name) const;

  engine::ManualClockSource clock{100.0};
  sdk::RecordingBackendAnalytics backend;
  std::unique_ptr<AnalyticsController> analytics;
  engine::Node* gameRoot = nullptr;

 private:
  engine::Node* BuildNode(const std::string& name);
};

}  // namespace minigames_test
