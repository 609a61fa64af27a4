#pragma once
// Renders a camera into a texture of its own, in a queued frame-driven routine: captures run one
// after another, each over three frames (the render frame and two waits). CameraScreenshot is the
// component that captures its own camera at 512 by 512.
#include <SDL2/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

class CoroutineCaller;

enum class TextureFormat { RGB24, RGBA32 };

// Pixels read back from a capture, rows top to bottom.
class Texture2D {
 public:
  Texture2D(int width, int height, TextureFormat format);
  int Width() const { return _width; }
  int Height() const { return _height; }
  TextureFormat Format() const { return _format; }
  int BytesPerPixel() const { return _format == TextureFormat::RGB24 ? 3 : 4; }
  std::vector<uint8_t>& Data() { return _data; }
  const std::vector<uint8_t>& Data() const { return _data; }
  // Opaque for RGB24.
  engine::Color32 GetPixel(int x, int y) const;
  bool SaveToPng(const std::string& path) const;

 private:
  int _width;
  int _height;
  TextureFormat _format;
  std::vector<uint8_t> _data;
};

// What a capture renders: a drawing function over the renderer's current target, with the
// enabled flag and optional own target texture of an engine camera.
class CaptureCamera {
 public:
  using DrawFunction = std::function<void(engine::Renderer& renderer, int width, int height)>;
  explicit CaptureCamera(DrawFunction draw, engine::Color32 background = {0, 0, 0, 255});
  ~CaptureCamera();

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled) { _enabled = enabled; }
  // A render target (SDL_TEXTUREACCESS_TARGET) the camera draws into; null for none.
  engine::Texture* TargetTexture() const { return _targetTexture; }
  void SetTargetTexture(engine::Texture* texture) { _targetTexture = texture; }

  // Clears the renderer's current target to the background and draws the scene once.
  void Render(engine::Renderer& renderer, int width, int height);
  int RenderCount() const { return _renders; }
  // Ends with the camera: a queued capture of a camera that is gone ends with no texture.
  engine::LifetimeHandle Alive() const { return _lifetime.Handle(); }

  // The scene's main camera: the first camera made that is still alive.
  static CaptureCamera* Main();

 private:
  DrawFunction _draw;
  engine::Color32 _background;
  bool _enabled = true;
  engine::Texture* _targetTexture = nullptr;
  int _renders = 0;
  engine::Lifetime _lifetime;
};

struct CaptureSize {
  int Width = 0;
  int Height = 0;
};

class ScreenCaptureManager {
 public:
  using EndCallback = std::function<void(std::unique_ptr<Texture2D> texture)>;
  using Action = std::function<void()>;

  ScreenCaptureManager(engine::RoutineHost& coroutineManager, engine::Renderer& renderer);
  ~ScreenCaptureManager();
  ScreenCaptureManager(const ScreenCaptureManager&) = delete;
  ScreenCaptureManager& operator=(const ScreenCaptureManager&) = delete;

  // Container start step: the capture queue, started automatically.
  void Initialize();

  // Queues one capture. camera null: the main camera. The texture (null when there is no camera
  // or the renderer refused) belongs to the receiver.
  void MakeScreen(CaptureCamera* camera, CaptureSize size, EndCallback endCallback,
                  TextureFormat textureFormat = TextureFormat::RGB24, Action beforeRender = {},
                  Action afterRender = {});

  static constexpr int MaxSide = 8192;

 private:
  struct Request {
    CaptureCamera* camera;
    engine::LifetimeHandle cameraAlive;
    CaptureSize size;
    EndCallback endCallback;
    TextureFormat textureFormat;
    Action beforeRender;
    Action afterRender;
  };
  static engine::Routine Capture(ScreenCaptureManager* self, engine::LifetimeHandle alive, Request request);
  std::unique_ptr<Texture2D> ReadBack(engine::Texture& target, CaptureSize size, TextureFormat format);

  engine::RoutineHost& _coroutineManager;
  engine::Renderer& _renderer;
  std::unique_ptr<CoroutineCaller> _caller;
  engine::Lifetime _lifetime;
};

// Captures its own camera at 512 by 512, 24-bit RGB, with its canvas shown only for the render.
class CameraScreenshot {
 public:
  static constexpr CaptureSize SIZE{512, 512};
  static constexpr TextureFormat TEXTURE_FORMAT = TextureFormat::RGB24;

  CameraScreenshot(ScreenCaptureManager& screenCaptureManager, CaptureCamera& camera,
                   std::function<void(bool active)> setCanvasActive);
  ~CameraScreenshot();

  // endCallback sees the texture; with autoDel it is destroyed right after, otherwise this
  // component keeps it (LastScreen) until the next capture or its own end.
  void MakeScreen(std::function<void(const Texture2D* texture)> endCallback, bool autoDel);
  const Texture2D* LastScreen() const { return _lastScreen.get(); }

 private:
  ScreenCaptureManager& _screenCaptureManager;
  CaptureCamera& _camera;
  std::function<void(bool)> _setCanvasActive;
  std::unique_ptr<Texture2D> _lastScreen;
  engine::Lifetime _lifetime;
};
