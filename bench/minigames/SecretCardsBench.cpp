// A rebuild of the home page's secret-chest strip, as the secret chest's change event, the home
// page's show and a card's time-out run it: the own card and twenty friends' cards (all made
// already, from the shipped card template) bound again, with the frame's layout after it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/TimedBench.h"
#include "engine/core/DateTime.h"
#include "engine/core/Runtime.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "minigames/secret/FirebaseMGSecret.h"
#include "minigames/secret/MGSecretButtonsElement.h"
#include "minigames/secret/MGSecretButtonsView.h"
#include "minigames/secret/MGSecretManager.h"
#include "minigames/secret/SecretTemplates.h"
#include "remote/config/RemoteConfigManager.h"
#include "sdk/auth/FakeAuthService.h"
#include "sdk/links/FakeDynamicLinksService.h"
#include "shell/templates/ShellTemplates.h"
#include "shop/wallet/ShopContainer.h"
#include "social/cloud/CloudSettings.h"
#include "social/cloud/FirebaseCloudHelper.h"
#include "social/cloud/FirebaseUserManager.h"
#include "social/links/FirebaseLinkManger.h"
#include "tests/rewards/chests/ChestNeighbours.h"

namespace {

using namespace engine;

// Builds a strip of secret-chest cards from a real secret manager and times UpdateView plus one
// frame on it. The StripWorld constructor first makes the data, one own game and FriendCount
// friends' symbols, then registers the components, loads the card template and gives the strip its
// parts, card factory and services. The benchmark reuses that one strip for all its runs and at
// the end compares the number of shown cards with the data. No HTTP worker is passed to the cloud
// helper, as the symbols are handed to the manager directly.
constexpr int FriendCount = 20;

struct StripWorld {
  // Comes first so that the rest is built on these settings. Inside it the prefs member is made
  // before the constructor's body runs, so the reset already finds the in-memory store.
  struct Settings {
    Settings() { RemoteConfigManager::ResetForTests(); }
    ScopedPrefsStore prefs{PrefsStore::OpenInMemory()};
  } settings;
  // A fixed noon, so the end times computed below are the same on every run.
  ScopedManualNow now{DateTime(2024, 3, 1, 12, 0, 0, 0, DateTimeKind::Utc)};
  std::filesystem::path folder = bench::BenchFolder("secret-cards");
  chests_test::ChestNeighbours neighbours{folder, 5};
  std::unique_ptr<ChestManager> chests;
  std::unique_ptr<ShopContainer> wallet;
  Runtime runtime{std::make_unique<ManualClockSource>(), Runtime::Options{1}};
  sdk::FakeAuthService auth;
  sdk::FakeDynamicLinksService linkService;
  Corvanta::CloudSettings cloudSettings;
  std::unique_ptr<Corvanta::FirebaseUserManager> users;
  std::unique_ptr<Corvanta::FirebaseCloudHelper> cloud;
  std::unique_ptr<Corvanta::FirebaseLinkManger> links;
  std::unique_ptr<Corvanta::FirebaseMGSecret> firebaseSecret;
  std::unique_ptr<MGSecretManager> secret;
  UiSystem ui;
  TweenManager tweens;
  ComponentRegistry registry = ComponentRegistry::WithBuiltIns();
  std::unique_ptr<TemplateLibrary> templates;
  MGSecretButtonsView* strip = nullptr;

  StripWorld() {
    chests = std::make_unique<ChestManager>(neighbours.Deps([] { return 50; }));
    wallet = std::make_unique<ShopContainer>(neighbours.collections, *chests);
    // Closes the circle: the wallet was built on the chests, and they get it back before
    // Initialize.
    chests->SetWallet(*wallet);
    chests->Initialize();
    auth.SetCurrentUser(sdk::AuthUser{"owner_1"});
    users = std::make_unique<Corvanta::FirebaseUserManager>(runtime.Signals(), runtime.Loop(), auth, nullptr,
                                                            [] { return true; });
    cloud = std::make_unique<Corvanta::FirebaseCloudHelper>(runtime.Loop(), *users, auth, cloudSettings, nullptr);
    links = std::make_unique<Corvanta::FirebaseLinkManger>(runtime.Loop(), *users, linkService, cloudSettings);
    firebaseSecret = std::make_unique<Corvanta::FirebaseMGSecret>(*cloud, *links);
    secret = std::make_unique<MGSecretManager>(MGSecretManager::Deps{
        *neighbours.files, *firebaseSecret, *chests, *neighbours.analytics, neighbours.random, runtime.Loop()});
    secret->Initialize();
    auto chest = std::make_shared<ChestInfo>(
        6 * 3600, ChestColors::Green,
        std::vector<ChestInfo::Reward>{{CurrencyType::Coin, 100}, {CurrencyType::Hint, 2}, {CurrencyType::Back, 1}});
    chests->TryAddChest(chest);
    chests->TryOpenChest(chest);
    // The own card's game is started on the chest just added and opened, so these three calls keep
    // their order.
    secret->StartNewGame(chest);
    for (int i = 0; i < FriendCount; ++i) {
      MGSecretManager::SymbolInfo record;
      // Ids run from 1 to 20 and the owners differ, so no two records are alike. Symbols wrap at
      // 11: record 11 has symbol 0 again and the last, record 19, has symbol 8.
      record.SetId(i + 1);
      record.Symbol = i % 11;
      record.OwnerId = "friend_" + std::to_string(i);
      const DateTime end = DateTime::UtcNow() + TimeSpan::FromHours(30);
      record.EndTimestamp = (end.Ticks() - DateTime::UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
      // Given straight to the manager's callback, so a friend's symbol needs no link and no
      // request.
      secret->SymbolReceivedCallback(record);
    }
    // The registry must be filled before the factory builds a card, because the factory reads it
    // at each call.
    ShellTemplates::Register(registry, tweens);
    Localization::RegisterTemplateComponents(registry);
    SecretTemplates::Register(registry, tweens);
    templates = std::make_unique<TemplateLibrary>(ZENDALO_RESOURCES_DIR);
    const TemplateData* card = templates->Find(SecretTemplates::CardTemplate, false);
    // Leaves strip null, which the benchmark reports as an error. The secret manager and the
    // chests exist by now, so the destructor can still dispose them.
    if (!card) return;
    ui.SetScreenSize(1080, 1920);
    Node* root = ui.CreateRoot("Home");
    root->AddComponent<Canvas>();
    Node* node = root->CreateChild("Secret");
    Node* content = node->CreateChild("Content");
    auto* layout = content->AddComponent<HorizontalLayoutGroup>();
    layout->padding.left = 28;
    layout->spacing = 20;
    strip = node->AddComponent<MGSecretButtonsView>(tweens);
    strip->SetParts(MGSecretButtonsView::Parts{content, layout, nullptr, nullptr});
    // Gives null when the template cannot be built or its root node lacks the element. It keeps
    // the raw card pointer, so the template library has to stay in place as long as the strip may
    // ask for cards.
    strip->SetCardFactory([this, card](Node& parent) -> MGSecretButtonsElement* {
      TemplateBuild build(nullptr, registry);
      std::string error;
      Node* n = InstantiateTemplate(*card, parent, build, error);
      return n ? n->GetComponent<MGSecretButtonsElement>() : nullptr;
    });
    strip->SetServices(MGSecretButtonsView::Services{secret.get(), nullptr, nullptr, nullptr, nullptr});
    // An untimed frame, so the strip's first layout stays out of the samples.
    Frame();
  }
  ~StripWorld() {
    // Tweens end while the nodes they move are still there. The strip's nodes go only with the ui
    // member, after this body, and it was given a raw pointer to the secret manager, so no Frame
    // may run from here on.
    tweens.KillAll();
    secret->Dispose();
    secret.reset();
    firebaseSecret.reset();
    links.reset();
    cloud.reset();
    users.reset();
    chests->Dispose();
    wallet.reset();
    chests.reset();
    runtime.Shutdown();
    bench::Remove(folder);
  }
  void Frame() {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    ui.Update(1 / 60.0f);
    ui.Layout();
    ui.EndFrame();
  }
};

void BM_SecretCardsRebuild(benchmark::State& state) {
  StripWorld world;
  if (!world.strip) {
    state.SkipWithError("the strip did not build");
    return;
  }
  bench::Timed(state, [&] {
    // UpdateView binds the cards; the frame after it adds the layout that the change calls for.
    world.strip->UpdateView();
    world.Frame();
  });
  // Twenty friends and the own card make 21. Without this check a strip that shows fewer cards
  // would only look faster.
  if (world.strip->ShownCards().size() != FriendCount + 1) state.SkipWithError("not every card is shown");
}
BENCHMARK(BM_SecretCardsRebuild)->Iterations(bench::Smoke() ? 20 : 3000);

}  // namespace
