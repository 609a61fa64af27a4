// The wrapper's settings files: the shipped ones load, bad ones are refused with a reason.
#include <gtest/gtest.h>

#include <string>

#include "shop/mediation/MopubSettings.h"

namespace {

using MopubWrapperPackage::MopubSettings;

// Loads the settings files from the resources folder, and parses small texts written here, to fix
// what is accepted and what is refused. Load goes from a folder and a name to a settings object,
// while Parse takes the text directly. Both return null when there is nothing usable and explain a
// refusal through the error string. ResolvedNetworks then fills the network entries from the
// settings, with its flag choosing between release and test mode.
TEST(MopubSettings, TheShippedSettingsLoadWithTheirUnitsAndNetworks) {
  for (const char* name : {"MopubSettings", "TestMopubSettings"}) {
    SCOPED_TRACE(name);
    std::string error;
    auto settings = MopubSettings::Load(ZENDALO_RESOURCES_DIR, name, &error);
    ASSERT_NE(settings, nullptr) << error;
    EXPECT_FALSE(settings->BannerKey().empty());
    EXPECT_FALSE(settings->RewardedKey().empty());
    EXPECT_NE(settings->BannerKey(), settings->RewardedKey());
    EXPECT_TRUE(settings->WaitConsentBeforeRequestAds);
    ASSERT_EQ(settings->Networks.size(), 12u);
    EXPECT_TRUE(settings->Networks.back().name.empty());  // the last entry has neither name nor settings
    // Placeholders become the ids of the settings.
    const auto resolved = settings->ResolvedNetworks(true);
    // These record that each kind of entry was really met. Without them the checks inside the ifs
    // would pass even if the networks had vanished from the file.
    bool inneractive = false, amazon = false, audience = false;
    for (const auto& n : resolved) {
      if (n.settings.count("appID")) {
        inneractive = true;
        EXPECT_EQ(n.settings.at("appID"), settings->_config().InneractiveId);
      }
      if (n.settings.count("mode")) {
        amazon = true;
        EXPECT_EQ(n.settings.at("mode"), "release");
      }
      if (n.settings.count("placement_ids")) {
        audience = true;
        EXPECT_EQ(n.settings.at("placement_ids"), settings->_config().FacebookPlacementIdsString());
        EXPECT_EQ(n.settings.at("placement_ids").front(), '[');
      }
    }
    EXPECT_TRUE(inneractive && amazon && audience);
    for (const auto& n : settings->ResolvedNetworks(false))
      if (n.settings.count("mode")) {
        EXPECT_EQ(n.settings.at("mode"), "test");
      }
  }
}

// No ids give an empty text, not a pair of brackets. With ids the form is bracketed and
// comma-separated without quotes, so a and b give [a,b].
TEST(MopubSettings, PlacementIdsTextIsEmptyForNoIds) {
  MopubSettings::Config config;
  EXPECT_EQ(config.FacebookPlacementIdsString(), "");
  config.FacebookPlacementIds = {"a", "b"};
  EXPECT_EQ(config.FacebookPlacementIdsString(), "[a,b]");
}

TEST(MopubSettings, BadSettingsAreRefusedWithAReason) {
  // A valid rewarded unit without outer braces, to be joined to one bad field. The bad field is
  // then the only possible reason for the refusal.
  const char* unit = R"("_androidConfig": {"_mopub": {"_phone": {"Rewarded": "r"}}})";
  const struct {
    std::string text;
    const char* reason;
  } cases[] = {
      {"[1, 2]", "not a JSON object"},
      {"{", "not a JSON object"},
      {"{}", "no rewarded ad unit"},
      {std::string("{\"LogsLevel\": 25, ") + unit + "}", "LogsLevel"},
      {std::string("{\"WaitConsentBeforeRequestAds\": 1, ") + unit + "}", "WaitConsentBeforeRequestAds"},
      {std::string("{\"Networks\": {}, ") + unit + "}", "Networks"},
      {std::string("{\"Networks\": [{\"settings\": {\"a\": 1}}], ") + unit + "}", "settings"},
      {R"({"_androidConfig": {"FacebookPlacementIds": [1]}})", "FacebookPlacementIds"},
      {std::string(MopubSettings::MaxFileBytes + 1, ' '), "256 KiB"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(MopubSettings::Parse(c.text, &error), nullptr) << c.text.substr(0, 80);
    // Only a part of the message is compared, so the wording around the field name may change
    // freely.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  // The same fragment alone must load, which proves that it did not cause the refusals above, and
  // that a missing log level means None.
  auto minimal = MopubSettings::Parse(std::string("{") + unit + "}", &error);
  ASSERT_NE(minimal, nullptr) << error;
  EXPECT_EQ(minimal->LogsLevel, sdk::AdLogLevel::None);
  EXPECT_EQ(minimal->RewardedKey(), "r");
}

// The empty error tells a missing file from a refused one: both return null, but only a refusal
// gives a reason.
TEST(MopubSettings, AMissingFileIsNoSettings) {
  std::string error;
  EXPECT_EQ(MopubSettings::Load("/nonexistent", "MopubSettings", &error), nullptr);
  EXPECT_TRUE(error.empty());
}

}  // namespace
