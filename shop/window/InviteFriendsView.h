#pragma once
// The shop's invitation tile: the coins a friend brings and a button that shares the player's
// invitation link through the platform's share sheet. The coins themselves are booked by the
// invitation service when the friend arrives, not here.
#include <functional>
#include <string>

#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Button.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"

namespace sdk {
class IShareSheet;
}
class AnalyticsController;

class InviteFriendsView final : public engine::Component {
 public:
  static constexpr const char* ChooserTitle = "Select sharing app";
  struct Parts {
    engine::Label* title = nullptr;
    engine::Image* icon = nullptr;
    engine::Button* button = nullptr;
    const engine::Sprite* iconSprite = nullptr;
  };
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Setup(sdk::IShareSheet* shareSheet, AnalyticsController* analytics);

  // The title with the coins a friend brings.
  void UpdateView(int rewardCount);
  // The link the share text carries; the tile's button waits for one.
  void SetInviteLink(std::string link) { _link = std::move(link); }
  const std::string& InviteLink() const { return _link; }
  void SetInteractable(bool interactable);
  void OnClickInviteButton();
  void OnDestroy() override { _click.Unsubscribe(); }

 private:
  Parts _parts;
  sdk::IShareSheet* _shareSheet = nullptr;
  AnalyticsController* _analytics = nullptr;
  std::string _link;
  engine::Subscription _click;
};
