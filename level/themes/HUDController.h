#pragma once
// The screen theme: the state of the whole application in static members, and the component that
// dresses each screen that has a theme (the menu's and the level's background). A theme is a
// ScriptableHUD: built-in themes are resources "Configs/Themes/{n}", the others a downloaded
// background (HUDLoader) with theme 0's shadow colour. Only the newest request is applied; a
// theme that failed is not asked for again while the game runs.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/render/Texture.h"
#include "engine/ui/Component.h"
#include "engine/ui/Graphic.h"
#include "level/themes/ScriptableHUD.h"

namespace engine {
class AspectRatioFitter;
class Node;
class Renderer;
}  // namespace engine

class HUDController : public engine::Component {
 public:
  static constexpr const char* THEME_FOLDER = "Configs/Themes/";
  static constexpr const char* THEME_KEY = "theme_key";
  static constexpr const char* THEME_LAST_KEY = "theme_last_key";
  static constexpr const char* AUTO_SWITCH_OLD_USER_KEY = "auto_switch_themes_old_user";

  // ---- the component ----
  // Dresses a screen's background node: a full-screen picture kept at its aspect ratio
  // ("ThemePicture", covering the node) and the top and bottom decorations ("ThemeTop",
  // "ThemeBot", at the node's edges), all under the node's own children.
  static HUDController* AddTo(engine::Node& node);
  // The background picture goes on `background`, kept at the picture's aspect ratio by
  // `fitter`; the decorations on `top` and `bot` at their native sizes. Any may be absent.
  void SetBackground(engine::Image* background, engine::AspectRatioFitter* fitter = nullptr) {
    _background = background;
    _backgroundFitter = fitter;
  }
  void SetTop(engine::Image* top) { _top = top; }
  void SetBot(engine::Image* bot) { _bot = bot; }
  engine::Image* Background() const { return _background; }
  engine::Image* Top() const { return _top; }
  engine::Image* Bot() const { return _bot; }
  // The record this screen shows now.
  const ScriptableHUD* Shown() const { return _shown.get(); }

  // Joins the dressed screens, shows the current theme and asks for the chosen one.
  void Start() override;
  void OnDestroy() override;

  // ---- the application's theme ----
  // At the splash: theme 0's record, then the last applied theme from its resource or its cached
  // background, read here on the main thread; theme 0 when neither exists (the stored choice is
  // kept and asked for again once the game runs).
  static void PreloadLastHUD();
  // Applies a theme, stores it as chosen and raises ThemeChanged. The load runs on; only the
  // newest request is applied.
  static void SetView(int hudID);
  static void UpdateView() { SetView(ThemeIndex()); }
  // The start-up's last guard when no theme became ready in time: theme 0.
  static void UseBuiltInTheme();

  static bool Initialized() { return _initialized; }
  // The shadow colour over blocked tiles of the theme applied last.
  static engine::Color HiddenTileColor();
  static int ThemeIndex();
  static int ThemeLastSetIndex();
  static void SetThemeLastSetIndex(int index);
  // Raised after every SetView, and when a load that finished later changed the shadow colour.
  static inline engine::Event<> ThemeChanged;

  // A newly unlocked theme applies by itself: the remote background_autoswitch above 1, or 1
  // while the stored flag "auto_switch_themes_old_user" is not set.
  static bool IsAutoSwitch();

  // A theme's preview picture, or null: kept once loaded; from the theme's resource, else from
  // the preview source the game sets (the theme preview loader).
  using PreviewCallback = std::function<void(const engine::Sprite*)>;
  using PreviewSource = std::function<void(int index, PreviewCallback)>;
  static void LoadPreview(int hudID, PreviewCallback callback);
  static void SetPreviewSource(PreviewSource source, std::function<void(int)> cancel = {}) {
    _previewSource = std::move(source);
    _previewCancel = std::move(cancel);
  }
  // Cancels a pending download of the theme's background (and of its preview).
  static void CancelLoad(int hudID);

  // The renderer the theme pictures are made into textures on (previews; the screens use their
  // own UI's renderer).
  static void SetRenderer(engine::Renderer* renderer) { _renderer = renderer; }

  // For tests and the developer view.
  static const ScriptableHUD* Current() { return _hud.get(); }
  static int CurrentID() { return _hudID; }
  static const std::vector<int>& BadIDs() { return _badIDs; }
  static size_t ScreensDressed() { return _hudsInScene.size(); }
  // Back to the state before the splash (shutdown, before the renderer goes; tests).
  static void Reset();
  static void ResetForTests() { Reset(); }

 private:
  void ApplyHUD(const HUDPtr& hud);
  static void SetViewNative(int hudID);
  static void LoadHUD(int hudID, std::function<void(HUDPtr)> done);
  static void OnLoaded(int hudID, int previousID, uint64_t request, HUDPtr hud);
  static void Show(HUDPtr hud);
  static HUDPtr DefaultRecord();

  engine::Image* _background = nullptr;
  engine::AspectRatioFitter* _backgroundFitter = nullptr;
  engine::Image* _top = nullptr;
  engine::Image* _bot = nullptr;
  HUDPtr _shown;
  engine::Sprite _backgroundSprite, _topSprite, _botSprite;

  static inline int _hudID = -1;
  static inline HUDPtr _hud;
  static inline HUDPtr _hudDefault;
  static inline bool _initialized = false;
  static inline uint64_t _request = 0;
  static inline bool _inSetView = false;
  static inline std::vector<HUDController*> _hudsInScene;
  static inline std::vector<int> _badIDs;
  struct Preview {
    Server::TexturePtr texture;
    engine::Sprite sprite;
    const engine::Sprite* external = nullptr;
  };
  static inline std::map<int, Preview> previews;
  static inline PreviewSource _previewSource;
  static inline std::function<void(int)> _previewCancel;
  static inline engine::Renderer* _renderer = nullptr;
};
