#pragma once
// Builds the game's links and receives them. A link is an https address on the game's link domain
// whose first path segment names the feature and whose query carries its data, among it the
// sender's backend user id; for sharing it is turned into a short link by the dynamic-links
// service, which hands the long address back when a player opens it.
//
// Incoming links are taken on the main thread (the service raises them on any thread) and go to
// the listener of their first path segment only when they are https on the link domain, without
// user info, port or a query key given twice. A listener that is not ready gets its link from a
// check every 5 seconds (one waiting link per listener; a second one is dropped). The link that
// repeats the previous one is ignored.
//
// Generated links percent-encode the path and every query key and value. Link callbacks run on
// the main thread with the link, or none when the service failed.
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FrameLoop.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "sdk/links/DynamicLinksService.h"
#include "social/cloud/CloudSettings.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/ALinkListener.h"

namespace Corvanta {

class FirebaseLinkManger {
 public:
  using LinkCallback = std::function<void(const std::optional<std::string>& link)>;
  // Query pairs in the order they go into the link.
  using Params = std::vector<std::pair<std::string, std::string>>;

  static constexpr double WaitingCheckSeconds = 5.0;
  static constexpr size_t MaxLinkLength = 2048;

  FirebaseLinkManger(engine::FrameLoop& loop, FirebaseUserManager& userManager,
                     sdk::IDynamicLinksService& links, const CloudSettings& settings);
  ~FirebaseLinkManger();
  FirebaseLinkManger(const FirebaseLinkManger&) = delete;
  FirebaseLinkManger& operator=(const FirebaseLinkManger&) = delete;

  // Listens to the service's opened links and starts the waiting-link check.
  void Initialize();
  void Dispose();

  // Short link, no sender id.
  void GenerateLink(const std::string& urlPath, LinkCallback callback);
  // The long link itself when isShort is false.
  void GenerateLink(const std::string& urlPath, bool isShort, LinkCallback callback);
  // With the sender's backend user id under uidQueryName; waits for the sign-in, without limit.
  void GenerateLink(const std::string& urlPath, const std::string& uidQueryName, LinkCallback callback);
  void GenerateLink(const std::string& urlPath, const char* uidQueryName, LinkCallback callback) {
    GenerateLink(urlPath, std::string(uidQueryName ? uidQueryName : ""), std::move(callback));
  }
  void GenerateLink(const std::string& urlPath, const std::string& uidQueryName, const Params& extraParams,
                    LinkCallback callback);
  // With social meta tags made of the texts that are not empty.
  void GenerateLink(const std::string& urlPath, const std::string& uidQueryName, const Params& extraParams,
                    const std::string& linkTitle, const std::string& linkDescription,
                    const std::string& urlIcon, LinkCallback callback);

  // One listener per path filter: a second one for a taken filter is ignored.
  void AddDeeplinkListener(ALinkListener& listener);
  // Also drops the link that waits for it, so nothing is handed to a listener that is gone.
  void RemoveDeeplinkListener(ALinkListener& listener);

  // The service's event: any thread; the dispatch runs on the main thread.
  void OnDynamicLinkReceived(const sdk::ReceivedDynamicLink& link);
  // Main thread.
  void DispatchDynamicLinkReceived(const std::string& url);

  // "https://" + domain + "/" + path, then the uid pair (when uidQueryName is given) and the
  // extra pairs, every part encoded.
  std::string BuildLongLink(std::string_view urlPath, std::string_view uidQueryName, std::string_view uid,
                            const Params& extraParams) const;
  // Whether an incoming link may reach a listener at all.
  bool IsAcceptedLink(std::string_view url) const;

  size_t WaitingCount() const;

 private:
  engine::Routine LinkRoutine(std::string urlPath, std::string uidQueryName, Params extraParams,
                              std::string linkTitle, std::string linkDescription, std::string urlIcon,
                              bool isShort, LinkCallback callback);
  engine::Routine WaitingLinksCheck();
  void Deliver(const LinkCallback& callback, std::optional<std::string> link) const;

  FirebaseUserManager& _firebaseUserManager;
  sdk::IDynamicLinksService& _links;
  const std::string _domain;
  std::optional<std::string> _receivedDeepLink;
  std::map<std::string, ALinkListener*> _deeplinkListerners;
  // Listener and its one waiting link, in arrival order; guarded by _waitMutex.
  std::vector<std::pair<ALinkListener*, std::string>> _waitForInitedLinks;
  mutable std::mutex _waitMutex;
  engine::Subscription _received;
  bool _checking = false;
  engine::Lifetime _lifetime;
  engine::RoutineHost _host;
};

}  // namespace Corvanta
