/*
 * Checks a link's scheme and characters, then passes it to the installed opener or, when none is
 * set, to SDL. A refusal and a failed opening both give false, each with its own message on stderr
 * that leaves the link itself out.
 */
#include "engine/app/UrlOpener.h"

#include <SDL2/SDL_misc.h>

#include <cstdio>

namespace engine {

bool SdlUrlOpener::Open(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

namespace Url {

namespace {

IUrlOpener* g_opener = nullptr;

// Only the first text is lowered, so the second must be given in lower case.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char c = a[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != b[i]) return false;
  }
  return true;
}

}  // namespace

bool IsAllowed(std::string_view url) {
  const size_t colon = url.find(':');
  if (colon == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, colon);
  if (!EqualsNoCase(scheme, "https") && !EqualsNoCase(scheme, "http") && !EqualsNoCase(scheme, "mailto") &&
      !EqualsNoCase(scheme, "market"))
    return false;
  // A bare scheme such as "https:" has nothing to open.
  if (url.size() == colon + 1) return false;
  for (char c : url) {
    const auto b = static_cast<unsigned char>(c);
    // Raw UTF-8 bytes are refused too: %C3%A9 passes where an unescaped é does not.
    if (b <= 0x20 || b >= 0x7F) return false;
  }
  return true;
}

bool Open(const std::string& url) {
  if (!IsAllowed(url)) {
    std::fprintf(stderr, "[Url] refused a link that is not https, http, mailto or market\n");
    return false;
  }
  static SdlUrlOpener system;
  IUrlOpener& opener = g_opener ? *g_opener : system;
  if (opener.Open(url)) return true;
  std::fprintf(stderr, "[Url] nothing on this system opened the link\n");
  return false;
}

// The pointer is not owned, so an opener must outlive its time here.
IUrlOpener* SetOpener(IUrlOpener* opener) {
  IUrlOpener* previous = g_opener;
  g_opener = opener;
  return previous;
}

}  // namespace Url

}  // namespace engine
