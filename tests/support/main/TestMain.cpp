// The main() of every test program: tests run headless and keep their files in the build's
// test-data folder, whether ctest or a person starts them. Variables already set are kept.
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("XDG_DATA_HOME", ZENDALO_TEST_DATA_DIR, 0);
  setenv("ZENDALO_TEST_DATA_DIR", ZENDALO_TEST_DATA_DIR, 0);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
