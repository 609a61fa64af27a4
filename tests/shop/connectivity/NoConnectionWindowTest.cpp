// The no-connection window built from the game's own phone and tablet templates by the window
// manager: the caller's text in its message label, and both its button and the back key close it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/localization/LocalizationTemplates.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "tests/shell/windows/WindowsFixture.h"

namespace {

// Runs one scenario twice, with the bool parameter choosing the phone or the tablet layout. The
// constructor registers the component types the templates use and copies both shipped templates
// into the fixture's resources, so the window manager builds the real layouts. The test then opens
// the window, changes its text, closes it by its button, opens it again and closes it with the
// Escape key. Settle runs between these steps so that each opening or closing has finished before
// its result is checked.
class NoConnectionWindowTest : public windows_test::WindowsFixture, public ::testing::WithParamInterface<bool> {
 public:
  NoConnectionWindowTest() {
    NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    for (const char* profile : {"Phone", "Tablet"}) {
      const std::string relative = std::string("Windows/") + profile + "/NoConnectionWindow.json";
      std::ifstream in(std::string(ZENDALO_RESOURCES_DIR) + "/" + relative);
      std::stringstream text;
      text << in.rdbuf();
      // If the shipped file cannot be read the text is empty, and parsing it throws, so the test
      // fails here rather than on a missing window later.
      Write(relative, nlohmann::json::parse(text.str()));
    }
  }
};

TEST_P(NoConnectionWindowTest, ShowsTheCallersTextAndClosesByItsButtonAndTheBackKey) {
  Make(GetParam());
  NoConnectionWindow* window = NoConnectionWindow::Open(*wm);
  ASSERT_NE(window, nullptr) << "the template builds";
  ASSERT_NE(window->MessageText(), nullptr) << "its message label is linked";
  EXPECT_EQ(window->MessageText()->Text(), "no_connection") << "the key's text (no translations loaded)";
  window->Initialize("Purchases need an internet connection.");
  EXPECT_EQ(window->MessageText()->Text(), "Purchases need an internet connection.");
  EXPECT_TRUE(window->BackButtonEnabled());
  Settle();
  ASSERT_NE(window->BackButtonView(), nullptr);
  window->BackButtonView()->Press();
  Settle();
  EXPECT_EQ(wm->Depth(), 0u);
  EXPECT_FALSE(window->IsCanvasEnabled());

  // Closing leaves the window object alive, so a second Open returns the same pointer with the new
  // text in place of the first.
  EXPECT_EQ(NoConnectionWindow::Open(*wm, "no_connection_purchase"), window) << "one window, kept";
  EXPECT_EQ(window->MessageText()->Text(), "no_connection_purchase");
  Settle();
  keys.Release(SDLK_ESCAPE);
  Frame();
  Settle();
  EXPECT_EQ(wm->Depth(), 0u) << "the back key closes it";
}

INSTANTIATE_TEST_SUITE_P(PhoneAndTablet, NoConnectionWindowTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so false becomes Phone and true becomes Tablet.
                           return std::string(p.param ? "Tablet" : "Phone");
                         });

}  // namespace
