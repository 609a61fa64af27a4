#include "puzzle/rules/AGameplay.h"

void AGameplay::InitializeGame() {
  if (!OnGameStarted.HasListeners()) {
    Initialize(nullptr);
    return;
  }
  // The modes call back before Initialize returns, so only the listeners present now are told.
  Initialize([this] { OnGameStarted.Invoke(); });
}
