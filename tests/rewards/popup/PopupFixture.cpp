/*
 * Sets up a real window manager with a wallet, chests and game-state fakes, and lets popup tests
 * move time by hand. The constructor registers templates and fills the container before the
 * manager is built. Tests then open a window, advance with Frame, Run or Settle, and read the
 * views or the recorded currency additions.
 */
#include "tests/rewards/popup/PopupFixture.h"

#include "foundation/localization/LocalizationTemplates.h"
#include "rewards/templates/RewardTemplates.h"
#include "shell/templates/WindowTemplates.h"
#include "shop/connectivity/NoConnectionWindow.h"

namespace popup_test {

PopupFixture::PopupFixture() {
  WindowsManager::ResetInited();
  ShellTemplates::RegisterWindows(registry, tweens);
  Localization::RegisterTemplateComponents(registry);
  RewardTemplates::Register(registry, tweens);
  NoConnectionWindow::RegisterTemplateComponent(registry, tweens);
  container.Bind(wallet);
  container.Bind<IChestGrants>(chests);
  container.Bind(config);
  container.Bind(screen);
  container.Bind<IDropChestWindows>(drops);
  container.Bind<IMiniGamesState>(miniGames);
  drops.log = &log;
  subs += wallet.OnCurrencyAdded.Subscribe([this](CurrencyType t, int n) { added.emplace_back(t, n); });
  templates = std::make_unique<engine::TemplateLibrary>(ZENDALO_RESOURCES_DIR);
  layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
  WindowsManager::Deps deps{tweens,    screen,   back,    signals,           banner,        container,
                            *templates, registry, nullptr, *layer.mainCanvas, *layer.shadow, [] { return false; }};
  wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
  container.Bind(*wm);
  // An update of zero length lets new components run once without moving time.
  ui.Update(0);
}

PopupFixture::~PopupFixture() {
  // Tweens are stopped before the members they may act on are destroyed.
  tweens.KillAll();
  WindowsManager::ResetInited();
}

void PopupFixture::Frame(float dt) {
  back.Tick();
  tweens.Update(dt, dt);
  ui.Update(dt);
  ui.Layout();
  ui.EndFrame();
  // Key state is closed last, so that back.Tick still sees this frame's presses.
  keys.EndFrame();
}

void PopupFixture::Run(float seconds) {
  // The small margin keeps float rounding from adding an extra frame.
  for (float t = 0; t < seconds - 1e-4f; t += kDt) Frame();
}

void PopupFixture::Settle() {
  Frame();
  for (float t = 0; t < 30 && tweens.IsAnimating(); t += kDt) Frame();
}

RewardWindow* PopupFixture::Open() {
  return wm->OpenWindow<RewardWindow>();
}

void PopupFixture::Tap(engine::Button* button) {
  if (!button) return;
  // A finger reaches a button only while its bar's group lets rays through.
  const engine::CanvasGroup* group = engine::CanvasGroup::Nearest(&button->GetNode());
  // A blocked tap is dropped silently, so a test has to check the effect.
  if (group && !group->EffectiveBlocksRaycasts()) return;
  button->Press();
}

engine::Button* PopupFixture::ContinueOf(ARewardView& view) const {
  return view.Buttons() ? view.Buttons()->GetParts().continueButton : nullptr;
}

std::string PopupFixture::RegularCount() const {
  RewardWindow* w = Front();
  // An empty string covers both no reward window in front and one without a regular view.
  if (!w || !w->GetParts().regular) return "";
  return w->GetParts().regular->GetParts().rewardCountText->Text();
}

}  // namespace popup_test
