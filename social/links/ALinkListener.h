#pragma once
// Base of every handler of incoming links; the link's first path segment picks the handler by
// its PathFilter ("invite", "cardshare", "cardask", "mgchest").
//
// A handler takes links only once the game can show what they lead to: the window manager of
// the menu scene is up and the player has accepted the consent. The shell tells which through
// SetReadiness; until it has, no handler is ready and links wait.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace Corvanta {

class ALinkListener {
 public:
  virtual ~ALinkListener() = default;

  virtual bool IsReady() const;
  virtual std::string PathFilter() const = 0;
  // The link as received; its first path segment equals PathFilter(). The handler checks and
  // decodes every value it reads.
  virtual void OnLinkReceived(const std::string& uri) = 0;

  // The shell's "windows are up and consent is given" test; null: never ready.
  static void SetReadiness(std::function<bool()> isReady);

  // The link's query with every value percent-decoded; none when the query is malformed (a piece
  // without "=", a key given twice).
  static std::optional<std::map<std::string, std::string>> DecodedQuery(std::string_view uri);

 private:
  static std::function<bool()>& Readiness();
};

}  // namespace Corvanta
