#pragma once
// The platform's share sheet: the player picks an app to send a text with (an invitation, a chest
// link). The result says whether the text went out (true) or the player backed out (false); it
// arrives on the main thread.
#include <functional>
#include <string>
#include <vector>

namespace sdk {

struct ShareSheetContent {
  std::string text;
  std::string subject;
  std::string mimeType;      // e.g. "text/html"
  std::string chooserTitle;  // the title of the app chooser
};

class IShareSheet {
 public:
  virtual ~IShareSheet() = default;
  virtual void Share(const ShareSheetContent& content, std::function<void(bool shared)> done) = 0;
};

// Records what was shared; the test answers each sheet.
class RecordingShareSheet final : public IShareSheet {
 public:
  void Share(const ShareSheetContent& content, std::function<void(bool)> done) override {
    shared.push_back(content);
    _waiting.push_back(std::move(done));
  }
  // Answers the oldest open sheet; false when none is open.
  bool Answer(bool sharedIt) {
    if (_answered >= _waiting.size()) return false;
    auto done = std::move(_waiting[_answered++]);
    if (done) done(sharedIt);
    return true;
  }
  size_t OpenCount() const { return _waiting.size() - _answered; }

  std::vector<ShareSheetContent> shared;

 private:
  std::vector<std::function<void(bool)>> _waiting;
  size_t _answered = 0;
};

}  // namespace sdk
