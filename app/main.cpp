// Entry point: picks the backend (window or headless) and hands over to the game.
#include "foundation/logging/DDebug.h"

int main(int argc, char** argv) {
  DDebug::ApplyDeveloperSwitch(argc, argv);
  return 0;
}
