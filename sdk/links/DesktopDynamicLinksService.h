#pragma once
// Dynamic links on the desktop. There is no link-shortening service here, so the short link is
// the long one, answered from the service's worker thread as a real service would. Opened links
// come from --link=<url> on the command line (DeliverStartupLink, once the game listens) and from
// Open(url), the developer panel's field; both are raised on the worker thread.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/SerialWorker.h"
#include "sdk/links/DynamicLinksService.h"

namespace sdk {

class DesktopDynamicLinksService final : public IDynamicLinksService {
 public:
  static constexpr const char* LinkFlag = "--link=";
  static constexpr size_t MaxLinkLength = 4096;

  void GetShortLink(const DynamicLinkComponents& components,
                    std::function<void(ShortLinkResult)> done) override;

  // Reads --link=<url> (the last one given); a longer text than MaxLinkLength is ignored.
  void ApplyCommandLine(int argc, const char* const* argv);
  const std::optional<std::string>& StartupLink() const { return _startupLink; }
  // Raises the command-line link, once, when there is one.
  void DeliverStartupLink();
  // Raises a link the player opened now.
  void Open(std::string url);

  // Blocks until the worker has nothing left to do (tests).
  bool WaitIdle(double seconds) const { return _worker.WaitIdle(seconds); }

 private:
  std::optional<std::string> _startupLink;
  bool _startupDelivered = false;
  engine::SerialWorker _worker;  // last: stopped before the rest goes
};

}  // namespace sdk
