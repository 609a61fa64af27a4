#pragma once
// Where the tween layer reports misuse and bad data. The engine sits below the game's logging, so
// the composition root points this at its logger; until then warnings go to stderr in developer
// builds and nowhere in shipped ones.
#include <functional>
#include <string_view>

namespace engine {

using TweenWarningSink = std::function<void(std::string_view message)>;

// Replaces the sink (an empty function restores the default). Main thread only.
void SetTweenWarningSink(TweenWarningSink sink);
void TweenWarning(std::string_view message);

}  // namespace engine
