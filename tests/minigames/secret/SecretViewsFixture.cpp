/*
 * Builds the secret game's screens for tests and drives them frame by frame. The constructor fills
 * the component registry and creates the runtime and the cloud objects. StartServices then adds
 * the secret-chest service and the window manager, and it has to run before the helpers that start
 * a game, build a board or strip, or add a friend's entry. Frame moves the clock, tweens and
 * screen together, and Settle and Run repeat it, so a test decides how much time its timers see.
 */
#include "tests/minigames/secret/SecretViewsFixture.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "foundation/localization/LocalizationTemplates.h"
#include "rewards/chests/ChestWindows.h"
#include "rewards/templates/ChestTemplates.h"
#include "rewards/templates/RewardTemplates.h"
#include "shell/templates/ShellTemplates.h"
#include "shop/connectivity/NoConnectionWindow.h"
#include "shop/window/ShopTemplates.h"
#include "minigames/secret/SecretTemplates.h"

namespace secret_views_test {

namespace {
// WindowsManager::Deps takes a banner switch; this one ignores both calls, so one stateless
// instance can serve every fixture.
struct NoBanner final : Ads::IBannerSwitch {
  void SetBannerActive(bool) override {}
  void SetWindowsHidden(bool) override {}
};
NoBanner banner;
}  // namespace

SecretViewsFixture::SecretViewsFixture() {
  // The flag is static and outlives a fixture, so it is reset here and again in the destructor.
  WindowsManager::ResetInited();
  ShellTemplates::Register(registry, tweens);
  Localization::RegisterTemplateComponents(registry);
  RewardTemplates::Register(registry, tweens);
  ShopTemplates::Register(registry, tweens);
  NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
  ChestTemplates::Register(registry, tweens);
  SecretTemplates::Register(registry, tweens);
  MGSecret::RegisterTemplateComponents(registry, tweens);
  templates = std::make_unique<engine::TemplateLibrary>(ZENDALO_RESOURCES_DIR);
  runtime = std::make_unique<engine::Runtime>(std::make_unique<engine::ManualClockSource>(),
                                              engine::Runtime::Options{1});
  auth.SetAutoAnswer(true);
  auth.SetCurrentUser(sdk::AuthUser{"owner_1"});
  // The order matters: the cloud helper and the link manager both take *users, so it must exist
  // first.
  users = std::make_unique<Corvanta::FirebaseUserManager>(runtime->Signals(), runtime->Loop(), auth, nullptr,
                                                          [] { return true; });
  cloud = std::make_unique<Corvanta::FirebaseCloudHelper>(runtime->Loop(), *users, auth, cloudSettings, nullptr);
  links = std::make_unique<Corvanta::FirebaseLinkManger>(runtime->Loop(), *users, linkService, cloudSettings);
  ui.SetScreenSize(1080, 1920);
}

SecretViewsFixture::~SecretViewsFixture() {
  tweens.KillAll();
  if (secret) {
    // Detaches the windows before disposal, so the service no longer holds a pointer to
    // secretWindows.
    secret->SetWindows(nullptr);
    secret->Dispose();
  }
  // Reverse order of creation: each object was given references to ones released after it, and the
  // runtime whose loop they share shuts down last.
  secret.reset();
  firebaseSecret.reset();
  links.reset();
  cloud.reset();
  users.reset();
  runtime->Shutdown();
  WindowsManager::ResetInited();
}

void SecretViewsFixture::StartServices() {
  // Comes first because manager, wallet and analytics are dereferenced below.
  Start();
  firebaseSecret = std::make_unique<Corvanta::FirebaseMGSecret>(*cloud, *links);
  secret = std::make_unique<MGSecretManager>(
      MGSecretManager::Deps{files, *firebaseSecret, *manager, *analytics, random, runtime->Loop()});
  firebaseSecret->Initialize();
  secret->Initialize();
  // The window manager and its layer are built once per fixture; a repeated call keeps them and
  // binds just the new secret service.
  if (!wm) {
    container.Bind(*manager);
    container.Bind<IChestGrants>(*manager);
    container.Bind(*wallet);
    container.Bind(*analytics);
    container.Bind(config);
    container.Bind(screen);
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    WindowsManager::Deps deps{tweens,    screen,   back,    bus,               banner,        container,
                              *templates, registry, nullptr, *layer.mainCanvas, *layer.shadow, [] { return false; }};
    wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
    container.Bind(*wm);
  }
  container.Bind(*secret);
  if (!secretWindows) secretWindows = std::make_unique<TestSecretWindows>(*wm);
  secret->SetWindows(secretWindows.get());
}

// The window manager, cloud objects and built views survive; the chest and secret services are
// replaced. A strip built earlier still holds the old secret pointer, so it needs SetServices
// again before use.
void SecretViewsFixture::RestartServices() {
  tweens.KillAll();
  secret->SetWindows(nullptr);
  secret->Dispose();
  secret.reset();
  firebaseSecret.reset();
  Restart();
  firebaseSecret = std::make_unique<Corvanta::FirebaseMGSecret>(*cloud, *links);
  secret = std::make_unique<MGSecretManager>(
      MGSecretManager::Deps{files, *firebaseSecret, *manager, *analytics, random, runtime->Loop()});
  firebaseSecret->Initialize();
  secret->Initialize();
  // The container outlives the restart, so the recreated services are bound over the old ones.
  container.Bind(*manager);
  container.Bind(*wallet);
  container.Bind(*secret);
  secret->SetWindows(secretWindows.get());
}

std::shared_ptr<ChestInfo> SecretViewsFixture::HeldOpeningChest(int seconds, std::vector<ChestInfo::Reward> rewards) {
  std::shared_ptr<ChestInfo> chest = MakeChest(seconds, std::move(rewards));
  EXPECT_TRUE(manager->TryAddChest(chest));
  EXPECT_TRUE(manager->TryOpenChest(chest));
  return chest;
}

std::shared_ptr<ChestInfo> SecretViewsFixture::StartGame(std::vector<int> rightSymbols,
                                                         std::vector<ChestInfo::Reward> rewards) {
  std::shared_ptr<ChestInfo> chest = HeldOpeningChest(6 * 3600, std::move(rewards));
  // The draw takes each symbol's place among those not drawn yet.
  std::vector<int> pool;
  for (int id = 0; id < ChestInfo::MGSecretInfo::SymbolCount; ++id) pool.push_back(id);
  for (int symbol : rightSymbols) {
    // Turns symbols into draw positions. For {3, 7, 0}: 3 is at 3; with 3 gone, 7 is at 6; 0 is at
    // 0, so the script gets 3, 6, 0. Symbols must be distinct and below SymbolCount, since erase
    // needs an element that was found.
    const auto at = std::find(pool.begin(), pool.end(), symbol);
    random.script.push_back(static_cast<int32_t>(at - pool.begin()));
    pool.erase(at);
  }
  EXPECT_TRUE(secret->StartNewGame(chest));
  EXPECT_EQ(chest->MgSecretInfo->RightSymbols(), std::vector<int32_t>(rightSymbols.begin(), rightSymbols.end()));
  return chest;
}

MGSecret& SecretViewsFixture::OpenGame() {
  // The node is built once; later calls just prepare the same game again, which is how tests
  // reopen a board.
  if (!game) {
    gameRoot = ui.CreateRoot("Games");
    gameRoot->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
    const engine::TemplateData* data = templates->Find("MGSecret", false);
    EXPECT_NE(data, nullptr);
    engine::TemplateBuild build(nullptr, registry);
    std::string error;
    engine::Node* node = data ? engine::InstantiateTemplate(*data, *gameRoot, build, error) : nullptr;
    EXPECT_NE(node, nullptr) << error;
    // EXPECT_NE doesn't stop the function, and a reference can't be returned without a node.
    if (!node) std::abort();
    game = node->GetComponent<MGSecret>();
    // Injection reads the container, so the services must be bound by now, and it precedes
    // PrepareGame.
    container.InjectHierarchy(*gameRoot);
    ui.Update(0);
  }
  game->PrepareGame();
  Settle();
  return *game;
}

MGSecretButtonsView& SecretViewsFixture::BuildStrip() {
  engine::Node* root = ui.CreateRoot("Home");
  root->AddComponent<engine::Canvas>()->ApplyScreen(1080, 1920);
  engine::Node* node = root->CreateChild("Secret");
  engine::Node* content = node->CreateChild("Content");
  auto* layout = content->AddComponent<engine::HorizontalLayoutGroup>();
  layout->padding.left = 28;
  layout->spacing = 20;
  strip = node->AddComponent<MGSecretButtonsView>(tweens);
  MGSecretButtonsView::Parts parts;
  parts.container = content;
  parts.contentLayoutGroup = layout;
  strip->SetParts(parts);
  const engine::TemplateData* card = templates->Find(SecretTemplates::CardTemplate, false);
  EXPECT_NE(card, nullptr);
  // Captures the template by pointer; the library owns it and stays alive with the fixture.
  strip->SetCardFactory([this, card](engine::Node& parent) -> MGSecretButtonsElement* {
    engine::TemplateBuild build(nullptr, registry);
    std::string error;
    engine::Node* n = engine::InstantiateTemplate(*card, parent, build, error);
    EXPECT_NE(n, nullptr) << error;
    return n ? n->GetComponent<MGSecretButtonsElement>() : nullptr;
  });
  // Presses are recorded in order instead of opening anything, so tests can compare the whole
  // sequence.
  strip->OpenMyGame = [this] { opened.push_back("my game"); };
  strip->OpenSymbol = [this](const engine::Sprite*) { opened.push_back("symbol"); };
  strip->SetServices(MGSecretButtonsView::Services{secret.get(), nullptr, nullptr, wm, analytics.get()});
  // A zero step lets the new nodes update and take their layout without using up time. Cards
  // appear once the test calls UpdateView.
  ui.Update(0);
  ui.Layout();
  return *strip;
}

std::shared_ptr<MGSecretManager::SymbolInfo> SecretViewsFixture::AddFriend(int gameId, engine::TimeSpan left,
                                                                          int symbol) {
  MGSecretManager::SymbolInfo record;
  record.SetId(gameId);
  record.Symbol = symbol;
  record.OwnerId = "friend_" + std::to_string(gameId);
  const engine::DateTime end = engine::DateTime::UtcNow() + engine::TimeSpan::FromHours(30);
  // Milliseconds since the Unix epoch: an end one second after it would give 1000.
  record.EndTimestamp = (end.Ticks() - engine::DateTime::UnixEpochTicks) / engine::TimeSpan::TicksPerMillisecond;
  secret->SymbolReceivedCallback(record);
  auto& list = secret->GetFriendsSymbols();
  EXPECT_FALSE(list.empty());
  if (list.empty()) return nullptr;
  // Relies on the callback putting the new entry last.
  std::shared_ptr<MGSecretManager::SymbolInfo> entry = list.back();
  // Accepted earlier: what is left of its 24 hours.
  entry->SetLocalEnd(engine::DateTime::UtcNow() + left);
  return entry;
}

void SecretViewsFixture::Frame(float dt) {
  // The clock moves first, so whatever the tweens and views read this frame is already the new
  // time.
  now.Advance(engine::TimeSpan::FromSeconds(dt));
  back.Tick();
  tweens.Update(dt, dt);
  ui.Update(dt);
  ui.Layout();
  ui.EndFrame();
  keys.EndFrame();
}

void SecretViewsFixture::Settle() {
  Frame();
  // Stops once no tween needs an immediate frame; a card timer due in 900 seconds doesn't hold it.
  // The cap of ten simulated seconds ends the loop if a tween never rests.
  for (float t = 0; t < 10 && tweens.SecondsUntilChange() <= 0; t += kDt) Frame();
}

void SecretViewsFixture::Run(float seconds, float step) {
  // The small tolerance keeps float rounding from adding a frame. Only whole steps are run: 1
  // second at 0.25 takes four frames, 0.3 takes two and so passes 0.5.
  for (float t = 0; t < seconds - 1e-4f; t += step) Frame(step);
}

void SecretViewsFixture::Tap(engine::Button* button) {
  // A failed ASSERT returns from this function alone; the calling test carries on.
  ASSERT_NE(button, nullptr);
  button->Press();
}

void SecretViewsFixture::TapCell(int id) {
  // Matches by ID, not by position in the list. OpenGame must have run, and an unknown id presses
  // nothing.
  for (const MGSecret::Cell& cell : game->GetParts().cells)
    if (cell.ID == id) Tap(cell.Button);
  Settle();
}

std::string SecretViewsFixture::Front() const {
  BaseWindow* front = wm ? wm->Front() : nullptr;
  return front ? front->GetNode().Name() : "";
}

}  // namespace secret_views_test
