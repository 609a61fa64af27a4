/*
 * Renders a camera into an SDL target texture and reads the pixels back into a Texture2D. A
 * request goes from MakeScreen into the CoroutineCaller queue; Capture then renders, waits two
 * frames, calls ReadBack and hands the result to the callback. Cameras register themselves in one
 * shared list, whose front is the main camera. Lifetime handles are tested after the waits, since
 * the manager or the camera may have ended meanwhile. Initialize must come before MakeScreen, or
 * the callback gets null at once.
 */
#include "foundation/device/capture/ScreenCapture.h"

#include <algorithm>
#include <vector>

#include "engine/render/PngFile.h"
#include "foundation/logging/DDebug.h"
#include "foundation/threading/CoroutineCaller.h"

namespace {
// A function-local static, so the list exists by the time the first camera registers, wherever
// that camera is made. Main relies on its order, oldest first.
std::vector<CaptureCamera*>& Cameras() {
  static std::vector<CaptureCamera*> cameras;
  return cameras;
}

// Puts a render target in place and restores the one before, however the scope ends.
class ScopedTarget {
 public:
  // The previous target is read in the initialiser list, before the body switches to the new one.
  ScopedTarget(SDL_Renderer* renderer, SDL_Texture* target)
      : _renderer(renderer), _previous(SDL_GetRenderTarget(renderer)) {
    _ok = SDL_SetRenderTarget(renderer, target) == 0;
  }
  // SDL reports the default target as null, so restoring a null pointer is valid.
  ~ScopedTarget() { SDL_SetRenderTarget(_renderer, _previous); }
  bool Ok() const { return _ok; }

 private:
  SDL_Renderer* _renderer;
  SDL_Texture* _previous;
  bool _ok = false;
};
}  // namespace

// --- Texture2D ---

Texture2D::Texture2D(int width, int height, TextureFormat format)
    : _width(width),
      _height(height),
      _format(format),
      _data(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(BytesPerPixel()),
            0) {}

// Coordinates outside the picture give transparent black. In a 512 wide RGB24 texture, pixel (2,
// 1) starts at byte (1 * 512 + 2) * 3 = 1542.
engine::Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 0};
  const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(_width) + static_cast<size_t>(x)) *
                    static_cast<size_t>(BytesPerPixel());
  // RGB24 has no fourth byte: reading one would take the next pixel's red, or run past the buffer
  // at the last pixel.
  return {_data[at], _data[at + 1], _data[at + 2],
          _format == TextureFormat::RGB24 ? uint8_t{255} : _data[at + 3]};
}

bool Texture2D::SaveToPng(const std::string& path) const {
  engine::RgbaImage image;
  image.width = _width;
  image.height = _height;
  image.pixels.reserve(static_cast<size_t>(_width) * static_cast<size_t>(_height));
  for (int y = 0; y < _height; ++y) {
    for (int x = 0; x < _width; ++x) image.pixels.push_back(GetPixel(x, y));
  }
  return engine::WritePng(path, image);
}

// --- CaptureCamera ---

CaptureCamera::CaptureCamera(DrawFunction draw, engine::Color32 background)
    : _draw(std::move(draw)), _background(background) {
  Cameras().push_back(this);
}

CaptureCamera::~CaptureCamera() {
  // Keeps Main from returning a dead camera; if this one was the front, the next oldest takes
  // over.
  std::erase(Cameras(), this);
}

CaptureCamera* CaptureCamera::Main() {
  return Cameras().empty() ? nullptr : Cameras().front();
}

void CaptureCamera::Render(engine::Renderer& renderer, int width, int height) {
  ++_renders;
  renderer.Clear(_background);
  if (_draw) _draw(renderer, width, height);
}

// --- ScreenCaptureManager ---

ScreenCaptureManager::ScreenCaptureManager(engine::RoutineHost& coroutineManager, engine::Renderer& renderer)
    : _coroutineManager(coroutineManager), _renderer(renderer) {}

// Ends the handles held by captures, so one that resumes after its waits stops before using the
// manager again.
ScreenCaptureManager::~ScreenCaptureManager() {
  _lifetime.End();
}

void ScreenCaptureManager::Initialize() {
  _caller = std::make_unique<CoroutineCaller>(_coroutineManager, true);
}

void ScreenCaptureManager::MakeScreen(CaptureCamera* camera, CaptureSize size, EndCallback endCallback,
                                      TextureFormat textureFormat, Action beforeRender, Action afterRender) {
  // The handle is taken now because the raw pointer may dangle by the time the request's turn
  // comes. A null camera is resolved to Main only when the capture runs.
  Request request{camera,
                  camera ? camera->Alive() : engine::LifetimeHandle{},
                  size,
                  std::move(endCallback),
                  textureFormat,
                  std::move(beforeRender),
                  std::move(afterRender)};
  if (!_caller) {
    // Before the start step there is no queue to wait in: nothing can be captured yet.
    DDebug::LogWarning("[Capture] MakeScreen before Initialize");
    if (request.endCallback) request.endCallback(nullptr);
    return;
  }
  _caller->Append(Capture(this, _lifetime.Handle(), std::move(request)));
}

// The request is taken by value so that it lives in the coroutine's frame across the waits.
engine::Routine ScreenCaptureManager::Capture(ScreenCaptureManager* self, engine::LifetimeHandle alive,
                                              Request request) {
  auto finish = [&](std::unique_ptr<Texture2D> texture) {
    if (request.endCallback) request.endCallback(std::move(texture));
  };
  CaptureCamera* camera = request.camera ? request.camera : CaptureCamera::Main();
  if (request.camera && !request.cameraAlive.IsAlive()) camera = nullptr;
  if (!camera) {
    finish(nullptr);
    co_return;
  }
  SDL_Renderer* native = self->_renderer.Native();
  const bool wasDisabled = !camera->Enabled();
  camera->SetEnabled(true);

  engine::Texture* ownTarget = camera->TargetTexture();
  std::unique_ptr<engine::Texture> temporary;
  // Applies only to a camera without its own target: a width of 0 becomes 1, and 10000 becomes
  // 8192.
  CaptureSize size{std::clamp(request.size.Width, 1, MaxSide), std::clamp(request.size.Height, 1, MaxSide)};
  if (!ownTarget) {
    SDL_Texture* texture = SDL_CreateTexture(native, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                             size.Width, size.Height);
    if (texture) temporary = std::make_unique<engine::Texture>(texture, size.Width, size.Height);
    // If the texture could not be created this sets null, so nothing is rendered and the callback
    // gets null after the waits.
    camera->SetTargetTexture(temporary.get());
  }
  engine::Texture* target = camera->TargetTexture();
  const engine::LifetimeHandle cameraAlive = camera->Alive();
  if (target) {
    // The scope closes before the first wait, so the frames in between are not drawn into the
    // capture texture.
    ScopedTarget scope(native, target->Native());
    if (request.beforeRender) request.beforeRender();
    // Only the render depends on the switch; beforeRender and afterRender run as a pair either
    // way, so a canvas shown by one is hidden by the other.
    if (scope.Ok()) camera->Render(self->_renderer, target->Width(), target->Height());
    if (request.afterRender) request.afterRender();
  }
  // The coroutine's frame owns the temporary texture; the camera must not keep a pointer to it
  // while the routine waits.
  camera->SetTargetTexture(nullptr);

  co_await engine::NextFrame();
  co_await engine::NextFrame();
  if (!alive.IsAlive()) co_return;  // the manager (and maybe its renderer) is gone
  if (!cameraAlive.IsAlive()) {
    finish(nullptr);
    co_return;
  }

  // An own target is read whole and the requested size is ignored: asking for 512 by 512 from a
  // 1024 by 768 target gives 1024 by 768.
  if (ownTarget) size = CaptureSize{ownTarget->Width(), ownTarget->Height()};
  std::unique_ptr<Texture2D> result = target ? self->ReadBack(*target, size, request.textureFormat) : nullptr;

  camera->SetTargetTexture(ownTarget);  // its own target back; the temporary one is released
  temporary.reset();
  if (wasDisabled) camera->SetEnabled(false);
  // Comes last, so the callback finds the camera's target and enabled flag already restored.
  finish(std::move(result));
}

std::unique_ptr<Texture2D> ScreenCaptureManager::ReadBack(engine::Texture& target, CaptureSize size,
                                                          TextureFormat format) {
  auto texture = std::make_unique<Texture2D>(size.Width, size.Height, format);
  ScopedTarget scope(_renderer.Native(), target.Native());
  if (!scope.Ok()) return nullptr;
  const SDL_Rect rect{0, 0, size.Width, size.Height};
  // SDL names packed formats from the highest bits down, so ABGR8888 lies in memory as R, G, B, A
  // on a little-endian machine, the order GetPixel reads.
  const Uint32 pixelFormat =
      format == TextureFormat::RGB24 ? SDL_PIXELFORMAT_RGB24 : SDL_PIXELFORMAT_ABGR8888;
  // Rows are packed without padding, as in Texture2D: 512 RGB24 pixels make a pitch of 1536 bytes.
  if (SDL_RenderReadPixels(_renderer.Native(), &rect, pixelFormat, texture->Data().data(),
                           size.Width * texture->BytesPerPixel()) != 0) {
    DDebug::LogWarning([] { return std::string("[Capture] reading pixels failed: ") + SDL_GetError(); });
    return nullptr;
  }
  return texture;
}

// --- CameraScreenshot ---

CameraScreenshot::CameraScreenshot(ScreenCaptureManager& screenCaptureManager, CaptureCamera& camera,
                                   std::function<void(bool active)> setCanvasActive)
    : _screenCaptureManager(screenCaptureManager),
      _camera(camera),
      _setCanvasActive(std::move(setCanvasActive)) {}

CameraScreenshot::~CameraScreenshot() {
  _lifetime.End();
}

void CameraScreenshot::MakeScreen(std::function<void(const Texture2D* texture)> endCallback, bool autoDel) {
  engine::LifetimeHandle alive = _lifetime.Handle();
  // The render may come after this component has ended, so the handle is tested before any member
  // is touched.
  auto canvas = [this, alive](bool active) {
    if (alive.IsAlive() && _setCanvasActive) _setCanvasActive(active);
  };
  _screenCaptureManager.MakeScreen(
      &_camera, SIZE,
      [this, alive, endCallback = std::move(endCallback), autoDel](std::unique_ptr<Texture2D> texture) {
        // The callback borrows the texture before it is moved away. The handle is tested
        // afterwards, as the callback may itself end this component. Without autoDel a failed
        // capture stores its null too, replacing the earlier screen.
        if (endCallback) endCallback(texture.get());
        if (!autoDel && alive.IsAlive()) _lastScreen = std::move(texture);
      },
      TEXTURE_FORMAT, [canvas] { canvas(true); }, [canvas] { canvas(false); });
}
