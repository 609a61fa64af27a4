#pragma once
// A scriptable dynamic-links service for tests: short-link requests are recorded and wait for
// the test's answer; opened links are raised on whatever thread the test calls Open from.
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "sdk/links/DynamicLinksService.h"

namespace sdk {

class FakeDynamicLinksService final : public IDynamicLinksService {
 public:
  struct Request {
    DynamicLinkComponents components;
    std::function<void(ShortLinkResult)> done;
  };

  void GetShortLink(const DynamicLinkComponents& components,
                    std::function<void(ShortLinkResult)> done) override {
    std::lock_guard lock(_mutex);
    _requests.push_back(Request{components, std::move(done)});
  }

  std::vector<DynamicLinkComponents> Requests() const {
    std::lock_guard lock(_mutex);
    std::vector<DynamicLinkComponents> out;
    for (const auto& r : _requests) out.push_back(r.components);
    return out;
  }
  // Answers the oldest waiting request with `result` on the calling thread; false when none waits.
  bool Answer(ShortLinkResult result) {
    std::function<void(ShortLinkResult)> done;
    {
      std::lock_guard lock(_mutex);
      if (_answered >= _requests.size()) return false;
      done = std::move(_requests[_answered++].done);
    }
    if (done) done(std::move(result));
    return true;
  }
  void Open(const std::string& url) const { RaiseReceived(url); }

 private:
  mutable std::mutex _mutex;
  std::vector<Request> _requests;
  size_t _answered = 0;
};

}  // namespace sdk
