#pragma once
// The consent window's statics, which the launch logic, the screen flow, the ad policy and
// analytics read before any window exists: whether the player has accepted, whether the banner
// comes on once the window closes, the callbacks to run on acceptance, and the start-up check
// that treats a returning player without the stored answer as having accepted.
#include <functional>
#include <string_view>
#include <vector>

class GDPRWindow {
 public:
  static constexpr std::string_view AcceptKey = "gdpr_accept_value";

  // Stored as 1 or 0 under AcceptKey; never cleared once given.
  static bool GDPRAccepted();
  static void SetGDPRAccepted(bool accepted);
  static bool IsAllAccepted() { return GDPRAccepted(); }

  // Set by the way into a level while consent is still open: the banner comes on when the window
  // closes after acceptance.
  static inline bool ActivateBannerOnExit = false;

  // Run once when the window closes after acceptance. Kept here until a window takes them, so a
  // callback added before the window exists is not lost.
  static void AddAcceptCallbackAction(std::function<void()> onAccept);
  // The window takes the callbacks added so far (and runs them on acceptance).
  static std::vector<std::function<void()>> TakeAcceptCallbacks();
  static size_t PendingAcceptCallbacks() { return AcceptCallbacks().size(); }

  // Analytics' start check with the stored session number: 0 is a new installation (nothing
  // more); a later session without the stored answer is marked as accepted.
  static void CheckAlreadyAccepted(int session);

  // Tests: no callbacks, no banner request.
  static void ResetStatics();

 private:
  static std::vector<std::function<void()>>& AcceptCallbacks();
};
