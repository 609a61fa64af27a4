// The schedule file and a notification's data come from outside the game (a file anyone can edit,
// the system's copy of the data): every reader must take any bytes, give only values within its
// bounds, and read back what it writes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "sdk/notifications/NotificationJson.h"
#include "sdk/notifications/NotificationSchedule.h"
#include "social/notifications/LocalDeepLinkManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  using sdk::NotificationSchedule;
  if (auto entries = NotificationSchedule::Parse(text)) {
    if (entries->size() > NotificationSchedule::MaxEntries) __builtin_trap();
    for (const auto& e : *entries) {
      if (e.title.size() > NotificationSchedule::MaxTextBytes || e.data.size() > NotificationSchedule::MaxDataBytes ||
          e.repeatSeconds < 0)
        __builtin_trap();
    }
    // What it read, written again, reads back the same.
    auto again = NotificationSchedule::Parse(NotificationSchedule::Serialize(*entries));
    if (!again || *again != *entries) __builtin_trap();
    (void)NotificationSchedule::Listing(*entries);
  }
  NotificationClickData click = sdk::NotificationJson::ReadClickData(text);
  if (click) {
    if (click->size() > sdk::NotificationJson::MaxClickEntries) __builtin_trap();
    if (sdk::NotificationJson::ReadClickData(sdk::NotificationJson::WriteClickData(*click)) != click) __builtin_trap();
    auto key = click->find(LocalDeepLinkManager::START_KEY);
    if (key != click->end()) (void)LocalDeepLinkManager::ScreenForKey(key->second);
  }
  return 0;
}
