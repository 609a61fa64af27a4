// The levels tab's chapter map on the headless UI: where it opens for the next level, how the four
// cards shift as it scrolls, the return to the start on a second tap, a card's play control and
// its theme preview.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/ui/ScrollView.h"
#include "level/themes/HUDController.h"
#include "progression/chapters/ChapterManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "engine/render/SpriteLibrary.h"
#include "foundation/localization/LocalizationManager.h"
#include "progression/levels_page/ChapterRewardInfoWindow.h"
#include "progression/levels_page/LevelsPage.h"
#include "progression/levels_page/LevelsPageTemplates.h"
#include "shell/launch/ScreenManager.h"
#include "shell/settings/DevManager.h"
#include "shop/config/ShopConfig.h"
#include "tests/remote/analytics/AnalyticsFixture.h"
#include "tests/progression/ProgressFixture.h"
#include "tests/shell/flow/FlowFixture.h"

namespace flow_test {
namespace {

using UI::Levels::ChapterScroller;

// Height of the map's window onto the content. Half of it is the 600 in the start position formula
// below, which puts the middle of the next level's block in the middle of the view.
constexpr float kViewport = 1200;

// Builds the levels tab node by node over a real progress store and chapter manager in a temporary
// folder. A test first wins levels with NextLevel, then calls ShowFast, which lays the cards out
// for that progress, and reads positions and chapter numbers back from the scroller. The scale
// factor, the preview source, the last finished level and the chapter unlock switch are static
// state, so the destructor puts them back for the next test.
class LevelsPageTest : public FlowFixture {
 public:
  LevelsPageTest() : folder("levels-page"), files(folder.path.string(), (folder.path / "shipped").string()) {
    files.Initialize();
    // The two managers need each other: the chapter manager is built on the progress store and
    // then handed back to it. Both links stand before either one is initialized.
    progress = std::make_unique<ProgressManager>(files, nullptr);
    chapters = std::make_unique<ChapterManager>(*progress);
    progress->SetChapterManager(*chapters);
    progress->Initialize();
    chapters->Initialize();
    ProgressManager::SaveLastFinishedLevel(-1);
    LevelsPageTemplates::Register(registry, tweens);
    // Theme previews are kept instead of loaded: each request waits in `previews` until a test
    // calls its callback, so the test decides when and in which order they arrive. A cancel is
    // just noted, which leaves the callback of a cancelled request callable.
    HUDController::SetPreviewSource(
        [this](int index, HUDController::PreviewCallback done) { previews.emplace_back(index, std::move(done)); },
        [this](int index) { cancelled.push_back(index); });

    engine::Node* root = ui.CreateRoot("Menu");
    root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
    engine::Node* pageNode = root->CreateChild("LevelsPage");
    pageNode->Stretch();
    LevelsPage::Parts parts;
    parts._canvas = pageNode->AddComponent<engine::Canvas>();
    parts._topPanel = pageNode->CreateChild("Header");
    parts._topPanel->SetSizeDelta({1080, 300});
    map = pageNode->CreateChild("Map");
    map->SetSizeDelta({1080, kViewport});
    content = map->CreateChild("Content");
    // The content is stretched across the width and anchored to the bottom edge, with its pivot at
    // its own bottom. So y = 0 shows chapter 0 and later chapters come into view as y goes
    // negative, which is why the tests expect -startPos.
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({1, 0});
    content->SetPivot({0.5f, 0});
    scroll = map->AddComponent<engine::ScrollRect>();
    scroll->content = content;
    scroller = map->AddComponent<ChapterScroller>(tweens);
    scroller->SetParts({nullptr, map, content, scroll});
    const engine::TemplateData* card = templates.Find("ChapterView", false);
    EXPECT_NE(card, nullptr);
    auto copies = engine::TemplateCopies(*card, nullptr, registry, &cardError);
    // Each card is a fresh copy of the template and gets its dependencies here, as it is made.
    // When no copy can be made the factory gives null.
    scroller->SetCardFactory([this, copies](engine::Node& parent) -> ChapterView* {
      engine::Node* node = copies(parent);
      if (!node) return nullptr;
      container.InjectHierarchy(*node);
      return node->GetComponent<ChapterView>();
    });
    parts._scrollView = map;
    EXPECT_TRUE(cardError.empty()) << cardError;
    parts._chapterScroller = scroller;
    page = pageNode->AddComponent<LevelsPage>(tweens);
    page->SetParts(parts);
    // The bindings come before the injection, since the hierarchy takes its dependencies from the
    // container at that moment.
    container.Bind(*progress);
    container.Bind(*chapters);
    container.Bind(*flow);
    container.Bind(*page);
    container.InjectHierarchy(*root);
    ChapterScroller::_scaleFactor = 1;
  }
  ~LevelsPageTest() override {
    // The two lambdas of the source hold a pointer to this fixture, so they must be gone before it
    // is.
    HUDController::SetPreviewSource(nullptr);
    ProgressManager::SaveLastFinishedLevel(-1);
    ChapterScroller::_scaleFactor = 1;
    DevManager::SetChaptersUnlock(false);
  }
  // Every level before `next` won: the map opens on `next`.
  void NextLevel(int next) {
    // Levels count from 0, so next = 47 wins levels 0 to 46. A later call with the same or a
    // higher number writes the earlier wins over again. A failed ASSERT leaves this helper and not
    // the test that called it.
    for (int level = 0; level < next; ++level)
      ASSERT_TRUE(progress->SetLevelInfo(level, 3, true, false, false, 1, 0, 1, 0));
    ASSERT_EQ(progress->GetNewGameLevel(), next);
  }
  std::vector<int> CardChapters() const {
    std::vector<int> out;
    for (ChapterView* card : scroller->Cards()) out.push_back(card->ChapterNumber());
    return out;
  }

  // Declared before the managers and so destroyed after them, as members go in reverse order.
  engine::ScopedPrefsStore prefs;
  progress_test::QuietLog quiet;
  // Must stay above `files`, whose constructor takes its path: members are initialized in the
  // order of declaration.
  test_support::TempFolder folder;
  FileManagerDesktop files;
  std::unique_ptr<ProgressManager> progress;
  std::unique_ptr<ChapterManager> chapters;
  std::vector<std::pair<int, HUDController::PreviewCallback>> previews;
  std::vector<int> cancelled;
  std::string cardError;
  engine::Node* map = nullptr;
  engine::Node* content = nullptr;
  engine::ScrollRect* scroll = nullptr;
  ChapterScroller* scroller = nullptr;
  LevelsPage* page = nullptr;
};

TEST_F(LevelsPageTest, TheMapOpensOnTheBlockOfTheNextLevel) {
  // A chapter has 20 levels and a block 4, so level 47 lies in chapter 2, block 1: 343 + 1970 −
  // 600 + 171.5 = 1884.5. At half scale every term but the 600 is halved: 171.5 + 985 − 600 +
  // 85.75 = 642.25. Level 0 would give −428.5 and is held at 0.
  struct Case {
    int next;
    float scale;
    float startPos;
    int chapterStart;
  };
  // startPos = s·block·343 + s·chapter·985 − 600 + s·171.5, at least 0.
  // In order of the next level: the levels before it are won as the table goes.
  for (const Case c : {Case{0, 1, 0, 0}, Case{0, 0.5f, 0, 0}, Case{19, 1, 943.5f, 0}, Case{19, 0.5f, 171.75f, 0},
                       Case{47, 1, 1884.5f, 2}, Case{47, 0.5f, 642.25f, 2}}) {
    SCOPED_TRACE(std::to_string(c.next) + " x " + std::to_string(c.scale));
    NextLevel(c.next);
    // Has to be set before ShowFast, which works out the start position and the edges from it.
    ChapterScroller::_scaleFactor = c.scale;
    page->ShowFast();
    EXPECT_EQ(ScreenManager::CurrentScreen, ScreenManager::ScreenType::Levels);
    EXPECT_EQ(scroller->ChapterStart(), c.chapterStart);
    EXPECT_FLOAT_EQ(scroller->StartPos(), c.startPos);
    EXPECT_FLOAT_EQ(content->AnchoredPosition().y, -c.startPos);
    EXPECT_FLOAT_EQ(content->SizeDelta().y, 20 * 985 + 30) << "every chapter's height up front";
    // The cards begin one chapter before the start chapter, or at chapter 0. For level 47 at scale
    // 1 that makes Bot 985 and Top 985 + 1970 = 2955; at scale 0.5 they are 492.5 and 1477.5.
    const float bot = c.scale * std::max(0, c.chapterStart - 1) * 985;
    EXPECT_FLOAT_EQ(scroller->Bot(), bot);
    EXPECT_FLOAT_EQ(scroller->Top(), bot + c.scale * 1970);
    EXPECT_FLOAT_EQ(ChapterScroller::_chapterDelta, c.scale * 985);
    const int first = std::max(0, c.chapterStart - 1);
    ASSERT_EQ(scroller->Cards().size(), 4u) << cardError;
    EXPECT_EQ(CardChapters(), (std::vector<int>{first, first + 1, first + 2, first + 3}));
    // Positions inside the content are not scaled, unlike Bot, Top and the chapter delta: for
    // level 47 the second card is at 2 · 985 = 1970 at both scales.
    EXPECT_FLOAT_EQ(scroller->Cards()[1]->GetNode().AnchoredPosition().y, (first + 1) * 985.0f);
  }
}

// The handler is called by hand, so each call stands for one scroll change. Its argument is empty
// throughout: what decides the shift is where the content stands.
TEST_F(LevelsPageTest, EachScrollChangeShiftsTheCardsAtMostOnceEachWay) {
  page->ShowFast();
  ASSERT_EQ(CardChapters(), (std::vector<int>{0, 1, 2, 3}));
  const float top = scroller->Top();
  // Far past the top edge: one card moves from the start to the end, no more.
  content->SetAnchoredPosition({0, -top - 3 * 985});
  scroller->OnScroll({});
  EXPECT_EQ(CardChapters(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(scroller->Top(), top + 985);
  scroller->OnScroll({});
  EXPECT_EQ(CardChapters(), (std::vector<int>{2, 3, 4, 5}));
  // Back down to the start: one card back per change.
  content->SetAnchoredPosition({0, 0});
  scroller->OnScroll({});
  EXPECT_EQ(CardChapters(), (std::vector<int>{1, 2, 3, 4}));
  // The first of these two calls brings chapter 0 back; the second has no earlier chapter to show
  // and must leave the list alone.
  scroller->OnScroll({});
  scroller->OnScroll({});
  EXPECT_EQ(CardChapters(), (std::vector<int>{0, 1, 2, 3})) << "the list stops at chapter 0";
}

TEST_F(LevelsPageTest, ASecondTapReturnsToTheStartAndARepeatWhileReturningIsIgnored) {
  NextLevel(47);
  page->ShowFast();
  const float start = scroller->StartPos();
  // The start position is 1884.5, so the content jumps to −5884.5 and has 4000 units to travel
  // back.
  content->SetAnchoredPosition({0, -start - 4000});
  page->OnClickRepeat()();
  EXPECT_TRUE(scroller->Scrolling());
  EXPECT_FALSE(scroll->Enabled()) << "no drag during the return";
  int frames = 0;
  // Nine frames are half of the 18 that 0.3 s takes. A second tap that began the return anew would
  // end it near frame 27, over the limit of 20 checked below.
  for (; frames < 9; ++frames) Frame();
  page->OnClickRepeat()();  // ignored: it would start the 0.3 s again
  // The cap of 100 frames keeps a return that never ends from hanging the test.
  while (scroller->Scrolling() && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_LE(frames, 20) << "one 0.3 s return at 60 frames a second";
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, -start);
  EXPECT_TRUE(scroll->Enabled());
  EXPECT_EQ(CardChapters(), (std::vector<int>{1, 2, 3, 4})) << "the cards follow the content back";
}

TEST_F(LevelsPageTest, ACardShowsItsChapterAndNeverAStalePreview) {
  page->ShowFast();
  ChapterView* card = scroller->Cards()[2];
  ASSERT_EQ(card->ChapterNumber(), 2);
  EXPECT_EQ(card->GetParts()._chapterNameText->Text(), "Lantern Street");
  EXPECT_FALSE(card->GetParts()._testFinish->ActiveSelf());
  ASSERT_FALSE(card->GetParts()._chapterOnOffs.empty());
  // The card gets chapter 30 (no record: a numbered name) before its chapter 2 preview arrives.
  card->OnSetView(30);
  EXPECT_EQ(card->ChapterNumber(), 30);
  EXPECT_NE(std::find(cancelled.begin(), cancelled.end(), 2), cancelled.end()) << "the old download is cancelled";
  EXPECT_EQ(card->GetParts()._chapterNameText->Text(), "Chapter 31");
  // Chapter 2's callback is called although its download was cancelled, so the card itself has to
  // notice that the picture is no longer for it. The preview must stay hidden then, and appear
  // when chapter 30's callback brings the same sprite.
  engine::Sprite sprite;
  for (auto& [index, done] : previews)
    if (index == 2 && done) done(&sprite);
  EXPECT_FALSE(card->GetParts()._chapterPreview->GetNode().ActiveSelf());
  for (auto& [index, done] : previews)
    if (index == 30 && done) done(&sprite);
  EXPECT_TRUE(card->GetParts()._chapterPreview->GetNode().ActiveSelf());
  EXPECT_EQ(card->GetParts()._chapterPreview->GetSprite(), &sprite);
}

TEST_F(LevelsPageTest, AReachedCardStartsItsLevelAndAClosedOneOnlyWithAllChaptersOpen) {
  NextLevel(23);  // chapter 0 won, chapter 1 in play
  page->ShowFast();
  struct Case {
    int chapter;
    bool allOpen;
    int level;  // -1: nothing starts
  };
  // Chapter 0 is won and starts from its first level again, while chapter 1 goes on at the next
  // level, 23. Chapter 2 is closed and starts nothing until all chapters are open; then it begins
  // at its own first level, 2 · 20 = 40. The last case shows that the switch does not change the
  // level of a reached chapter.
  for (const Case c : {Case{0, false, 0}, Case{1, false, 23}, Case{2, false, -1}, Case{2, true, 40},
                       Case{1, true, 23}}) {
    SCOPED_TRACE(c.chapter);
    DevManager::SetChaptersUnlock(c.allOpen);
    ChapterView* card = nullptr;
    for (ChapterView* v : scroller->Cards())
      if (v->ChapterNumber() == c.chapter) card = v;
    ASSERT_NE(card, nullptr);
    // The unlock switch lets a closed chapter be played without making it count as reached, so
    // this holds for both values of allOpen.
    EXPECT_EQ(card->IsReached(), c.chapter <= 1);
    EXPECT_EQ(card->LevelToStart(), c.level);
    // The counter runs on across the cases, so each case checks the difference.
    const int before = game.starts;
    card->GetParts()._playButton->OnClick.Invoke();
    Settle();
    EXPECT_EQ(game.starts - before, c.level >= 0 ? 1 : 0);
    if (c.level >= 0) {
      // rfind from position 0 matches at the beginning of the line alone, so whatever follows the
      // source name is left open.
      EXPECT_EQ(log.back().rfind("start " + std::to_string(c.level) + " game_start/levels", 0), 0u) << log.back();
      // Leaves the started game, so that the next case taps its card from the menu.
      flow->FromGameToMenu(true);
      Settle();
    }
  }
}

TEST_F(LevelsPageTest, ACardsRewardOpensTheInfoWindowWithThatChaptersRewardAndLevels) {
  // The renderer comes before the sprites made on it, and these before the shop that uses them, so
  // they are destroyed in the opposite order.
  auto renderer = engine::Renderer::CreateSoftware(8, 8);
  ASSERT_NE(renderer, nullptr);
  engine::SpriteLibrary sprites(*renderer);
  engine::SurfacePtr dot = engine::DrawShape(4, 4, {});
  std::map<CurrencyType, const engine::Sprite*> icons;
  // The icons share one small picture but are added under different names, and the checks below
  // compare sprite pointers to tell the currencies apart. A reward in a currency missing from this
  // list makes icons.at throw.
  for (CurrencyType type : {CurrencyType::Coin, CurrencyType::Hint, CurrencyType::Back, CurrencyType::Shuffle,
                            CurrencyType::Chest, CurrencyType::Card, CurrencyType::Wheel})
    icons[type] = sprites.Add(ShopConfig::SpriteName(type, ShopConfig::SpriteType::DARK), dot.get());
  ShopConfig shop(&sprites);
  AnalyticsEnv analytics;
  container.Bind(shop);
  container.Bind(analytics.Start());
  container.Bind(*windows);
  analytics.social.CompleteInit();
  // Chapter 1 holds levels 20 to 39, which players count as 21 to 40.
  EXPECT_EQ(ChapterRewardInfoWindow::ChapterDescription("Levels {0}-{1}", 1), "Levels 21-40");

  page->ShowFast();
  ASSERT_EQ(CardChapters(), (std::vector<int>{0, 1, 2, 3}));
  using Localization::LocalizationManager;
  for (int chapter : {1, 2}) {
    SCOPED_TRACE(chapter);
    const auto rewards = chapters->GetChapterRewards(chapter);
    ASSERT_FALSE(rewards.empty()) << "the built-in chapters carry rewards";
    // The cards stand for chapters 0 to 3, as asserted above, so the chapter number is also the
    // index.
    ChapterView* card = scroller->Cards()[static_cast<size_t>(chapter)];
    const auto& parts = card->GetParts();
    ASSERT_NE(parts._rewardButton, nullptr);
    EXPECT_TRUE(parts._rewardButton->GetNode().ActiveSelf());
    EXPECT_EQ(parts._rewardCount->Text(), "x" + std::to_string(rewards[0].second));
    EXPECT_EQ(parts._rewardIcon->GetSprite(), icons.at(rewards[0].first));

    parts._rewardButton->OnClick.Invoke();
    Settle();
    auto* window = dynamic_cast<ChapterRewardInfoWindow*>(windows->Front());
    ASSERT_NE(window, nullptr) << "the tap opens the reward window";
    EXPECT_EQ(window->Chapter(), chapter);
    EXPECT_EQ(window->GetParts()._counterText->Text(), "x" + std::to_string(rewards[0].second));
    EXPECT_EQ(window->GetParts()._rewardIcon->GetSprite(), icons.at(rewards[0].first));
    EXPECT_EQ(window->GetParts()._descriptionText->Text(),
              ChapterRewardInfoWindow::ChapterDescription(
                  LocalizationManager::TranslateKey(ChapterRewardInfoWindow::ChapterDescriptionKey), chapter));
    // Closed before the next chapter's tap, so that the front window found there is the new one.
    window->OnBack();
    Settle();
    EXPECT_EQ(windows->Front(), nullptr);
  }
  // A chapter without a record has no reward to tell: nothing shows, a tap opens nothing.
  ChapterView* card = scroller->Cards()[3];
  card->OnSetView(30);
  EXPECT_FALSE(card->GetParts()._rewardButton->GetNode().ActiveSelf());
  // Called directly because the button is hidden: the card has to refuse by itself.
  card->OpenRewardInfo();
  Settle();
  EXPECT_EQ(windows->Front(), nullptr);
}

TEST_F(LevelsPageTest, TheRewardInfoWindowTellsABlockOrAChapterReward) {
  // A block's line names its first and last level as players count them.
  EXPECT_EQ(ChapterRewardInfoWindow::PartDescription("Levels {0}-{1}", 0), "Levels 1-4");
  // The argument is the block's first level counted from 0: 28 gives 28 + 1 = 29 up to 28 + 4 =
  // 32.
  EXPECT_EQ(ChapterRewardInfoWindow::PartDescription("Levels {0}-{1}", 28), "Levels 29-32");
  // Both layouts are built straight from their templates, so a part that one of them lacks shows
  // up as null whichever layout the window manager would open.
  for (bool tablet : {false, true}) {
    SCOPED_TRACE(tablet ? "tablet" : "phone");
    const engine::TemplateData* data = templates.Find(ChapterRewardInfoWindow::WindowName, tablet);
    ASSERT_NE(data, nullptr);
    engine::TemplateBuild build(nullptr, registry);
    std::string error;
    engine::Node* node = engine::InstantiateTemplate(*data, *ui.CreateRoot("Check"), build, error);
    ASSERT_NE(node, nullptr) << error;
    auto* built = node->GetComponent<ChapterRewardInfoWindow>();
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->GetParts()._counterText, nullptr);
    EXPECT_NE(built->GetParts()._rewardIcon, nullptr);
    EXPECT_NE(built->GetParts()._descriptionText, nullptr);
    EXPECT_NE(built->GetSlide().windowTransform, nullptr);
  }

  // Opened through the window manager: the currency's dark icon, the count and the line.
  auto renderer = engine::Renderer::CreateSoftware(8, 8);
  ASSERT_NE(renderer, nullptr);
  engine::SpriteLibrary sprites(*renderer);
  engine::SurfacePtr dot = engine::DrawShape(4, 4, {});
  const engine::Sprite* hint =
      sprites.Add(ShopConfig::SpriteName(CurrencyType::Hint, ShopConfig::SpriteType::DARK), dot.get());
  const engine::Sprite* coin =
      sprites.Add(ShopConfig::SpriteName(CurrencyType::Coin, ShopConfig::SpriteType::DARK), dot.get());
  // The icon checks below compare pointers and would prove nothing if both names gave the same
  // sprite.
  ASSERT_NE(hint, coin);
  ShopConfig shop(&sprites);
  AnalyticsEnv analytics;
  container.Bind(shop);
  container.Bind(analytics.Start());
  analytics.social.CompleteInit();
  auto* window = windows->OpenWindow<ChapterRewardInfoWindow>();
  ASSERT_NE(window, nullptr);
  // Read before any Settle, so the event has to come from the opening itself.
  const auto shown = analytics.Backend("app_tutorial_popup");
  ASSERT_EQ(shown.size(), 1u) << "one event as the window starts to show";
  std::string placement;
  for (const auto& p : shown[0].parameters)
    if (p.name == "placement") placement = std::get<std::string>(p.value);
  EXPECT_EQ(placement, "levels");

  using Localization::LocalizationManager;
  const auto& parts = window->GetParts();
  // First level 8 stands for the players' levels 9 to 12. The same open window is then filled
  // again for a chapter, so the second call has to replace the icon, the count and the line of the
  // first.
  window->InitializePart(CurrencyType::Hint, 3, 8);
  EXPECT_EQ(parts._rewardIcon->GetSprite(), hint);
  EXPECT_EQ(parts._counterText->Text(), "x3");
  EXPECT_EQ(parts._descriptionText->Text(),
            ChapterRewardInfoWindow::PartDescription(
                LocalizationManager::TranslateKey(ChapterRewardInfoWindow::PartDescriptionKey), 8));
  window->InitializeChapter(CurrencyType::Coin, 250);
  EXPECT_EQ(parts._rewardIcon->GetSprite(), coin);
  EXPECT_EQ(parts._counterText->Text(), "x250");
  // No chapter is passed, so the text is the translated line as it stands, with no level numbers
  // filled in.
  EXPECT_EQ(parts._descriptionText->Text(),
            LocalizationManager::TranslateKey(ChapterRewardInfoWindow::ChapterDescriptionKey));
  Settle();
  window->OnBack();
  Settle();
  EXPECT_EQ(windows->Front(), nullptr) << "the close button and back close it";
}

}  // namespace
}  // namespace flow_test
