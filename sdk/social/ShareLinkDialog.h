#pragma once
// The social network's share-link dialog: shares one web address, with an optional title,
// description and picture; the result says whether the player posted, cancelled or it failed.
// The result arrives on the main thread.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

struct ShareLinkContent {
  std::string contentUrl;
  std::string title;
  std::string description;
  std::string photoUrl;
};

struct ShareLinkResult {
  std::string error;  // empty when there was none
  bool cancelled = false;
  std::string postId;
};

class IShareLinkDialog {
 public:
  virtual ~IShareLinkDialog() = default;
  virtual void ShareLink(const ShareLinkContent& content,
                         std::function<void(const ShareLinkResult&)> done) = 0;
};

// Records what was shared; the test answers each dialog.
class RecordingShareLinkDialog final : public IShareLinkDialog {
 public:
  void ShareLink(const ShareLinkContent& content, std::function<void(const ShareLinkResult&)> done) override {
    shared.push_back(content);
    _waiting.push_back(std::move(done));
  }
  // Answers the oldest open dialog; false when none is open.
  bool Answer(const ShareLinkResult& result) {
    if (_answered >= _waiting.size()) return false;
    auto done = std::move(_waiting[_answered++]);
    if (done) done(result);
    return true;
  }

  std::vector<ShareLinkContent> shared;

 private:
  std::vector<std::function<void(const ShareLinkResult&)>> _waiting;
  size_t _answered = 0;
};

}  // namespace sdk
