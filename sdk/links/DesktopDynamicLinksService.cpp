/*
 * Answers link requests and raises opened links through one worker, so callers never run a
 * callback or listener on their own stack. The command line is only stored at first; delivering it
 * goes through the same path as a link opened later.
 */
#include "sdk/links/DesktopDynamicLinksService.h"

#include <string_view>

namespace sdk {

void DesktopDynamicLinksService::GetShortLink(const DynamicLinkComponents& components,
                                              std::function<void(ShortLinkResult)> done) {
  // The link is copied into the job because the components reference may be gone when the worker
  // runs.
  _worker.Post([longLink = components.longLink, done = std::move(done)] {
    ShortLinkResult result;
    result.isCompleted = true;
    result.url = longLink;
    if (done) done(std::move(result));
  });
}

void DesktopDynamicLinksService::ApplyCommandLine(int argc, const char* const* argv) {
  constexpr std::string_view flag = LinkFlag;
  for (int i = 1; i < argc && argv; ++i) {
    const std::string_view arg = argv[i] ? argv[i] : "";
    if (arg.rfind(flag, 0) != 0) continue;
    const std::string_view url = arg.substr(flag.size());
    // An oversized link leaves an earlier accepted one in place.
    if (url.size() <= MaxLinkLength) _startupLink = std::string(url);
  }
}

void DesktopDynamicLinksService::DeliverStartupLink() {
  if (!_startupLink || _startupDelivered) return;
  _startupDelivered = true;
  Open(*_startupLink);
}

void DesktopDynamicLinksService::Open(std::string url) {
  if (url.size() > MaxLinkLength) return;
  _worker.Post([this, url = std::move(url)] { RaiseReceived(url); });
}

}  // namespace sdk
