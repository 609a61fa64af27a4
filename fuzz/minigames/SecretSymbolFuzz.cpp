// A friend's symbol comes as the cloud's JSON answer: any bytes must read safely, and what reads
// must be a symbol 0 .. 10 of a plain owner id with an end inside the calendar, whose dates can
// be asked for without harm.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/core/DateTime.h"
#include "foundation/utilities/IdChecks.h"
#include "minigames/secret/MGSecretManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static engine::ScopedManualNow now{engine::DateTime(2024, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc)};
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const auto symbol = MGSecretManager::SymbolInfo::FromJson(body);
  if (!symbol) return 0;
  if (size > MGSecretManager::SymbolInfo::MaxJsonBytes) std::abort();
  if (symbol->Symbol < 0 || symbol->Symbol >= MGSecretManager::MAX_SYMBOL_ID) std::abort();
  if (!IdChecks::IsUserId(symbol->OwnerId)) std::abort();
  const engine::DateTime end = symbol->LocalEnd();
  if (end.Ticks() < engine::DateTime::MinTicks || end.Ticks() > engine::DateTime::MaxTicks) std::abort();
  (void)symbol->IsActive();
  (void)symbol->DeltaLeft();
  (void)MGSecretManager::GetCardTime(*symbol);
  return 0;
}
