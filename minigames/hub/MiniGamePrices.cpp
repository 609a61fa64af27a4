/*
 * Turns a text of comma-separated level-factor pairs into a price table and works out coin prices.
 * ParsePrices reads into a local map first, so a rejected text leaves no trace in Prices, and it
 * turns to DefaultPrices when nothing usable was read. GetPriceForCompletedLevels looks up a
 * factor in that table, and CoinPrice multiplies a factor by priceDelta.
 */
#include "minigames/hub/MiniGamePrices.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "foundation/logging/DDebug.h"

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool ReadInt(std::string_view s, int& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// A number in the invariant form: "." as decimal point, a leading sign and an exponent allowed.
bool ReadFactor(std::string_view s, float& out) {
  s = Trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
  if (ec != std::errc() || end != s.data() + s.size() || s.empty()) return false;
  if (!std::isfinite(value) || value < 0 || value > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(value);
  return true;
}

}  // namespace

// Malformed items are skipped, but a repeated level returns false with the earlier pairs still in
// out.
bool MiniGamePrices::TryParse(std::string_view text, std::map<int, float>& out) {
  if (text.size() > MaxTextLength) return true;  // nothing read
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    const std::string_view item = text.substr(start, comma - start);
    start = comma + 1;
    const size_t dash = item.find('-');
    // Exactly one dash is accepted: "3-1.5" gives level 3 and factor 1.5, while "-3-1.5" and
    // "3-1e-2" are skipped.
    if (dash == std::string_view::npos || item.find('-', dash + 1) != std::string_view::npos) continue;
    int level = 0;
    float factor = 0;
    if (!ReadInt(item.substr(0, dash), level) || !ReadFactor(item.substr(dash + 1), factor)) continue;
    if (!out.emplace(level, factor).second) return false;
  }
  return true;
}

void MiniGamePrices::ParsePrices(std::string_view pricesString) {
  std::map<int, float> read;
  const bool ok = TryParse(pricesString, read);
  if (!ok || read.empty()) {
    DDebug::LogWarning([&] {
      return std::string("[MiniGame] price text not usable, the default applies: \"") +
             std::string(pricesString.substr(0, 200)) + "\"";
    });
    read.clear();
    TryParse(DefaultPrices, read);
  }
  // Merges rather than replaces: levels from an earlier call stay unless read again here.
  for (const auto& [level, factor] : read) Prices[level] = factor;
}

float MiniGamePrices::GetPriceForCompletedLevels(int completedCount) const {
  if (Prices.empty()) return 0;
  // Widened before adding, so INT_MAX cannot overflow. With levels 1 and 5, three completed gives
  // n = 4 and level 1's factor; four gives level 5's. An n below the first level takes the first
  // factor.
  const int64_t n = static_cast<int64_t>(completedCount) + 1;
  float factor = Prices.begin()->second;
  for (const auto& [level, value] : Prices) {
    if (level > n) break;
    factor = value;
  }
  return factor;
}

int32_t MiniGamePrices::CoinPrice(float factor, int32_t priceDelta) {
  const double coins = std::trunc(static_cast<double>(factor) * static_cast<double>(priceDelta));
  // The negated test also sends NaN to 0, which the integer cast could not represent.
  if (!(coins > 0)) return 0;
  if (coins >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(coins);
}
