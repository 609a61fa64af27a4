#include "puzzle/difficulty/RemoteDinamicDifficultConfig.h"

#include <gtest/gtest.h>

#include "remote/config/RemoteConfigManager.h"

namespace {

// Without a fetch the keys answer their built-in defaults, which must be the ones the
// difficulty falls back to by itself.
TEST(RemoteDinamicDifficultConfig, DefaultsMatchTheBuiltInOnes) {
  RemoteConfigManager::ResetForTests();
  GlobalSettings::RemoteDinamicDifficultConfig remote;
  GlobalSettings::IDinamicDifficultConfig builtIn;
  EXPECT_EQ(remote.DifficultInit(), builtIn.DifficultInit());
  EXPECT_EQ(remote.DifficultDynamicStart(), builtIn.DifficultDynamicStart());
  EXPECT_FLOAT_EQ(remote.DifficultDeltaUp(), builtIn.DifficultDeltaUp());
  EXPECT_FLOAT_EQ(remote.DifficultDeltaDown(), builtIn.DifficultDeltaDown());
  GlobalSettings::DinamicDifficult difficulty(remote);
  difficulty.Initialize(nullptr);
  EXPECT_FLOAT_EQ(difficulty.EasyDifficult(), 4);
}

}  // namespace
