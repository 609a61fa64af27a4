#include "level/themes/HUDController.h"

#include <algorithm>

#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "remote/config/RemoteConfigManager.h"

using namespace engine;

const HUDController::Look& HUDController::BuiltInLook() {
  static const Look look{"Theme 0", Color(0x7F / 255.0f, 0xA8 / 255.0f, 0xF0 / 255.0f, 1),
                         Color(0.1f, 0.12f, 0.3f, 0.45f)};
  return look;
}

int HUDController::ThemeIndex() {
  return PlayerPrefs::GetInt(THEME_KEY, 0);
}

void HUDController::Start() {
  _hudsInScene.push_back(this);
  ApplyHUD(_hud);
}

void HUDController::OnDestroy() {
  _hudsInScene.erase(std::remove(_hudsInScene.begin(), _hudsInScene.end(), this), _hudsInScene.end());
}

void HUDController::ApplyHUD(const Look* look) {
  if (!look || !_background) return;
  _background->SetColor(look->background);
}

void HUDController::SetView(int hudID) {
  // Only the built-in look exists: every theme shows it.
  _hud = &BuiltInLook();
  for (HUDController* screen : _hudsInScene) screen->ApplyHUD(_hud);
  DDebug::Log([] { return "ApplyHUD: " + BuiltInLook().name; });
  if (ThemeIndex() != hudID) PlayerPrefs::SetInt(THEME_KEY, hudID);
  ThemeChanged();
}

void HUDController::PreloadLastHUD() {
  // Every stored theme index shows the built-in look until downloaded themes exist.
  _hud = &BuiltInLook();
}

void HUDController::UpdateView() {
  SetView(ThemeIndex());
}

bool HUDController::IsAutoSwitch() {
  const int value = RemoteConfigManager::GetInt(RemoteKey::background_autoswitch);
  return value > 1 || (value == 1 && PlayerPrefs::GetInt(AUTO_SWITCH_OLD_USER_KEY, 0) == 0);
}

void HUDController::LoadPreview(int index, PreviewCallback callback) {
  if (!_previewSource) {
    if (callback) callback(nullptr);
    return;
  }
  _previewSource(index, std::move(callback));
}
