#pragma once
// The engine's own log, apart from the game's logger: the lines the engine writes about itself
// and the few the game sends there. To stderr unless a sink is set (tests record it).
#include <functional>
#include <string_view>

namespace engine {

class EngineLog {
 public:
  using Sink = std::function<void(std::string_view line)>;
  static void Write(std::string_view line);
  static void SetSink(Sink sink);
};

}  // namespace engine
