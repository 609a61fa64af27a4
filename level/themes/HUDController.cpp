/*
 * Keeps one theme record for the whole application and dresses the registered screens with it. A
 * request gets a number, loads its record from a resource or through HUDLoader, and ends in
 * OnLoaded, which drops outdated answers, stores the index as last applied and redresses the
 * screens. Two indices are stored: the chosen one, written by SetView, and the last applied one,
 * which PreloadLastHUD starts from and a failed load falls back to. Screens join the shared list
 * in Start and leave it in OnDestroy.
 */
#include "level/themes/HUDController.h"

#include <algorithm>
#include <exception>

#include "engine/prefs/PrefsStore.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Node.h"
#include "engine/ui/UiSystem.h"
#include "foundation/logging/DDebug.h"
#include "level/themes/HUDLoader.h"
#include "puzzle/view/TileThemeColors.h"
#include "remote/config/RemoteConfigManager.h"

using namespace engine;

namespace {

const Color& BuiltInShadow() {
  static const Color color(0.11f, 0.13f, 0.30f, 0.52f);
  return color;
}

// Gives an invalid sprite when the picture or renderer is absent or no texture can be had, so
// callers test IsValid instead of each cause.
Sprite SpriteOf(Server::LoadedTexture* picture, Renderer* renderer) {
  if (!picture || !renderer || !picture->TextureFor(*renderer)) return {};
  return picture->WholeSprite();
}

Renderer* RendererOf(const Node& node) {
  UiSystem* system = node.System();
  if (!system || !system->Resources().sprites) return nullptr;
  return &system->Resources().sprites->GetRenderer();
}

}  // namespace

// ---- stored state ----

int HUDController::ThemeIndex() {
  return PlayerPrefs::GetInt(THEME_KEY, 0);
}

int HUDController::ThemeLastSetIndex() {
  return PlayerPrefs::GetInt(THEME_LAST_KEY, 0);
}

void HUDController::SetThemeLastSetIndex(int index) {
  // A missing key also reads as 0, so without the HasKey test a first store of 0 would look
  // unchanged and never be written.
  if (ThemeLastSetIndex() != index || !PlayerPrefs::HasKey(THEME_LAST_KEY)) PlayerPrefs::SetInt(THEME_LAST_KEY, index);
}

Color HUDController::HiddenTileColor() {
  // Looks at the cached theme 0 without loading it, so asking for a colour reads no file.
  return _hud ? _hud->HiddenTileColor : (_hudDefault ? _hudDefault->HiddenTileColor : BuiltInShadow());
}

bool HUDController::IsAutoSwitch() {
  const int value = RemoteConfigManager::GetInt(RemoteKey::background_autoswitch);
  return value > 1 || (value == 1 && PlayerPrefs::GetInt(AUTO_SWITCH_OLD_USER_KEY, 0) == 0);
}

// ---- records ----

HUDPtr HUDController::DefaultRecord() {
  // Never answers null. The result is kept until Reset, so a theme 0 that failed is neither read
  // nor logged again.
  if (!_hudDefault) {
    std::string why;
    _hudDefault = ScriptableHUD::LoadResource(0, &why);
    if (!_hudDefault) {
      // Theme 0 always ships; without the resources folder the screens keep their own colours.
      DDebug::LogError([&] { return "Theme 0 cannot be loaded: " + why; });
      // This substitute has no pictures; ApplyHUD then hides the theme images.
      _hudDefault = std::make_shared<ScriptableHUD>();
      _hudDefault->name = "Theme 0";
      _hudDefault->HiddenTileColor = BuiltInShadow();
    }
  }
  return _hudDefault;
}

// For theme 0 and resource themes `done` runs before this returns; for the others it runs when the
// loader answers. A damaged resource answers null and is not replaced by a download.
void HUDController::LoadHUD(int hudID, std::function<void(HUDPtr)> done) {
  if (hudID == 0) {
    done(DefaultRecord());
    return;
  }
  if (ScriptableHUD::HasResource(hudID)) {
    std::string why;
    HUDPtr hud = ScriptableHUD::LoadResource(hudID, &why);
    if (!hud) DDebug::LogError([&] { return "Theme " + std::to_string(hudID) + " is damaged: " + why; });
    done(std::move(hud));
    return;
  }
  HUDLoader::Instance().GetAsync(hudID, [hudID, done = std::move(done)](Server::TexturePtr picture) {
    if (!picture) {
      done(nullptr);
      return;
    }
    auto hud = std::make_shared<ScriptableHUD>();
    hud->name = "Theme " + std::to_string(hudID);
    hud->Background = std::move(picture);
    hud->HiddenTileColor = DefaultRecord()->HiddenTileColor;
    done(std::move(hud));
  });
}

// Needs a non-null record and changes shared state only; callers that want the screens redressed
// call ApplyHUD on each.
void HUDController::Show(HUDPtr hud) {
  _hud = std::move(hud);
  TileThemeColors::HiddenTileColor = _hud->HiddenTileColor;
}

// ---- requests ----

void HUDController::PreloadLastHUD() {
  if (_hud) return;
  // Called for its effect: the branches below read _hudDefault directly and need it filled.
  DefaultRecord();
  const int last = ThemeLastSetIndex();
  HUDPtr hud;
  if (last == 0) {
    hud = _hudDefault;
  } else if (ScriptableHUD::HasResource(last)) {
    hud = ScriptableHUD::LoadResource(last);
  } else if (auto picture = HUDLoader::GetLastLoadedFast(last)) {
    hud = std::make_shared<ScriptableHUD>();
    hud->name = "Theme " + std::to_string(last);
    hud->Background = std::make_shared<Server::LoadedTexture>(std::move(*picture));
    hud->HiddenTileColor = _hudDefault->HiddenTileColor;
  }
  if (hud) {
    _hudID = last;
  } else {
    // Neither a resource nor a cached picture (a cleared cache, offline): theme 0 shows, and the
    // stored choice is asked for again once the loader runs.
    DDebug::LogWarning([last] { return "Theme " + std::to_string(last) + " is not at hand; theme 0 shows"; });
    hud = _hudDefault;
    // The index must name what really shows. If 7 was not at hand and 7 were kept here,
    // SetViewNative(7) would take it for current and return without loading it.
    _hudID = 0;
  }
  Show(std::move(hud));
  _initialized = true;
}

void HUDController::UseBuiltInTheme() {
  if (_initialized) return;
  // This also turns away a download still pending for another theme: OnLoaded compares its index
  // with _hudID. The stored choice is left as it was.
  _hudID = 0;
  Show(DefaultRecord());
  _initialized = true;
  for (HUDController* screen : _hudsInScene) screen->ApplyHUD(_hud);
}

void HUDController::SetView(int hudID) {
  // A load may finish inside this call. The flag keeps OnLoaded from raising ThemeChanged then, as
  // it is raised once below, after the choice is stored.
  _inSetView = true;
  SetViewNative(hudID);
  _inSetView = false;
  // Stored even when SetViewNative returned early, so a theme chosen before the loader runs is
  // picked up by UpdateView later.
  if (ThemeIndex() != hudID || !PlayerPrefs::HasKey(THEME_KEY)) PlayerPrefs::SetInt(THEME_KEY, hudID);
  ThemeChanged();
}

void HUDController::SetViewNative(int hudID) {
  // _hudID is the theme asked for, not just the one shown, so repeating a request that is still
  // loading starts no second load.
  if (hudID < 0 || hudID == _hudID || std::find(_badIDs.begin(), _badIDs.end(), hudID) != _badIDs.end()) return;
  // A downloaded theme waits for the loader: its Initialize asks for the chosen theme again.
  if (hudID != 0 && !HUDLoader::Instance().IsInitialized() && !ScriptableHUD::HasResource(hudID)) return;
  const int previousID = _hudID;
  // Index and number must be set before LoadHUD, which may answer at once and have OnLoaded
  // compare both.
  _hudID = hudID;
  const uint64_t request = ++_request;
  // A download of the theme asked for before goes; its answer finds a newer request.
  if (_hud && previousID >= 0) HUDLoader::Instance().CancelLoadIcon(previousID);
  LoadHUD(hudID, [hudID, previousID, request](HUDPtr hud) {
    // Exceptions from dressing a screen or from a listener end here and do not unwind into the
    // loader that called back.
    try {
      OnLoaded(hudID, previousID, request, std::move(hud));
    } catch (const std::exception& e) {
      DDebug::LogError([&] { return std::string("ApplyHUD failed: ") + e.what(); });
    }
  });
}

void HUDController::OnLoaded(int hudID, int previousID, uint64_t request, HUDPtr hud) {
  // The index alone is not enough: after requests for 7, 8 and 7 again, the first answer for 7
  // matches the index but carries an older number.
  if (request != _request || _hudID != hudID) return;  // a newer request came meanwhile
  if (!hud) {
    // Listed before the fallback below, so SetViewNative refuses this index and a chain of failing
    // themes comes to an end.
    _badIDs.push_back(hudID);
    DDebug::LogWarning([hudID] { return "Theme " + std::to_string(hudID) + " cannot be loaded"; });
    if (previousID != ThemeLastSetIndex()) SetViewNative(ThemeLastSetIndex());
    return;
  }
  // Taken before Show replaces the record, for the comparison at the end.
  const Color before = HiddenTileColor();
  Show(std::move(hud));
  SetThemeLastSetIndex(hudID);
  // For theme 0 this passes -1, for which HUDLoader finds no info and does nothing.
  HUDLoader::Instance().RemoveLoadedIconCache(hudID - 1);
  // The next chapter's background is fetched into the cache in advance; nothing holds it.
  const bool nextFailed = std::find(_badIDs.begin(), _badIDs.end(), hudID + 1) != _badIDs.end();
  if (!nextFailed && !ScriptableHUD::HasResource(hudID + 1)) HUDLoader::Instance().Prefetch(hudID + 1);
  _initialized = true;
  for (HUDController* screen : _hudsInScene) screen->ApplyHUD(_hud);
  DDebug::Log([] { return "ApplyHUD: " + _hud->name; });
  // Covers loads that end outside SetView, such as a late download or one started by Start;
  // listeners hear of them only if the colour differs.
  if (!_inSetView && before != _hud->HiddenTileColor) ThemeChanged();
}

void HUDController::Reset() {
  _hudID = -1;
  _hud.reset();
  _hudDefault.reset();
  _initialized = false;
  // Counted up, not zeroed, so answers to requests made before the reset no longer match.
  ++_request;
  _badIDs.clear();
  // Ends the life of the sprites kept here; pointers to them that LoadPreview handed out must not
  // be used afterwards.
  previews.clear();
  TileThemeColors::HiddenTileColor = BuiltInShadow();
}

// ---- previews ----

void HUDController::LoadPreview(int hudID, PreviewCallback callback) {
  // Callers get the address of a sprite inside the map. Map entries do not move when others are
  // added, so it holds until the entry is erased or cleared.
  if (auto it = previews.find(hudID); it != previews.end()) {
    if (callback) callback(it->second.external ? it->second.external : &it->second.sprite);
    return;
  }
  if (_renderer && ScriptableHUD::HasResource(hudID)) {
    if (Server::TexturePtr picture = ScriptableHUD::LoadResourcePreview(hudID)) {
      // The texture is stored first so that it lives as long as the sprite made from it. If no
      // valid sprite results, the entry is erased and the preview source is tried.
      Preview& kept = previews[hudID];
      kept.texture = std::move(picture);
      kept.sprite = SpriteOf(kept.texture.get(), _renderer);
      if (kept.sprite.IsValid()) {
        if (callback) callback(&kept.sprite);
        return;
      }
      previews.erase(hudID);
    }
  }
  if (!_previewSource) {
    if (callback) callback(nullptr);
    return;
  }
  _previewSource(hudID, [hudID, callback = std::move(callback)](const Sprite* picture) {
    // Only a real picture is remembered, so a preview that failed is asked for again next time.
    // The sprite stays the source's own; just its address is kept.
    if (picture) previews[hudID].external = picture;
    if (callback) callback(picture);
  });
}

void HUDController::CancelLoad(int hudID) {
  HUDLoader::Instance().CancelLoadIcon(hudID);
  if (_previewCancel) _previewCancel(hudID);
}

// ---- the component ----

HUDController* HUDController::AddTo(Node& node) {
  auto* hud = node.AddComponent<HUDController>();
  auto image = [](Node& child) {
    auto* img = child.AddComponent<Image>();
    img->SetRaycastTarget(false);
    child.SetActive(false);
    return img;
  };
  // The closing loop moves bot, top and picture to index 0 in turn, so the last one moved lies
  // lowest: picture, top, bot, then the node's earlier children.
  Node* picture = node.CreateChild("ThemePicture");
  picture->SetAnchors({0, 0}, {1, 1});
  picture->SetSizeDelta({0, 0});
  Image* background = image(*picture);
  auto* fitter = picture->AddComponent<AspectRatioFitter>();
  fitter->SetMode(AspectRatioFitter::Mode::EnvelopeParent);
  Node* top = node.CreateChild("ThemeTop");
  top->SetAnchors({0.5f, 1}, {0.5f, 1});
  top->SetPivot({0.5f, 1});
  Node* bot = node.CreateChild("ThemeBot");
  bot->SetAnchors({0.5f, 0}, {0.5f, 0});
  bot->SetPivot({0.5f, 0});
  hud->SetBackground(background, fitter);
  hud->SetTop(image(*top));
  hud->SetBot(image(*bot));
  // Under whatever the screen's background already holds.
  for (Node* child : {bot, top, picture}) child->SetSiblingIndex(0);
  return hud;
}

void HUDController::Start() {
  // Joined before the request below, because a resource theme loads at once and OnLoaded dresses
  // only the screens in this list.
  _hudsInScene.push_back(this);
  ApplyHUD(_hud);
  SetViewNative(ThemeIndex());
}

void HUDController::OnDestroy() {
  // The list holds raw pointers; a screen left in it would be called after its destruction on the
  // next theme change.
  _hudsInScene.erase(std::remove(_hudsInScene.begin(), _hudsInScene.end(), this), _hudsInScene.end());
}

void HUDController::ApplyHUD(const HUDPtr& hud) {
  if (!hud) return;
  // Keeps the record, and with it the textures behind this screen's sprites, alive after the
  // shared _hud moves on.
  _shown = hud;
  Renderer* renderer = RendererOf(GetNode());
  if (_background) {
    _backgroundSprite = SpriteOf(hud->Background.get(), renderer);
    const bool has = _backgroundSprite.IsValid();
    // The image is given the address of a member, so the sprite has to stay in the component and
    // not in a local.
    _background->SetSprite(has ? &_backgroundSprite : nullptr);
    _background->GetNode().SetActive(has);
    // The height test prevents a division by zero. A picture of 1080 x 1920 gives 0.5625.
    if (hud->Background && hud->Background->Height() > 0 && _backgroundFitter) {
      _backgroundFitter->SetAspectRatio(static_cast<float>(hud->Background->Width()) /
                                        static_cast<float>(hud->Background->Height()));
    }
  }
  auto decoration = [renderer](Image* image, Sprite& sprite, Server::LoadedTexture* picture) {
    if (!image) return;
    // Filled through a reference to the member, for the same lifetime reason as the background
    // sprite.
    sprite = SpriteOf(picture, renderer);
    const bool has = sprite.IsValid();
    image->GetNode().SetActive(has);
    image->SetSprite(has ? &sprite : nullptr);
    if (has) image->GetNode().SetSizeDelta(sprite.Size());
  };
  decoration(_top, _topSprite, hud->Top.get());
  decoration(_bot, _botSprite, hud->Bot.get());
  TileThemeColors::HiddenTileColor = hud->HiddenTileColor;
}
