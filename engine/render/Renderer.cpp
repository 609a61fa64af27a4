/*
 * Draws through an SDL renderer, or, while signing, hashes the same calls instead of carrying them
 * out. A frame starts at Clear, which also moves on the record of sizes asked for. On a software
 * renderer DrawRect first tries a cached copy: ScaledCopy supplies the picture at its target size,
 * TintedCopy a twin with the tint already applied, and when neither can serve, SDL stretches and
 * modulates during the draw. Blend and modulation settings live on the textures, which many draws
 * share, so draws set the modulation they need each time.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/PngFile.h"

namespace engine {

SurfacePtr CreateRgbaSurface(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    // Starts fully transparent, so whatever the caller leaves unpainted stays invisible.
    SDL_FillRect(s, nullptr, 0);
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
  }
  return SurfacePtr(s);
}

std::unique_ptr<Renderer> Renderer::Wrap(SDL_Renderer* renderer, int width, int height) {
  if (!renderer) return nullptr;
  std::unique_ptr<Renderer> out(new Renderer());
  out->_renderer = renderer;
  // The destructor then leaves the renderer alone, and RefreshSize keeps the size given here.
  out->_owned = false;
  out->_width = width;
  out->_height = height;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) {
    out->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    out->_name = info.name ? info.name : "";
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  return out;
}

Renderer::~Renderer() {
  // The renderer goes before the surface it draws into.
  if (_renderer && _owned) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

std::unique_ptr<Renderer> Renderer::CreateSoftware(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    // No Renderer object owns the surface yet, so it has to be freed by hand here.
    SDL_FreeSurface(surface);
    return nullptr;
  }
  std::unique_ptr<Renderer> out(new Renderer());
  out->_renderer = r;
  out->_surface = surface;
  out->_width = width;
  out->_height = height;
  out->_software = true;
  out->_name = "software";
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  return out;
}

std::unique_ptr<Renderer> Renderer::CreateForWindow(SDL_Window* window, bool preferAccelerated) {
  if (!window) return nullptr;
  SDL_Renderer* r = nullptr;
  if (preferAccelerated)
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!r) return nullptr;
  std::unique_ptr<Renderer> out(new Renderer());
  out->_renderer = r;
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) {
    out->_software = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    out->_name = info.name ? info.name : "";
  }
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  out->RefreshSize();
  return out;
}

void Renderer::RefreshSize() {
  // A memory surface keeps its size for life, and a wrapped renderer keeps the logical size it was
  // given; only a window's own renderer is asked.
  if (_surface || !_owned) return;
  SDL_GetRendererOutputSize(_renderer, &_width, &_height);
}

void Renderer::BeginSignature() {
  _signing = true;
  _signature = 1469598103934665603ull;  // FNV-1a offset basis
}

uint64_t Renderer::EndSignature() {
  _signing = false;
  return _signature;
}

// Goes on from the current signature, one byte at a time, so the order of calls counts as well as
// their contents.
void Renderer::Fold(const void* data, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(data);
  uint64_t h = _signature;
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  _signature = h;
}

namespace {

// What each signed call folds first, so that different calls with equal numbers differ.
enum class SignedCall : uint8_t { Clear = 1, Rect, Triangles, Fill, Clip, NoClip };

}  // namespace

void Renderer::Clear(Color32 c) {
  // Returns before the asked lists move. If a signing pass rotated them too, the pass ahead of
  // each drawn frame would push out the previous frame's requests, and ScaledCopy would never see
  // a size asked for twice.
  if (_signing) {
    const SignedCall call = SignedCall::Clear;
    Fold(&call, sizeof call);
    Fold(&c, sizeof c);
    return;
  }
  // A frame begins: what the last one asked for becomes the earlier frame's.
  _askedBefore.swap(_askedNow);
  _askedNow.clear();
  // A clip left over from the last frame would otherwise limit this one.
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  SDL_RenderClear(_renderer);
  _drawCalls = 0;
}

void Renderer::Present() {
  SDL_RenderPresent(_renderer);
}

std::unique_ptr<Texture> Renderer::CreateTexture(SDL_Surface* surface) const {
  if (!surface) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, surface);
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  auto texture = std::make_unique<Texture>(t, surface->w, surface->h);
  // Software only: the ARGB pixels are kept as the source for ScaledCopy, and the scan finds out
  // whether DrawRect may turn blending off.
  if (_software) {
    SurfacePtr pixels(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
    if (pixels) {
      bool opaque = true;
      for (int y = 0; y < pixels->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels->pixels) +
                                                            y * pixels->pitch);
        // Alpha is the top byte in ARGB8888. One pixel below 255 settles the question, and both
        // loops stop.
        for (int x = 0; x < pixels->w; ++x)
          if ((row[x] >> 24) != 0xFF) {
            opaque = false;
            break;
          }
      }
      texture->SetOpaque(opaque);
    }
    texture->KeepPixels(std::move(pixels));
  }
  return texture;
}

// Returns null until a size has been asked for in two frames running. Say a picture is stretched
// to 300 x 150: in frame 1 the key goes into _askedNow and the caller stretches it itself; the
// next Clear moves the key to _askedBefore; frame 2 finds it there and makes the copy; later
// frames get that copy from _scaled. Pictures without kept pixels and targets over 4096 on a side
// are not cached.
Renderer::ScaledEntry* Renderer::ScaledCopy(const Texture& texture, const SDL_Rect& source, int width, int height) {
  SDL_Surface* pixels = texture.Pixels();
  if (!pixels || width <= 0 || height <= 0 || width > 4096 || height > 4096) return nullptr;
  const ScaledKey key{texture.Id(), source.x, source.y, source.w, source.h, width, height};
  auto it = _scaled.find(key);
  if (it != _scaled.end()) return &it->second;
  if (std::find(_askedBefore.begin(), _askedBefore.end(), key) == _askedBefore.end()) {
    // A picture drawn several times in one frame is listed once, which keeps these linear searches
    // short.
    if (std::find(_askedNow.begin(), _askedNow.end(), key) == _askedNow.end()) _askedNow.push_back(key);
    return nullptr;
  }
  // Bounded: animated sizes would otherwise pile up copies (each with room for a tinted twin).
  const size_t bytes = static_cast<size_t>(width) * height * 4 * 3;
  // The whole cache is emptied, not just its oldest entries. Each copy counts three times 4 bytes
  // a pixel (surface, texture, tinted twin), so the largest, 4096 x 4096, takes 201,326,592 of the
  // 268,435,456 bytes and still fits once the cache is empty.
  if (_scaled.size() >= 2048 || _scaledBytes + bytes > (256u << 20)) {
    _scaled.clear();
    _scaledBytes = 0;
  }
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return nullptr;
  SDL_Rect src = source;
  // The stretch needs both surfaces in the same 32-bit format, which is why CreateTexture keeps
  // its pixels as ARGB8888.
  if (SDL_SoftStretchLinear(pixels, &src, out.get(), nullptr) != 0) return nullptr;
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, out.get());
  if (!t) return nullptr;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  ScaledEntry entry;
  entry.texture = std::make_unique<Texture>(t, width, height);
  entry.pixels = std::move(out);
  _scaledBytes += bytes;
  // Map entries do not move when others are added, so the pointer holds until a later ScaledCopy
  // empties the cache. DrawRect uses it at once and must not store it.
  return &_scaled.emplace(key, std::move(entry)).first->second;
}

const Texture* Renderer::TintedCopy(ScaledEntry& entry, Color32 tint) {
  const uint32_t key = (static_cast<uint32_t>(tint.a) << 24) | (static_cast<uint32_t>(tint.r) << 16) |
                       (static_cast<uint32_t>(tint.g) << 8) | tint.b;
  // Opaque white changes nothing, so the plain copy serves.
  if (key == 0xFFFFFFFFu) return nullptr;
  if (entry.tinted && entry.tintedKey == key) return entry.tinted.get();
  // A tint's first request is only remembered; the second bakes it, replacing any earlier twin.
  // The initial lastAsked of 0 matches no real request, since DrawRect drops tints with zero
  // alpha.
  const bool steady = entry.lastAsked == key;
  entry.lastAsked = key;
  if (!steady || !entry.pixels) return nullptr;
  SDL_Surface* from = entry.pixels.get();
  SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(0, from->w, from->h, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!out) return nullptr;
  // The blitter's own modulation: each channel times the tint's, over 255.
  const uint32_t ta = tint.a, tr = tint.r, tg = tint.g, tb = tint.b;
  for (int y = 0; y < from->h; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(from->pixels) + y * from->pitch);
    auto* o = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < from->w; ++x) {
      const uint32_t p = in[x];
      // Integer division rounds down: a channel of 200 under a tint of 128 gives 25600 / 255 =
      // 100. No result exceeds 255, so none spills into its neighbour.
      o[x] = (((p >> 24) * ta / 255) << 24) | ((((p >> 16) & 0xFF) * tr / 255) << 16) |
             ((((p >> 8) & 0xFF) * tg / 255) << 8) | ((p & 0xFF) * tb / 255);
    }
  }
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, out.get());
  if (!t) return nullptr;
  entry.tinted = std::make_unique<Texture>(t, from->w, from->h);
  entry.tintedKey = key;
  return entry.tinted.get();
}

void Renderer::DrawRect(const Texture* texture, const SDL_Rect* source, const SDL_FRect& target,
                        Color32 tint) {
  // Tested before signing, so a rectangle that would not show leaves the signature unchanged.
  if (tint.a == 0 || target.w <= 0 || target.h <= 0) return;
  // An untextured rectangle passes on to FillRect, which folds it as a fill.
  if (_signing && texture) {
    const SignedCall call = SignedCall::Rect;
    const uint64_t id = texture->Id();
    // Stands in for a null source, so that drawing the whole texture signs differently from
    // drawing a part of it.
    const SDL_Rect whole{-1, -1, -1, -1};
    Fold(&call, sizeof call);
    Fold(&id, sizeof id);
    Fold(source ? source : &whole, sizeof(SDL_Rect));
    Fold(&target, sizeof target);
    Fold(&tint, sizeof tint);
    return;
  }
  if (!_signing) ++_drawCalls;
  if (!texture) {
    FillRect(target, tint);
    return;
  }
  if (_software && source) {
    const int tw = static_cast<int>(std::lround(target.w)), th = static_cast<int>(std::lround(target.h));
    // Cached copies are placed on whole pixels, so they serve only targets within 0.001 of one: x
    // = 10.0004 qualifies, while 10.5 would visibly shift and takes the float path below.
    if ((tw != source->w || th != source->h) && std::fabs(target.x - std::round(target.x)) < 1e-3f &&
        std::fabs(target.y - std::round(target.y)) < 1e-3f) {
      if (ScaledEntry* scaled = ScaledCopy(*texture, *source, tw, th)) {
        const Texture* tinted = TintedCopy(*scaled, tint);
        SDL_Texture* st = tinted ? tinted->Native() : scaled->texture->Native();
        // Without transparency in picture or tint, blending would give the same pixels at a higher
        // cost.
        SDL_SetTextureBlendMode(
            st, texture->Opaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // The twin already holds the tint; modulating it again would apply the tint twice.
        const Color32 mod = tinted ? Color32{255, 255, 255, 255} : tint;
        SDL_SetTextureColorMod(st, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(st, mod.a);
        const SDL_Rect dst{static_cast<int>(std::lround(target.x)), static_cast<int>(std::lround(target.y)),
                           tw, th};
        SDL_RenderCopy(_renderer, st, nullptr, &dst);
        return;
      }
    }
  }
  SDL_Texture* t = texture->Native();
  if (_software)
    SDL_SetTextureBlendMode(t, texture->Opaque() && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
  SDL_SetTextureAlphaMod(t, tint.a);
  SDL_RenderCopyF(_renderer, t, source, &target);
}

void Renderer::DrawQuad(const Texture* texture, const Vector2 corners[4], const Vector2 uv[4], Color32 tint) {
  if (tint.a == 0) return;
  SDL_Vertex v[4];
  const SDL_Color c{tint.r, tint.g, tint.b, tint.a};
  for (int i = 0; i < 4; ++i) {
    v[i].position = SDL_FPoint{corners[i].x, corners[i].y};
    v[i].color = c;
    v[i].tex_coord = SDL_FPoint{uv[i].x, uv[i].y};
  }
  // Two triangles sharing the diagonal from top-left to bottom-right.
  static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
  DrawTriangles(texture, v, 4, kIndices, 6);
}

void Renderer::DrawTriangles(const Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) {
  if (_signing) {
    const SignedCall call = SignedCall::Triangles;
    const uint64_t id = texture ? texture->Id() : 0;
    Fold(&call, sizeof call);
    Fold(&id, sizeof id);
    // Vertices are folded by content, not by address, so an array rebuilt with the same values
    // signs the same.
    if (vertexCount > 0) Fold(vertices, sizeof(SDL_Vertex) * static_cast<size_t>(vertexCount));
    if (indices && indexCount > 0) Fold(indices, sizeof(int) * static_cast<size_t>(indexCount));
    Fold(&indexCount, sizeof indexCount);
    return;
  }
  ++_drawCalls;
  SDL_Texture* t = texture ? texture->Native() : nullptr;
  if (t) {
    // Clears what an earlier DrawRect left on the texture, so the vertex colours alone tint it.
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
  }
  SDL_RenderGeometry(_renderer, t, vertices, vertexCount, indices, indexCount);
}

void Renderer::FillRect(const SDL_FRect& target, Color32 c) {
  if (_signing) {
    const SignedCall call = SignedCall::Fill;
    Fold(&call, sizeof call);
    Fold(&target, sizeof target);
    Fold(&c, sizeof c);
    return;
  }
  // The alpha takes effect through the blend mode set when the renderer was created.
  SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, c.a);
  SDL_RenderFillRectF(_renderer, &target);
}

void Renderer::SetClip(const SDL_Rect* clip) {
  if (_signing) {
    const SignedCall call = clip ? SignedCall::Clip : SignedCall::NoClip;
    Fold(&call, sizeof call);
    if (clip) Fold(clip, sizeof *clip);
    return;
  }
  SDL_RenderSetClipRect(_renderer, clip);
}

bool Renderer::ReadPixels(std::vector<Color32>& out) const {
  out.resize(static_cast<size_t>(_width) * _height);
  return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), _width * 4) == 0;
}

Color32 Renderer::ReadPixel(int x, int y) const {
  Color32 c{0, 0, 0, 0};
  // Outside the output the answer is transparent black.
  if (x < 0 || y < 0 || x >= _width || y >= _height) return c;
  SDL_Rect r{x, y, 1, 1};
  SDL_RenderReadPixels(_renderer, &r, SDL_PIXELFORMAT_RGBA32, &c, 4);
  return c;
}

bool Renderer::SaveScreenshot(const std::string& path) const {
  RgbaImage image;
  image.width = _width;
  image.height = _height;
  if (!ReadPixels(image.pixels)) return false;
  return WritePng(path, image);
}

}  // namespace engine
