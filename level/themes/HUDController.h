#pragma once
// The screen theme: what dresses the menu's and the level's backgrounds. Every screen that has a
// theme carries this component on its background; UpdateView applies the chosen theme to all of
// them. So far the game has its built-in look only (theme 0: the blue sky), which every theme
// index shows; downloaded themes, their pictures and the theme picker join later.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"

class HUDController : public engine::Component {
 public:
  static constexpr const char* THEME_KEY = "theme_key";
  static constexpr const char* THEME_LAST_KEY = "theme_last_key";

  struct Look {
    std::string name;
    engine::Color background;
    engine::Color hiddenTileColor;
  };
  static const Look& BuiltInLook();

  void SetBackground(engine::Image* background) { _background = background; }
  engine::Image* Background() const { return _background; }

  // Joins the dressed screens and shows the current theme.
  void Start() override;
  void OnDestroy() override;

  // The chosen theme, applied to every dressed screen; ThemeChanged follows.
  static void UpdateView();
  // At the splash: the last applied theme is ready before any screen shows it (so far the
  // built-in look, which every theme index shows). Initialized() holds from then on.
  static void PreloadLastHUD();
  // The start-up's fallback when no theme became ready in time.
  static void UseBuiltInTheme() { _hud = &BuiltInLook(); }
  // Tests: no theme ready.
  static void ResetForTests() { _hud = nullptr; }
  static void SetView(int hudID);
  static int ThemeIndex();
  static bool Initialized() { return _hud != nullptr; }
  static engine::Color HiddenTileColor() {
    return _hud ? _hud->hiddenTileColor : BuiltInLook().hiddenTileColor;
  }
  static size_t ScreensDressed() { return _hudsInScene.size(); }
  static inline engine::Event<> ThemeChanged;

  static constexpr const char* AUTO_SWITCH_OLD_USER_KEY = "auto_switch_themes_old_user";
  // A newly unlocked theme applies by itself: the remote background_autoswitch above 1, or 1
  // while the stored flag "auto_switch_themes_old_user" is not set.
  static bool IsAutoSwitch();

  // A theme's preview picture, or null. Kept once loaded; otherwise asked of the preview source
  // the game sets (the theme preview loader); without one the answer is null at once.
  using PreviewCallback = std::function<void(const engine::Sprite*)>;
  using PreviewSource = std::function<void(int index, PreviewCallback)>;
  static void LoadPreview(int index, PreviewCallback callback);
  static void SetPreviewSource(PreviewSource source) { _previewSource = std::move(source); }

 private:
  void ApplyHUD(const Look* look);
  engine::Image* _background = nullptr;
  static inline const Look* _hud = nullptr;
  static inline std::vector<HUDController*> _hudsInScene;
  static inline PreviewSource _previewSource;
};
