// The main() of every test program: tests run headless and keep their files in the build's
// test-data folder, whether ctest or a person starts them. Variables already set are kept.
// ctest runs many test programs at once over that one folder, so the stored settings of each
// program live in memory: one program's switches never reach another's game. A test that needs
// the settings file installs its own store.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/prefs/PrefsStore.h"

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("XDG_DATA_HOME", ZENDALO_TEST_DATA_DIR, 0);
  setenv("ZENDALO_TEST_DATA_DIR", ZENDALO_TEST_DATA_DIR, 0);
  engine::PlayerPrefs::Install(engine::PrefsStore::OpenInMemory());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
