#pragma once
// A developer tool that turns a picture into a white-on-transparent picture, an all-white
// silhouette or a grey mask and writes the result as PNG. Nothing in the game calls it; the
// texture_converter command-line tool does.
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {
class Graphic;
}

class TextureConverter {
 public:
  enum class Mode { WhiteToAlpha = 0, WhiteTexture = 1, WhiteMask = 2 };

  // The source picture; pixels row by row, as read.
  struct Picture {
    int width = 0;
    int height = 0;
    std::vector<engine::Color> pixels;
  };

  Picture origin;
  Mode mode = Mode::WhiteToAlpha;
  // Preview graphics: `b` gives the sample colour, `c` shows the result; `a` is not read.
  engine::Graphic* a = nullptr;
  engine::Graphic* b = nullptr;
  engine::Graphic* c = nullptr;
  // Where Do writes its PNG.
  std::string outputPath = "converted.png";

  // Converts the whole of `origin` by `mode` and writes the PNG; false when nothing was written.
  bool Do();
  // Preview of the white mask of `b`'s colour into `c` (without multiplying by the alpha).
  void Test();

 private:
  static engine::Color GetColorWhiteToAlpha(engine::Color color);
  static engine::Color GetColorToWhite(engine::Color color);
  static engine::Color GetWhiteMask(engine::Color color);
  static engine::Color GetWhiteMaskOpaque(engine::Color color, float& h, float& s, float& v);
  static engine::Color MultiplyColors(engine::Color s, engine::Color d);
};
