#pragma once
// A window manager over a window layer of its own, with test windows built from templates written
// into a folder of the test: each window fades in and out (0.3 s) and writes its hooks into a log
// it gets from the container. The banner's switch, the touch pause signals and the lock are
// recorded; frames are stepped by hand.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/KeyState.h"
#include "engine/core/SignalBus.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"
#include "foundation/device/lifecycle/ApplicationSignals.h"
#include "rewards/collections/CollectionManager.h"
#include "shell/screen/BackButton.h"
#include "shell/screen/Screen.h"
#include "shell/templates/WindowTemplates.h"
#include "shell/windows/WindowLayer.h"
#include "shell/windows/WindowsManager.h"
#include "tests/support/TempFolder.h"

namespace windows_test {

struct HookLog {
  std::vector<std::string> lines;
};

// A fading window that logs "<key>:<hook>".
class TestWindow : public BaseWindowAnimatedAlpha {
 public:
  using BaseWindowAnimatedAlpha::BaseWindowAnimatedAlpha;
  void Inject(const Windows::DiContainer& container) override {
    BaseWindow::Inject(container);
    _log = container.Resolve<HookLog>();
  }
  void OnStartShow() override { Log("startShow"); }
  void OnShowed() override { Log("showed"); }
  void OnStartHide() override { Log("startHide"); }
  void OnHided() override { Log("hided"); }
  void OnBack() override {
    Log("back");
    BaseWindowAnimatedAlpha::OnBack();
  }

 private:
  void Log(const char* hook) {
    if (_log) _log->lines.push_back(WindowKey() + ":" + hook);
  }
  HookLog* _log = nullptr;
};

struct RecordingBanner final : Ads::IBannerSwitch {
  std::vector<bool> hidden;  // every SetWindowsHidden
  void SetBannerActive(bool) override {}
  void SetWindowsHidden(bool value) override { hidden.push_back(value); }
  // What the ad policy holds now (true before any call).
  bool Now() const { return hidden.empty() || hidden.back(); }
};

struct WindowSpec {
  std::string name;
  bool fullBackground = false;
  bool useShadow = true;
  bool bannerEnabled = true;
  bool backButtonEnabled = true;
};

inline nlohmann::json WindowTemplate(const WindowSpec& w, const std::string& label = "") {
  nlohmann::json root = {{"name", w.name},
                         {"stretch", true},
                         {"components",
                          {{{"type", "Canvas"}, {"overrideSorting", true}},
                           {{"type", "CanvasGroup"}},
                           {{"type", "TestWindow"},
                            {"fullBackground", w.fullBackground},
                            {"useShadow", w.useShadow},
                            {"bannerEnabled", w.bannerEnabled},
                            {"backButtonEnabled", w.backButtonEnabled}}}}};
  if (!label.empty())
    root["children"] = {{{"name", "Label"}, {"components", {{{"type", "Label"}, {"text", label}}}}}};
  return root;
}

class WindowsFixture : public ::testing::Test {
 public:
  static constexpr float kDt = 1 / 60.0f;

  // P1, P2: popups; F1: full background that hides the banner; F2: full background without a
  // shadow; N1: a popup without a shadow that hides the banner; K1: ignores the back key.
  static std::vector<WindowSpec> Specs() {
    return {{"P1"},
            {"P2"},
            {"F1", true, true, false},
            {"F2", true, false, true},
            {"N1", false, false, false},
            {"K1", false, true, true, false},
            {"RewardWindow"}};
  }

  WindowsFixture() : folder("windows") {
    WindowManagerReset();
    for (const WindowSpec& w : Specs()) Write("Windows/Phone/" + w.name + ".json", WindowTemplate(w));
    ShellTemplates::RegisterWindow<TestWindow>(
        registry, "TestWindow", tweens,
        [](TestWindow& w, engine::Node& n, const nlohmann::json& j, engine::TemplateBuild& b,
           std::string& e) { return ShellTemplates::ReadFadeFields(w, n, j, b, e); });
    container.Bind(hooks);
    subs += signals.Subscribe<Signals::TouchManagerPause>([this] { signalsSeen.push_back("pause"); });
    subs += signals.Subscribe<Signals::TouchManagerUnpause>([this] { signalsSeen.push_back("unpause"); });
  }
  ~WindowsFixture() override {
    tweens.KillAll();
    WindowManagerReset();
  }
  static void WindowManagerReset() { WindowsManager::ResetInited(); }

  void Write(const std::string& relative, const nlohmann::json& content) {
    const std::filesystem::path path = folder.path / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << content.dump();
  }

  // The manager; sceneLoaded, when given, is the load notice it listens to.
  WindowsManager& Make(bool tablet = false, engine::Event<int>* sceneLoaded = nullptr,
                       Collections::CollectionManager* collections = nullptr) {
    templates = std::make_unique<engine::TemplateLibrary>(folder.path.string());
    layer = BuildWindowLayer(*ui.CreateRoot("Windows"), nullptr, 1080, 1920);
    WindowsManager::Deps deps{
        tweens,      screen,   back,       signals,           banner,        container,
        *templates,  registry, nullptr,    *layer.mainCanvas, *layer.shadow, [tablet] { return tablet; },
        sceneLoaded, nullptr,  collections};
    wm = layer.root->AddComponent<WindowsManager>(std::move(deps));
    ui.Update(0);  // starts: the back key reaches it
    return *wm;
  }

  void Frame(float dt = kDt) {
    back.Tick();
    tweens.Update(dt, dt);
    ui.Update(dt);
    ui.EndFrame();
    keys.EndFrame();
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += kDt) Frame();
  }
  // Until every show, close or replacement has played out.
  void Settle() {
    Frame();
    for (float t = 0; t < 30 && tweens.IsAnimating(); t += kDt) Frame();
  }

  TestWindow* Get(const std::string& name) { return dynamic_cast<TestWindow*>(wm->GetWindow(name)); }
  TestWindow* Open(const std::string& name) {
    TestWindow* w = Get(name);
    wm->ShowWindow(w, false);
    return w;
  }
  std::vector<std::string> Stack() const {
    std::vector<std::string> keysInStack;
    for (size_t i = 0; i < wm->Depth(); ++i) keysInStack.push_back(wm->At(i)->WindowKey());
    return keysInStack;
  }
  int Pauses() const { return static_cast<int>(std::count(signalsSeen.begin(), signalsSeen.end(), "pause")); }
  int Unpauses() const {
    return static_cast<int>(std::count(signalsSeen.begin(), signalsSeen.end(), "unpause"));
  }

  test_support::TempFolder folder;
  engine::UiSystem ui;
  engine::TweenManager tweens;
  engine::SignalBus signals;
  engine::KeyState keys;
  BackButton back{keys};
  GlobalSettings::Screen screen{back};
  RecordingBanner banner;
  HookLog hooks;
  Windows::DiContainer container;
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  std::unique_ptr<engine::TemplateLibrary> templates;
  WindowLayer layer;
  WindowsManager* wm = nullptr;
  std::vector<std::string> signalsSeen;
  engine::SubscriptionBag subs;
};

}  // namespace windows_test
