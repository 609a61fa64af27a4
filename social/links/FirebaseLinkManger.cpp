/*
 * Turns a feature path and query data into an https link, shortened by the dynamic-links service
 * on request, and routes opened links to the registered listeners. Outgoing, the GenerateLink
 * overloads start LinkRoutine, which waits for the sign-in when the link names its sender, builds
 * the long link and reports through the callback. Incoming, OnDynamicLinkReceived moves to the
 * main thread, DispatchDynamicLinkReceived filters the link and finds its listener, and
 * WaitingLinksCheck later delivers what had to wait. Work queued for the main thread carries a
 * lifetime handle and does nothing once the manager has been destroyed.
 */
#include "social/links/FirebaseLinkManger.h"

#include <algorithm>

#include "foundation/logging/DDebug.h"
#include "foundation/threading/ActionExtensions.h"
#include "foundation/utilities/StringExtensions.h"
#include "foundation/utilities/UriExtensions.h"
#include "social/cloud/CloudLog.h"
#include "social/cloud/WakingWait.h"

namespace Corvanta {
namespace {

// Encodes segment by segment so that the slashes survive as separators: "a b/c" gives "a%20b/c",
// where encoding the whole text would escape the slash too. Empty segments are kept, and an empty
// path gives an empty text.
std::string EncodePath(std::string_view path) {
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t slash = path.find('/', start);
    out += UriExtensions::PercentEncode(
        path.substr(start, slash == std::string_view::npos ? path.npos : slash - start));
    if (slash == std::string_view::npos) return out;
    out += '/';
    start = slash + 1;
  }
}

}  // namespace

FirebaseLinkManger::FirebaseLinkManger(engine::FrameLoop& loop, FirebaseUserManager& userManager,
                                       sdk::IDynamicLinksService& links, const CloudSettings& settings)
    : _firebaseUserManager(userManager), _links(links), _domain(settings.LinkDomain()), _host(loop) {}

// Unsubscribing comes first so that no new link is queued; ending the lifetime then disarms
// callbacks already queued for the main thread, and StopAll ends the routines, which use this
// object's members.
FirebaseLinkManger::~FirebaseLinkManger() {
  _received.Unsubscribe();
  _lifetime.End();
  _host.StopAll();
}

void FirebaseLinkManger::Initialize() {
  _received = _links.DynamicLinkReceived().Subscribe(
      [this](const sdk::ReceivedDynamicLink& link) { OnDynamicLinkReceived(link); });
  // The check loop has no end and Dispose leaves it running, so a second Initialize only renews
  // the subscription and must not start another loop.
  if (!_checking) {
    _checking = true;
    _host.Start(WaitingLinksCheck());
  }
}

void FirebaseLinkManger::Dispose() {
  _received.Unsubscribe();
}

// ---- generation ----

void FirebaseLinkManger::GenerateLink(const std::string& urlPath, LinkCallback callback) {
  _host.Start(LinkRoutine(urlPath, {}, {}, {}, {}, {}, true, std::move(callback)));
}

void FirebaseLinkManger::GenerateLink(const std::string& urlPath, bool isShort, LinkCallback callback) {
  _host.Start(LinkRoutine(urlPath, {}, {}, {}, {}, {}, isShort, std::move(callback)));
}

void FirebaseLinkManger::GenerateLink(const std::string& urlPath, const std::string& uidQueryName,
                                      LinkCallback callback) {
  _host.Start(LinkRoutine(urlPath, uidQueryName, {}, {}, {}, {}, true, std::move(callback)));
}

void FirebaseLinkManger::GenerateLink(const std::string& urlPath, const std::string& uidQueryName,
                                      const Params& extraParams, LinkCallback callback) {
  _host.Start(LinkRoutine(urlPath, uidQueryName, extraParams, {}, {}, {}, true, std::move(callback)));
}

void FirebaseLinkManger::GenerateLink(const std::string& urlPath, const std::string& uidQueryName,
                                      const Params& extraParams, const std::string& linkTitle,
                                      const std::string& linkDescription, const std::string& urlIcon,
                                      LinkCallback callback) {
  _host.Start(LinkRoutine(urlPath, uidQueryName, extraParams, linkTitle, linkDescription, urlIcon, true,
                          std::move(callback)));
}

// The first pair follows "?" and later ones "&", whichever pair comes first. Path "invite" with
// "invitedby", uid "u1" and the extra pair n, 2 ends in "/invite?invitedby=u1&n=2"; without a uid
// name the same call ends in "/invite?n=2". Extra pairs keep the caller's order.
std::string FirebaseLinkManger::BuildLongLink(std::string_view urlPath, std::string_view uidQueryName,
                                              std::string_view uid, const Params& extraParams) const {
  std::string link = "https://" + _domain + "/" + EncodePath(urlPath);
  char separator = '?';
  if (!uidQueryName.empty()) {
    link += separator;
    link += UriExtensions::PercentEncode(uidQueryName) + "=" + UriExtensions::PercentEncode(uid);
    separator = '&';
  }
  for (const auto& [key, value] : extraParams) {
    link += separator;
    link += UriExtensions::PercentEncode(key) + "=" + UriExtensions::PercentEncode(value);
    separator = '&';
  }
  return link;
}

void FirebaseLinkManger::Deliver(const LinkCallback& callback, std::optional<std::string> link) const {
  if (!callback) return;
  // The callback and the link are captured by value because the routine that passed them may have
  // finished by the time this runs.
  ActionExtensions::InvokeInMainThread([callback, link = std::move(link), life = _lifetime.Handle()] {
    if (life) callback(link);
  });
}

engine::Routine FirebaseLinkManger::LinkRoutine(std::string urlPath, std::string uidQueryName,
                                                Params extraParams, std::string linkTitle,
                                                std::string linkDescription, std::string urlIcon,
                                                bool isShort, LinkCallback callback) {
  // Without limit: the link names its sender. The user manager asks for a frame once signed in.
  if (!uidQueryName.empty()) {
    // The condition is tested again after each wait, so a wait that ends without a sign-in simply
    // leads to the next one.
    while (!_firebaseUserManager.IsInited())
      co_await WakingWait(60.0, [this] { return _firebaseUserManager.IsInited(); });
  }
  // The user id is read only here, after the wait, because before the sign-in there may be none to
  // put into the link. Without a uid name the empty id is passed and BuildLongLink ignores it.
  const std::string longLink = BuildLongLink(
      urlPath, uidQueryName, uidQueryName.empty() ? std::string() : _firebaseUserManager.FirebaseUserId(),
      extraParams);
  CloudLog::Ids([&] { return "FirebaseLinkManger.GenerateLink long link " + longLink; });
  if (!isShort) {
    Deliver(callback, longLink);
    co_return;
  }
  sdk::DynamicLinkComponents components;
  components.longLink = longLink;
  components.domain = "https://" + _domain;
  components.iosBundleId = CloudSettings::AppIdentifier;
  components.androidPackageName = CloudSettings::AppIdentifier;
  components.unguessablePath = true;
  // The tags are attached only when at least one text was given, and each field is set on its own,
  // so a title alone leaves the description and the image unset.
  if (!linkTitle.empty() || !linkDescription.empty() || !urlIcon.empty()) {
    sdk::SocialMetaTags tags;
    if (!linkTitle.empty()) tags.title = linkTitle;
    if (!linkDescription.empty()) tags.description = linkDescription;
    if (!urlIcon.empty()) tags.imageUrl = urlIcon;
    components.socialMetaTags = tags;
  }
  // The completion runs on the service's thread: it only logs and hands the link over.
  _links.GetShortLink(components, [callback, life = _lifetime.Handle()](sdk::ShortLinkResult result) {
    DDebug::LogFormat("FirebaseLinkManger.GenerateLink IsCompleted={0}; IsCanceled={1}; IsFaulted={2}",
                      result.isCompleted, result.isCanceled, result.isFaulted);
    // Stays empty when the request was cancelled, failed or returned no address, and the callback
    // then receives none. Warnings are only logged: the link is still used.
    std::optional<std::string> link;
    if (!result.isCanceled && !result.isFaulted && !result.url.empty()) {
      if (!result.warnings.empty()) {
        std::string joined;
        for (const auto& w : result.warnings) joined += (joined.empty() ? "" : ", ") + CloudLog::Outside(w);
        DDebug::LogWarning("FirebaseLinkManger.GenerateLink warnings: " + joined);
      }
      link = std::move(result.url);
    }
    // Does the work of Deliver without calling it: this completion may run after the manager is
    // gone, so it captures the lifetime handle and not this.
    if (!callback) return;
    ActionExtensions::InvokeInMainThread([callback, life, link = std::move(link)] {
      if (life) callback(link);
    });
    DDebug::Log("FirebaseLinkManger.GenerateLink done");
  });
}

// ---- listeners and incoming links ----

void FirebaseLinkManger::AddDeeplinkListener(ALinkListener& listener) {
  _deeplinkListerners.emplace(listener.PathFilter(), &listener);
}

void FirebaseLinkManger::RemoveDeeplinkListener(ALinkListener& listener) {
  _deeplinkListerners.erase(listener.PathFilter());
  std::lock_guard lock(_waitMutex);
  std::erase_if(_waitForInitedLinks, [&](const auto& entry) { return entry.first == &listener; });
}

size_t FirebaseLinkManger::WaitingCount() const {
  std::lock_guard lock(_waitMutex);
  return _waitForInitedLinks.size();
}

void FirebaseLinkManger::OnDynamicLinkReceived(const sdk::ReceivedDynamicLink& link) {
  // The address is copied because the event's argument need not outlive the call, and the handle
  // is tested before this is touched.
  ActionExtensions::InvokeInMainThread([this, url = link.url, life = _lifetime.Handle()] {
    if (life) DispatchDynamicLinkReceived(url);
  });
}

bool FirebaseLinkManger::IsAcceptedLink(std::string_view url) const {
  if (url.size() > MaxLinkLength) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    // Refuses control characters, blanks, DEL and everything beyond ASCII, so the parsing below
    // sees only printable characters.
    if (u <= 0x20 || u >= 0x7F) return false;  // links arrive encoded: raw blanks or bytes are not ours
  }
  const UriParts parts = UriExtensions::Split(url);
  // The host part of Split holds user info and port too, so both fail this comparison.
  if (!StringExtensions::EqualsIgnoreCase(parts.Scheme, "https") ||
      !StringExtensions::EqualsIgnoreCase(parts.Host, _domain))
    return false;
  return UriExtensions::TryGetParsedQuery(url).has_value();
}

void FirebaseLinkManger::DispatchDynamicLinkReceived(const std::string& url) {
  CloudLog::Ids([&] {
    return "FirebaseLinkManger.OnDynamicLinkReceived dynamic link " + CloudLog::Outside(url) + "\nlast " +
           (_receivedDeepLink ? CloudLog::Outside(*_receivedDeepLink) : std::string("empty"));
  });
  // Only the link directly before counts: A, A is handled once, but A, B, A handles A twice.
  if (_receivedDeepLink && *_receivedDeepLink == url) return;
  // Tested before the link is remembered, so an overlong text is never stored; IsAcceptedLink
  // repeats the test for callers that use it directly.
  if (url.size() > MaxLinkLength) {
    DDebug::LogWarning("[deep_check] a link over the length limit was refused");
    return;
  }
  // Remembered before the other checks, so a refused link that is reported again ends at the
  // comparison above without a second warning.
  _receivedDeepLink = url;
  if (!IsAcceptedLink(url)) {
    DDebug::LogWarning("[deep_check] a link that is not ours was refused");
    return;
  }
  const std::vector<std::string> segments = UriExtensions::GetParsedPath(url);
  if (segments.empty()) return;
  // The first path segment must equal the listener's filter exactly, including case. A link for an
  // unknown feature is dropped, not kept for a listener added later.
  const auto it = _deeplinkListerners.find(segments.front());
  if (it == _deeplinkListerners.end()) return;
  ALinkListener& listener = *it->second;
  if (listener.IsReady()) {
    listener.OnLinkReceived(url);
    return;
  }
  std::lock_guard lock(_waitMutex);
  const bool waiting = std::any_of(_waitForInitedLinks.begin(), _waitForInitedLinks.end(),
                                   [&](const auto& entry) { return entry.first == &listener; });
  // The first waiting link wins: while one is stored for this listener, later ones are not queued.
  if (!waiting) _waitForInitedLinks.emplace_back(&listener, url);
}

engine::Routine FirebaseLinkManger::WaitingLinksCheck() {
  for (;;) {
    // Real time, so a slowed or paused game clock does not hold links back. A listener that
    // becomes ready gets its link at the next check, up to 5 seconds later.
    co_await engine::WaitSecondsRealtime(WaitingCheckSeconds);
    std::vector<std::pair<ALinkListener*, std::string>> ready;
    {
      std::lock_guard lock(_waitMutex);
      for (auto it = _waitForInitedLinks.begin(); it != _waitForInitedLinks.end();) {
        // IsReady runs under _waitMutex, which is not recursive, so an implementation must not
        // call WaitingCount or RemoveDeeplinkListener.
        if (it->first->IsReady()) {
          ready.push_back(std::move(*it));
          // The entry leaves the list before it is delivered, so a link is handed over once; erase
          // returns the next entry, which is why only the other branch advances.
          it = _waitForInitedLinks.erase(it);
        } else {
          ++it;
        }
      }
    }
    // Handed over outside the lock: a listener may generate links or register others.
    for (auto& [listener, url] : ready) listener->OnLinkReceived(url);
  }
}

}  // namespace Corvanta
