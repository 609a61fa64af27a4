#pragma once
// The one-time revaluation of coins for players whose install predates version 7: their coin
// balance is multiplied by 100 once (saturating at the 32-bit maximum), and "denomination_completed"
// remembers that it happened. Runs at start-up after analytics has settled the install version and
// before the wallet's own Initialize; it writes the balance key directly (no wallet event).
#include <functional>

class DenominationManager {
 public:
  static constexpr const char* CompletedKey = "denomination_completed";
  static constexpr int Factor = 100;

  // oldUser: whether the install predates version 7 (analytics' install version by default).
  explicit DenominationManager(std::function<bool()> oldUser = {});

  void Initialize();
  // The revaluation has run on this install (the key's presence is what counts).
  static bool IsCompleted();

 private:
  std::function<bool()> _oldUser;
};
