// The Chests tab's work each second: the chest service's tick over six held chests (three opening)
// with the shipped page listening, its timers and bars redrawn, and the frame's layout after it.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/support/TimedBench.h"
#include "engine/core/DateTime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "remote/config/RemoteConfigManager.h"
#include "rewards/chests/ChestManager.h"
#include "rewards/chests/ChestsPage.h"
#include "rewards/templates/ChestTemplates.h"
#include "shell/templates/ShellTemplates.h"
#include "shell/windows/DiContainer.h"
#include "shop/wallet/ShopContainer.h"
#include "tests/rewards/chests/ChestNeighbours.h"

namespace {

using namespace engine;

// Builds the chests, their wallet and the shipped page in one place. Settings comes first so that
// the in-memory preferences are open before its constructor resets the remote configuration, and
// before any other member is made.
struct PageWorld {
  struct Settings {
    Settings() { RemoteConfigManager::ResetForTests(); }
    ScopedPrefsStore prefs{PrefsStore::OpenInMemory()};
  } settings;
  // The clock stands still unless the benchmark advances it, so the chests' remaining time depends
  // on the passes run and not on the machine's speed.
  ScopedManualNow now{DateTime(2024, 3, 1, 12, 0, 0, 0, DateTimeKind::Utc)};
  std::filesystem::path folder = bench::BenchFolder("chests-page");
  chests_test::ChestNeighbours neighbours{folder, 5};
  std::unique_ptr<ChestManager> chests;
  std::unique_ptr<ShopContainer> wallet;
  UiSystem ui;
  TweenManager tweens;
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  Windows::DiContainer container;
  // Stays null when the template fails to build or holds no ChestsPage; the benchmark checks this
  // before using it.
  ChestsPage* page = nullptr;

  PageWorld() {
    chests = std::make_unique<ChestManager>(neighbours.Deps([] { return 50; }));
    wallet = std::make_unique<ShopContainer>(neighbours.collections, *chests);
    // The wallet is built over the chests and the chests need the wallet, so the link is closed
    // here, ahead of Initialize.
    chests->SetWallet(*wallet);
    chests->Initialize();
    for (int i = 0; i < 6; ++i) {
      // Three days each, so that no opening ends during the run.
      auto chest = std::make_shared<ChestInfo>(
          3 * 86400, static_cast<ChestColors>(i % 5),
          std::vector<ChestInfo::Reward>{{CurrencyType::Coin, 100}, {CurrencyType::Hint, 2}, {CurrencyType::Back, 1}});
      chests->TryAddChest(chest);
      if (i < 3) chests->TryOpenChest(chest);
    }
    // Component types must be in the registry before the template is instantiated, and the chests
    // in the container before the hierarchy is injected.
    ShellTemplates::Register(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    ChestTemplates::Register(registry, tweens);
    container.Bind(*chests);
    ui.SetScreenSize(1080, 1920);
    Node* root = ui.CreateRoot("Menu");
    root->AddComponent<Canvas>();
    std::ifstream in(std::string(ZENDALO_RESOURCES_DIR) + "/Windows/Phone/MenuScene.json");
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json node = nlohmann::json::parse(text.str());
    // Descends two levels by name, from the scene to Pages and on to ChestsPage. The loop walks a
    // copy of the children, because assigning to node replaces the very array they came from. A
    // name that is not found leaves node where it was.
    for (const char* name : {"Pages", "ChestsPage"})
      for (const auto& child : nlohmann::json(node["children"]))
        if (child["name"] == name) node = child;
    TemplateBuild build(nullptr, registry);
    std::string error;
    Node* built = InstantiateTemplate(TemplateData{"ChestsPage", "MenuScene.json", node}, *root, build, error);
    page = built ? built->GetComponent<ChestsPage>() : nullptr;
    if (!page) return;
    container.InjectHierarchy(*root);
    // One frame runs after injection and before the page is shown, and another after it, so the
    // first display is not part of the timing.
    Frame();
    page->ShowFast();
    Frame();
  }
  ~PageWorld() {
    tweens.KillAll();
    chests->Dispose();
    // The wallet refers to the chests, so it goes before them.
    wallet.reset();
    chests.reset();
    bench::Remove(folder);
  }
  // Tweens move first, then components update, and layout follows so that it sees the changes of
  // both.
  void Frame() {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    ui.Update(1 / 60.0f);
    ui.Layout();
    ui.EndFrame();
  }
};

void BM_ChestsPageSecond(benchmark::State& state) {
  PageWorld world;
  if (!world.page) {
    state.SkipWithError("the page did not build");
    return;
  }
  bench::Timed(state, [&] {
    // The chests' clock jumps a whole second while the interface advances one sixtieth, so a pass
    // is one tick and the single frame that shows it.
    world.now.Advance(TimeSpan::FromSeconds(1));
    world.chests->UpdateStates();
    world.Frame();
  });
  // Checks that the run measured a page with an opening chest: 3000 passes use up 3000 of the
  // 259,200 seconds each chest needs.
  if (world.page->View(0).State != ChestsPage::ChestState::Opening) state.SkipWithError("no opening slot");
}
BENCHMARK(BM_ChestsPageSecond)->Iterations(bench::Smoke() ? 20 : 3000);

}  // namespace
