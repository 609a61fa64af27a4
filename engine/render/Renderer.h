#pragma once
// The one drawing surface of the game over SDL_Renderer. The window uses the accelerated renderer
// where there is one; tests and screenshots use the software renderer on a memory surface, which
// needs no display. Coordinates are screen pixels, y down.
#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture.h"

namespace engine {

class Renderer {
 public:
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // A software renderer drawing into a width x height memory surface. Null when SDL refuses.
  static std::unique_ptr<Renderer> CreateSoftware(int width, int height);
  // A renderer for a window: accelerated when available (and wanted), software otherwise.
  static std::unique_ptr<Renderer> CreateForWindow(SDL_Window* window, bool preferAccelerated = true);

  // Draws through a renderer someone else owns (the window backend's), at a logical size.
  static std::unique_ptr<Renderer> Wrap(SDL_Renderer* renderer, int width, int height);

  int Width() const { return _width; }
  int Height() const { return _height; }
  bool IsSoftware() const { return _software; }
  const std::string& Name() const { return _name; }
  SDL_Renderer* Native() const { return _renderer; }
  // The memory surface of a software renderer; null for a window.
  SDL_Surface* Surface() const { return _surface; }
  // Re-reads the output size (after a window resize).
  void RefreshSize();

  void Clear(Color32 color);
  void Present();

  std::unique_ptr<Texture> CreateTexture(SDL_Surface* surface) const;

  // One textured (or, with a null texture, flat) axis-aligned rectangle.
  void DrawRect(const Texture* texture, const SDL_Rect* source, const SDL_FRect& target, Color32 tint);
  // A textured quad with any orientation: corners in the order top-left, top-right, bottom-right,
  // bottom-left; uv the matching texture coordinates 0..1.
  void DrawQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uv[4], Color32 tint);
  // Raw triangles (radial fills, soft shapes).
  void DrawTriangles(const Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount);
  void FillRect(const SDL_FRect& target, Color32 color);

  // Limits drawing to a rectangle; null clears the limit.
  void SetClip(const SDL_Rect* clip);

  // Pixels of the current output as RGBA bytes, rows top to bottom. Empty on failure.
  bool ReadPixels(std::vector<Color32>& out) const;
  Color32 ReadPixel(int x, int y) const;
  // Writes the current output as a PNG file (atomically).
  bool SaveScreenshot(const std::string& path) const;

  // Drawing calls since the last Clear (for benchmarks and the gallery's overlay).
  int DrawCalls() const { return _drawCalls; }

  // Signing: between these two calls the drawing calls put nothing on the output; each only folds
  // what it would draw (texture by id, rectangles, vertices, tints, clips, clears) into a 64-bit
  // signature. Two passes with equal signatures draw the same pixels, so a window that shows the
  // first need not draw the second.
  void BeginSignature();
  uint64_t EndSignature();
  bool IsSigning() const { return _signing; }

 private:
  Renderer() = default;
  // Software renderers scale with a slow per-call stretch; scaled copies are made once instead.
  struct ScaledEntry;
  ScaledEntry* ScaledCopy(const Texture& texture, const SDL_Rect& source, int width, int height);
  // The scaled copy with the tint baked into its pixels, so the blit needs no per-pixel
  // modulation (the software blitter's slowest path, tens of milliseconds for a full-screen
  // picture). Made once a tint is asked for twice in a row, so a fade keeps modulating instead
  // of making a copy a frame. Null: draw the plain copy with the tint.
  const Texture* TintedCopy(ScaledEntry& entry, Color32 tint);
  struct ScaledKey {
    uint64_t id;
    int x, y, w, h, tw, th;
    bool operator==(const ScaledKey&) const = default;
  };
  struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const {
      size_t h = std::hash<uint64_t>()(k.id);
      for (int v : {k.x, k.y, k.w, k.h, k.tw, k.th}) h = h * 1000003u ^ std::hash<int>()(v);
      return h;
    }
  };
  struct ScaledEntry {
    std::unique_ptr<Texture> texture;
    SurfacePtr pixels;  // the scaled pixels, untinted
    std::unique_ptr<Texture> tinted;
    uint32_t tintedKey = 0;
    uint32_t lastAsked = 0;
  };
  std::unordered_map<ScaledKey, ScaledEntry, ScaledKeyHash> _scaled;
  // Sizes asked for without a copy, in the last frame and in this one: a copy is made only for a
  // size asked twice in a row, so a picture whose size animates is stretched as it is drawn
  // instead of copied anew every frame.
  std::vector<ScaledKey> _askedBefore, _askedNow;
  size_t _scaledBytes = 0;
  SDL_Renderer* _renderer = nullptr;
  SDL_Surface* _surface = nullptr;  // owned, software only
  int _width = 0;
  int _height = 0;
  bool _software = false;
  bool _owned = true;
  std::string _name;
  int _drawCalls = 0;
  bool _signing = false;
  uint64_t _signature = 0;
  void Fold(const void* data, size_t bytes);
};

}  // namespace engine
