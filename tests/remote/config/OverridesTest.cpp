// Local overrides under "remote_" + name and SaveIfNotSaved.
#include <gtest/gtest.h>

#include "tests/remote/config/RemoteConfigFixture.h"

namespace {

// Each test starts with the defaults accepted and a fetch pending. That fetch is never completed
// here, so no activation writes pins of its own and the stored overrides come from the test's own
// steps.
class RemoteOverrides : public RemoteConfigFixture {
 protected:
  void SetUp() override {
    // The base set-up has to come first, because StartToFetch works on what it prepares.
    RemoteConfigFixture::SetUp();
    StartToFetch();
  }
};

TEST_F(RemoteOverrides, OverrideWinsOnlyForTheLocalReads) {
  service.SetActiveValue("sound_default", "1");
  prefs.Store().SetInt("remote_sound_default", 0);
  // The two sources disagree on purpose: the local read gives the stored 0, the plain read the
  // service's 1.
  EXPECT_FALSE(RemoteConfigManager::GetLocalBool(RemoteKey::sound_default));
  EXPECT_TRUE(RemoteConfigManager::GetBool(RemoteKey::sound_default));
}

TEST_F(RemoteOverrides, WithoutOverrideLocalReadsGiveTheRemoteValue) {
  service.SetActiveValue("booster_hint_count", "12");
  service.SetActiveValue("themes", "1-0,9-9");
  EXPECT_FALSE(RemoteConfigManager::HasLocalKey(RemoteKey::booster_hint_count));
  EXPECT_EQ(RemoteConfigManager::GetLocalInt(RemoteKey::booster_hint_count), 12);
  EXPECT_EQ(RemoteConfigManager::GetLocalString(RemoteKey::themes), "1-0,9-9");
  EXPECT_TRUE(RemoteConfigManager::GetLocalBool(RemoteKey::zoomtiles));  // default 1
}

TEST_F(RemoteOverrides, SettersStoreUnderTheOverrideKeyWithTheBooleanEncoding) {
  RemoteConfigManager::SetLocalInt(RemoteKey::booster_hint_count, 3);
  RemoteConfigManager::SetLocalBool(RemoteKey::zoomtiles, false);
  RemoteConfigManager::SetLocalBool(RemoteKey::music_default, true);
  RemoteConfigManager::SetLocalString(RemoteKey::themes, "1-0");
  // Read straight from the preferences, so the key and the encoding are checked without going
  // through the getters.
  EXPECT_EQ(prefs.Store().GetInt("remote_booster_hint_count", -1), 3);
  EXPECT_EQ(prefs.Store().GetInt("remote_zoomtiles", -1), 0);
  EXPECT_EQ(prefs.Store().GetInt("remote_music_default", -1), 1);
  EXPECT_EQ(prefs.Store().GetString("remote_themes"), "1-0");
  EXPECT_EQ(RemoteConfigManager::GetLocalInt(RemoteKey::booster_hint_count), 3);
  EXPECT_FALSE(RemoteConfigManager::GetLocalBool(RemoteKey::zoomtiles));
  EXPECT_EQ(RemoteConfigManager::GetLocalString(RemoteKey::themes), "1-0");
}

TEST_F(RemoteOverrides, StoredIntegerOtherThanOneIsOff) {
  prefs.Store().SetInt("remote_vibro_default", 2);
  // On means exactly 1, not any non-zero number, so the stored 2 reads as off.
  EXPECT_FALSE(RemoteConfigManager::GetLocalBool(RemoteKey::vibro_default));
}

TEST_F(RemoteOverrides, SaveIfNotSavedPinsOnceAndThenKeepsThePin) {
  service.SetActiveValue("currency_ticket", "40");
  RemoteConfigManager::SaveIfNotSaved(RemoteKey::currency_ticket);
  EXPECT_EQ(prefs.Store().GetInt("remote_currency_ticket", -1), 40);
  // The remote value moves from 40 to 90 after the pin. The second save finds the key and leaves
  // it, so local reads stay at 40 while plain reads follow the service.
  service.SetActiveValue("currency_ticket", "90");
  RemoteConfigManager::SaveIfNotSaved(RemoteKey::currency_ticket);
  EXPECT_EQ(RemoteConfigManager::GetLocalInt(RemoteKey::currency_ticket), 40);
  EXPECT_EQ(RemoteConfigManager::GetInt(RemoteKey::currency_ticket), 90);
}

TEST_F(RemoteOverrides, SaveIfNotSavedOfAnInvalidValuePinsTheDefault) {
  // The text is not an integer, so the read falls back to the default of 4, and that is what gets
  // stored instead of the bad text.
  service.SetActiveValue("mgame_icons", "lots");
  RemoteConfigManager::SaveIfNotSaved(RemoteKey::mgame_icons);
  EXPECT_EQ(prefs.Store().GetInt("remote_mgame_icons", -1), 4);
}

}  // namespace
