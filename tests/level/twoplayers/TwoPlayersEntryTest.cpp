// The home page's two-player button and the continue window over the real screen flow and window
// manager (the level recorded): a new game at once, or the continue window 0.3 s after the front
// window has closed; the stored game's share on the continue window; continue and new game.
#include "foundation/data/files/FileManagerDesktop.h"
#include "foundation/localization/LocalizedComponents.h"
#include "level/twoplayers/TwoPlayersProgressManager.h"
#include "level/twoplayers/TwoPlayersWindows.h"
#include "puzzle/levels/RandomSource.h"
#include "shell/windows/MessageWindows.h"
#include "tests/shell/flow/FlowFixture.h"
#include "tests/support/TempFolder.h"

namespace {

using flow_test::FlowFixture;

// Carries the floor and the cell of a tile, enough to build a TwoPlayersProgress without a board.
// The type is written ::Cell because the member has the same name.
struct Tile {
  int Floor = 0;
  ::Cell* Cell = nullptr;
};

class TwoPlayersEntry : public FlowFixture {
 protected:
  TwoPlayersEntry() : folder("two-entry"), files(folder.path.string(), ZENDALO_RESOURCES_DIR) {
    files.Initialize();
    TwoPlayersTemplates::Register(registry, tweens);
    // The bindings come before InjectHierarchy, which hands them to the button.
    container.Bind(*flow);
    container.Bind(stored);
    container.Bind(*windows);
    engine::Node* node = ui.CreateRoot("Home")->CreateChild("TwoPlayersButton");
    node->AddComponent<engine::Button>();
    button = node->AddComponent<TwoPlayersButton>(tweens);
    container.InjectHierarchy(*node);
    ui.Update(0);
  }
  // A stored game with `onBoard` of 100 tiles still on the board.
  void Store(int onBoard) {
    std::vector<std::unique_ptr<Cell>> cells;
    std::vector<Tile> views;
    // Lays out a 10 x 10 grid with ids 0 to 3, 25 tiles of each. Tiles from index onBoard on are
    // off the board: Store(63) leaves 63 and marks 37 as gone.
    for (int i = 0; i < 100; ++i) {
      cells.push_back(std::make_unique<Cell>(static_cast<float>(i % 10), static_cast<float>(i / 10)));
      cells.back()->Id = i % 4;
      cells.back()->space = i < onBoard ? Cell::Space::Field : Cell::Space::Nowhere;
    }
    for (auto& c : cells) views.push_back({0, c.get()});
    // Addresses are taken only once views is full, since a growing vector moves its elements and
    // would leave the pointers dangling.
    std::vector<Tile*> pointers;
    for (Tile& t : views) pointers.push_back(&t);
    ASSERT_TRUE(stored.SaveProgress(TwoPlayersProgress(pointers, 12, Turn::Top, {{Turn::Bottom, 1}}, -1)));
  }
  size_t Starts(const std::string& what) const {
    return static_cast<size_t>(std::count(log.begin(), log.end(), what));
  }

  test_support::TempFolder folder;
  FileManagerDesktop files;
  SeededRandomSource random{3};
  // Takes a reference to files and the address of random, so both must be declared before it.
  TwoPlayersProgressManager stored{files, &random};
  TwoPlayersButton* button = nullptr;
};

TEST_F(TwoPlayersEntry, WithoutAStoredGameTheButtonStartsANewOne) {
  // With the key removed, the 1 read below can only have been written by this press.
  engine::PlayerPrefs::DeleteKey(TwoPlayersButton::TutorialKey);
  button->OnClick();
  Settle();
  EXPECT_EQ(Starts("start -1 main/main new two"), 1u);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(TwoPlayersButton::TutorialKey, 0), 1);
  EXPECT_FALSE(windows->IsOpened<TwoPlayersContinueWindow>());
}

TEST_F(TwoPlayersEntry, AStoredGameOpensTheContinueWindowAfterTheFrontWindowHasClosed) {
  Store(63);
  // An open toast gives the button a front window to close, which is the case that has to wait.
  auto* toast = windows->OpenWindow<ToastInfoWindow>();
  ASSERT_NE(toast, nullptr);
  Settle();
  button->OnClick();
  Frame();
  EXPECT_FALSE(windows->IsOpened<ToastInfoWindow>()) << "the front window closes at once";
  // About 0.25 s of frames, short of the 0.3 s delay; the Settle below carries on past it.
  for (float t = 0; t < 0.25f; t += kDt) Frame();
  EXPECT_FALSE(windows->IsOpened<TwoPlayersContinueWindow>()) << "not before 0.3 s after the close";
  Settle();
  auto* cont = dynamic_cast<TwoPlayersContinueWindow*>(windows->Front());
  ASSERT_NE(cont, nullptr);
  // No log entry begins with "start": with a stored game the press opens the window and leaves the
  // level alone.
  EXPECT_EQ(log.end(), std::find_if(log.begin(), log.end(),
                                    [](const std::string& e) { return e.rfind("start", 0) == 0; }));
  // The share follows the language: a rule that formats the stored 37 and appends "%".
  const Localization::Rule* rule = Localization::LocalizationText::RuleOf(cont->GetParts().continueProgress);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(rule->key, "two_player_continue_button_progress");
  // The share is the part already played: 100 - 63 = 37 of 100 tiles.
  EXPECT_EQ(rule->formats, (std::vector<std::string>{"37"}));
  EXPECT_EQ(rule->postfix.value_or(""), "%");
  Localization::LocalizationText::TranslateAll();
  const std::string& text = cont->GetParts().continueProgress->Text();
  // Only the last character is compared, so the check does not depend on the wording of the
  // translation.
  EXPECT_EQ(text.substr(text.size() - 1), "%");
  cont->OnContinue();
  EXPECT_EQ(Localization::LocalizationText::RuleOf(cont->GetParts().continueProgress), nullptr)
      << "the label leaves the registry as the window closes";
  Settle();
  EXPECT_EQ(Starts("start -1 game_start/main new two"), 1u);
  EXPECT_TRUE(stored.HasProgress()) << "continuing keeps the game for the level to resume";
}

TEST_F(TwoPlayersEntry, NewGameFromTheContinueWindowRemovesTheStoredGameFirst) {
  Store(50);
  auto* cont = windows->OpenWindow<TwoPlayersContinueWindow>();
  ASSERT_NE(cont, nullptr);
  Settle();
  cont->OnNewGame();
  // Checked before any frame runs, so the game has to be removed within OnNewGame itself and not
  // later, when the level starts.
  EXPECT_FALSE(stored.HasProgress());
  Settle();
  // Continuing logs this same entry, so the start alone does not tell the two buttons apart;
  // whether a stored game remains does.
  EXPECT_EQ(Starts("start -1 game_start/main new two"), 1u);
}

}  // namespace
