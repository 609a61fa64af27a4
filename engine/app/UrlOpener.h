#pragma once
// Hands a link to the system (a browser, the mail program, a store). The game reaches it through
// Url::Open, which passes only the schemes the game uses (https, http, mailto, market) and
// nothing with spaces or control characters in it, then asks the installed opener: the system's
// by default, a recording one in tests. When nothing on the system takes the link, nothing else
// happens (the answer is false).
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class IUrlOpener {
 public:
  virtual ~IUrlOpener() = default;
  // True when the system took the link.
  virtual bool Open(const std::string& url) = 0;
};

// Over SDL_OpenURL (xdg-open on the desktop).
class SdlUrlOpener final : public IUrlOpener {
 public:
  bool Open(const std::string& url) override;
};

// Keeps what it was asked to open; answers `answer`.
class RecordingUrlOpener final : public IUrlOpener {
 public:
  bool Open(const std::string& url) override {
    opened.push_back(url);
    return answer;
  }
  std::vector<std::string> opened;
  bool answer = true;
};

namespace Url {

// The scheme is one of https, http, mailto, market (any case) and the text holds no space,
// control character or byte above 0x7E (everything outside must be percent-encoded).
bool IsAllowed(std::string_view url);
// IsAllowed, then the installed opener. False (and logged) when refused or not taken.
bool Open(const std::string& url);
// The opener Open uses (null: the system's); the previous one comes back.
IUrlOpener* SetOpener(IUrlOpener* opener);

}  // namespace Url

}  // namespace engine
