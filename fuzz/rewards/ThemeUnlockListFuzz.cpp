// The theme unlock list comes from remote configuration and from the player's stored copy: any
// text gives every tab a threshold (the first always open, the rest 0 or more), and a list pinned
// by merging a stored copy with a remote one never names a tab twice, so it is read as written.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/themes/ThemeTabs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    DDebug::SetLogLevelType(DDebug::LogLevel::None);
    return true;
  }();
  (void)quiet;
  if (size > 16 * 1024) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const size_t tabs : {size_t{0}, size_t{1}, size_t{5}, size_t{12}}) {
    const std::vector<int> open = ThemeTabSystem::OpenChaptersOf(text, tabs);
    if (open.size() != tabs) std::abort();
    for (size_t i = 0; i < open.size(); ++i)
      if ((i == 0 && open[i] != -1) || (i > 0 && open[i] < 0)) std::abort();
  }
  // The first half as the stored copy, the rest as the remote value.
  const size_t half = size / 2;
  const std::string pinned = RemoteConfigManager::MergeThemes(text.substr(0, half), text.substr(half));
  const auto pairs = RemoteConfigManager::SplitThemesString(pinned);
  for (size_t i = 0; i < pairs.size(); ++i)
    for (size_t j = i + 1; j < pairs.size(); ++j)
      if (pairs[i].first == pairs[j].first) std::abort();
  // A merged list is read as written: no fall-back to the built-in list.
  const std::vector<int> fromPinned = ThemeTabSystem::OpenChaptersOf(pinned, 5);
  for (const auto& [tab, chapters] : pairs)
    if (tab >= 2 && tab <= 5 && fromPinned[static_cast<size_t>(tab - 1)] != (chapters > 0 ? chapters : 0)) std::abort();
  return 0;
}
