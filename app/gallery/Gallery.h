#pragma once
// The toolkit gallery: one screen that shows every widget of the UI layer, under a phone, a tablet
// or a notched phone. Reviewers look at the toolkit through it (zendalo --gallery
// --profile=phone|tablet|notch) and the screenshot tests probe it on the software renderer.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/render/Fonts.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Template.h"
#include "engine/ui/UiSystem.h"

class ShopConfig;

namespace gallery {

struct ShellKitParts;
class RewardGallery;

// A small stand-in for the device profile: screen size, density and the safe-area strips.
struct GalleryProfile {
  std::string name;
  int width = 1080;
  int height = 1920;
  float density = 3;
  int safeTop = 72;    // status bar or notch, pixels
  int safeBottom = 0;  // gesture bar, pixels
  bool tablet = false;
  bool notch = false;
};

// "phone", "tablet" or "notch"; false for any other name.
bool ProfileByName(std::string_view name, GalleryProfile& out);

// The scene with everything it needs to draw, on a renderer it is given.
class GalleryScene {
 public:
  GalleryScene(engine::Renderer& renderer, const GalleryProfile& profile, const std::string& resourcesDir);
  ~GalleryScene();

  engine::UiSystem& Ui() { return *_ui; }
  engine::TweenManager& Tweens() { return _tweens; }
  // The shell's effects, tabs, badge and list on the page.
  ShellKitParts& Kit() { return *_kit; }
  engine::EventSystem& Events() { return *_events; }
  engine::SpriteLibrary& Sprites() { return *_sprites; }
  engine::EmojiAtlas& Atlas() { return _atlas; }
  const GalleryProfile& Profile() const { return _profile; }
  // Template or binding errors met while building (empty when all went well).
  const std::string& Errors() const { return _errors; }

  // Opens the message window made from its template.
  void ShowWindow(bool show);
  // Shows one of the level's confirmation windows that the game itself opens nowhere
  // ("BackToMenuWindow" or "ReplayWindow"), from its template; false for another name.
  bool ShowLevelWindow(const std::string& name);
  // Opens the reward popup with the sample of one view kind ("regular", "list", "block", "theme");
  // false for another name or when the popup could not be built (see Errors).
  bool ShowReward(const std::string& kind);
  RewardGallery& Rewards() { return *_rewards; }
  // Scrolls the page: 1 shows the top, 0 the bottom (lays out first).
  void ScrollPage(float normalized);
  // One frame: update, tweens, layout, draw.
  void Frame(float deltaTime);
  // Frames of 1/60 s without drawing, so that the effects are caught moving.
  void Advance(float seconds);
  void Draw();

  // Nodes the screenshot tests probe.
  engine::Node* Find(const std::string& name) const;

 private:
  void Build();
  engine::Node* Card(engine::Node& parent, const char* title, float height);
  void BuildHud(engine::Node& root);
  void BuildButtons(engine::Node& parent);
  void BuildToggles(engine::Node& parent);
  void BuildTiles(engine::Node& parent);
  void BuildProgress(engine::Node& parent);
  void BuildText(engine::Node& parent);
  void BuildList(engine::Node& parent);
  void BuildEffects(engine::Node& parent);
  void BuildTabs(engine::Node& parent);
  void BuildBadgeAndList(engine::Node& parent);
  void BuildChestStars(engine::Node& parent);
  void BuildRewardPopup(engine::Node& parent);
  engine::Button* SmallButton(engine::Node& parent, const char* name, const char* text, float x, float y,
                              float width, const char* colour);
  engine::Node* MakeTile(engine::Node& parent, char32_t picture, bool blocked, float x, float y, float size);

  engine::Renderer& _renderer;
  GalleryProfile _profile;
  std::string _resources;
  engine::FontLibrary _fonts;
  std::unique_ptr<engine::SpriteLibrary> _sprites;
  engine::EmojiAtlas _atlas;
  engine::TweenManager _tweens;
  std::unique_ptr<engine::UiSystem> _ui;
  std::unique_ptr<engine::EventSystem> _events;
  engine::ComponentRegistry _registry;
  engine::TemplateLibrary _templates;
  engine::Node* _root = nullptr;
  engine::Node* _window = nullptr;
  std::string _errors;
  std::string _rowError;
  engine::SubscriptionBag _subscriptions;
  std::unique_ptr<ShellKitParts> _kit;
  std::unique_ptr<RewardGallery> _rewards;
  std::unique_ptr<ShopConfig> _shopConfig;  // the reward icons of the windows shown alone
};

// Draws the gallery with the software renderer and writes a PNG, `at` seconds after it opened (the
// effects move); false on failure.
bool WriteScreenshot(const GalleryProfile& profile, const std::string& path, bool withWindow,
                     const std::string& resourcesDir, std::string* error = nullptr, float scroll = 1,
                     float at = 0, const std::string& levelWindow = "", const std::string& reward = "");

// The --gallery mode of the game binary: a window (or, with --screenshot=<file>, a PNG).
int RunGallery(int argc, char** argv);

}  // namespace gallery
