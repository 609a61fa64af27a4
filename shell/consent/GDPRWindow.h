#pragma once
// The consent window. A level that starts before consent opens it with its new-game step; the
// accept button stores consent, reports it and closes the window, which runs the accept callbacks
// once (the window's own, replaced by every Initialize, and those added through
// AddAcceptCallbackAction, which may come before any window exists) and switches the banner on
// when the level's start asked for it. The rules text links "terms" and "privacy" to their pages.
// The window has no back action: consent is answered only by accepting.
//
// Consent is stored under "gdpr_accept_value". A player from before the consent window (a session
// above 0 without the key and without the install marker) counts as having accepted; an install
// that began with the consent window stores the marker in its first session, so a player who quit
// before accepting is asked again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Label.h"
#include "shell/windows/BaseWindow.h"

class RichTextLinker;

class GDPRWindow : public BaseWindow {
 public:
  static constexpr const char* WindowName = "GDPRWindow";
  static constexpr std::string_view AcceptKey = "gdpr_accept_value";
  static constexpr const char* INSTALL_MARKER_KEY = "gdpr_install_marker";

  struct Neighbours {
    // "app_gdpr1_shown" and "app_gdpr1_action".
    std::function<void()> sendShown;
    std::function<void(std::string_view action)> sendAction;
    // The page of a rules link ("terms", "privacy"): handed to the system's URL opener.
    std::function<void(const std::string& url)> openUrl;
    std::string termsUrl;
    std::string privacyUrl;
    // The current language's code ("en", "zh", ...).
    std::function<std::string()> language;
    std::function<void(bool)> setBannerActive;
  };

  struct Parts {
    engine::Node* gdprView = nullptr;
    engine::Button* accept = nullptr;
    RichTextLinker* rules = nullptr;
    engine::Label* description = nullptr;
    engine::Node* idfaView = nullptr;
    engine::Button* idfaButton = nullptr;
  };

  using BaseWindow::BaseWindow;
  void SetParts(const Parts& parts) { _parts = parts; }
  const Parts& GetParts() const { return _parts; }
  void Inject(const Windows::DiContainer& container) override;

  // Stored as 1 or 0 under AcceptKey; never cleared once given.
  static bool GDPRAccepted();
  static void SetGDPRAccepted(bool accepted);
  static bool IsAllAccepted() { return GDPRAccepted(); }
  // Switch the banner on as the window closes after acceptance (a level started from the menu).
  static inline bool ActivateBannerOnExit = false;
  // Run once when consent is given (kept until then, with or without a window).
  static void AddAcceptCallbackAction(std::function<void()> onAccept);
  // The callbacks added so far, taken out (the window runs them on acceptance).
  static std::vector<std::function<void()>> TakeAcceptCallbacks();
  static size_t PendingAcceptCallbacks() { return _acceptCallbacks.size(); }
  // At the analytics start, with the stored session number.
  static void CheckAlreadyAccepted(int session);
  // The accept callbacks waiting and the window flag back to none (tests).
  static void ResetStatics();

  void Initialize(std::function<void()> acceptCallback);
  void OpenLink(const std::string& id);
  void AcceptGDPR();
  void OnClose();

  // The tracking-permission members: nothing to ask on this platform.
  static bool IDFARequested() { return true; }
  static bool IDFANeedRequest() { return false; }
  void IDFAActiveView() {}
  void RequestIDFA() {}

 private:
  void ActivateGDPRView();

  static inline std::vector<std::function<void()>> _acceptCallbacks;
  static inline std::function<void()> _windowCallback;
  static inline GDPRWindow* _instance = nullptr;
  Neighbours _none;
  const Neighbours* _n = &_none;
  Parts _parts;
  engine::SubscriptionBag _viewListeners;

 public:
  ~GDPRWindow() override {
    if (_instance == this) _instance = nullptr;
  }
};
