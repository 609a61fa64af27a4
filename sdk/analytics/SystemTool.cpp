/*
 * Derives a repeatable id from a device profile by hashing its JSON text twice with 64-bit FNV-1a,
 * the second seed depending on the first result.
 */
#include "sdk/analytics/SystemTool.h"

#include <cstdint>
#include <cstdio>

namespace sdk {

namespace {

uint64_t Fnv1a(const std::string& text, uint64_t seed) {
  uint64_t hash = seed;
  // Unsigned, so bytes from 0x80 up do not sign-extend into the hash's upper bits.
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string SystemTool::GetInstanceId(const engine::DeviceProfile& profile) {
  const std::string json = profile.ToJson();
  const uint64_t high = Fnv1a(json, 14695981039346656037ull);
  const uint64_t low = Fnv1a(json, high ^ 0x9e3779b97f4a7c15ull);
  char text[40];
  // The first hash fills the 8-4-4 groups and the second the 4-12 ones: 36 characters plus the
  // terminator, within the 40-byte buffer.
  std::snprintf(text, sizeof text, "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(high >> 32),
                static_cast<unsigned>((high >> 16) & 0xffff), static_cast<unsigned>(high & 0xffff),
                static_cast<unsigned>(low >> 48), static_cast<unsigned long long>(low & 0xffffffffffffull));
  return text;
}

}  // namespace sdk
