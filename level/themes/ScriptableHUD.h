#pragma once
// A screen theme as the screens apply it: the full-screen background, optional top and bottom
// decorations, the preview for the theme picker and the shadow colour over blocked tiles.
// Built-in themes are records "Configs/Themes/{n}" (a small JSON file naming pictures under the
// resources folder); downloaded themes carry a background only and theme 0's shadow colour.
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/math/Color.h"
#include "remote/server/RemoteLoaderTexture.h"

struct ScriptableHUD {
  std::string name;
  Server::TexturePtr Preview;
  Server::TexturePtr Background;
  Server::TexturePtr Top;  // may be null
  Server::TexturePtr Bot;  // may be null
  engine::Color HiddenTileColor{0.11f, 0.13f, 0.30f, 0.52f};

  // Caps of every theme picture, built-in or downloaded: 4096 x 4096 pixels, 16 MiB of file.
  static constexpr int MaxSide = 4096;
  static constexpr size_t MaxFileBytes = 16u * 1024u * 1024u;
  static constexpr size_t MaxRecordBytes = 64u * 1024u;

  // The record "Configs/Themes/{index}" with its pictures decoded; none when the theme has no
  // record. A record that names a picture that is missing or does not decode is refused whole
  // (why says what), except for the preview, which only the picker needs.
  static std::shared_ptr<ScriptableHUD> LoadResource(int index, std::string* why = nullptr);
  // Whether "Configs/Themes/{index}" exists (no pictures read).
  static bool HasResource(int index);
  // The record's preview alone (the picker asks for previews of many themes).
  static Server::TexturePtr LoadResourcePreview(int index);
  // Parses a record's text; the pictures are read from `resourcesFolder`. With `previewOnly` only
  // the preview is read and the other pictures stay null.
  static std::shared_ptr<ScriptableHUD> FromRecord(const std::string& text, const std::string& name,
                                                   const std::string& resourcesFolder, std::string* why,
                                                   bool previewOnly = false);
};

using HUDPtr = std::shared_ptr<ScriptableHUD>;
