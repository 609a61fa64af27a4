#pragma once
// The currencies and ticket kinds of the wallet. The numbers are stored and sent to servers, so
// they never change. Chest and Card are not stored counts: granting one makes a chest or a card.
enum class CurrencyType : int {
  Back = 0,
  Hint = 1,
  Shuffle = 2,
  Coin = 3,
  Wheel = 4,
  Loto = 5,
  Slot = 6,
  Memo = 7,
  SlotX2 = 8,
  Chest = 9,
  Card = 10,
  Switch = 11,
};
