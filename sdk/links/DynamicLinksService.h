#pragma once
// The dynamic-links service as the game uses it: short links made from a long link with the
// app's identifiers and optional social meta tags, and the links the player opened, handed back
// as their long address.
//
// GetShortLink completes on a worker thread of the service; DynamicLinkReceived is raised on any
// thread. Listeners hand what they get to the main thread themselves.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ConcurrentEvent.h"

namespace sdk {

struct SocialMetaTags {
  std::optional<std::string> title;
  std::optional<std::string> description;
  std::optional<std::string> imageUrl;
  friend bool operator==(const SocialMetaTags&, const SocialMetaTags&) = default;
};

struct DynamicLinkComponents {
  std::string longLink;
  std::string domain;
  std::string iosBundleId;
  std::string androidPackageName;
  std::optional<SocialMetaTags> socialMetaTags;
  bool unguessablePath = false;
};

struct ShortLinkResult {
  bool isCompleted = false;
  bool isCanceled = false;
  bool isFaulted = false;
  std::string url;
  std::vector<std::string> warnings;
};

struct ReceivedDynamicLink {
  std::string url;
};

class IDynamicLinksService {
 public:
  virtual ~IDynamicLinksService() = default;
  virtual void GetShortLink(const DynamicLinkComponents& components,
                            std::function<void(ShortLinkResult)> done) = 0;
  engine::ConcurrentEvent<const ReceivedDynamicLink&>& DynamicLinkReceived() { return _received; }

 protected:
  void RaiseReceived(const std::string& url) const { _received.Invoke(ReceivedDynamicLink{url}); }

 private:
  engine::ConcurrentEvent<const ReceivedDynamicLink&> _received;
};

}  // namespace sdk
