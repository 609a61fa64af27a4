/*
 * Plays a game service on the local machine. Initialize registers the object with SocialManager;
 * sign-in then succeeds within the call itself, while progress and score reports each start a
 * coroutine on _host that waits and answers later, so frames must keep running for the answers to
 * arrive. The drawn delay also decides the outcome, so a test that supplies its own random
 * function controls both.
 */
#include "social/sharing/SocialPlatformEditor.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/CompositeFormat.h"
#include "engine/prefs/PrefsStore.h"
#include "foundation/logging/DDebug.h"
#include "social/sharing/SocialManager.h"

namespace Corvanta {

SocialPlatformEditor::SocialPlatformEditor(engine::FrameLoop& loop, RandomRange random,
                                           std::function<std::string()> localUserId)
    : _random(std::move(random)), _localUserId(std::move(localUserId)), _host(loop) {
  if (!_random) {
    // The default draw captures this and uses the member generator, so it is bound to this very
    // object.
    _random = [this](double min, double max) {
      return std::uniform_real_distribution<double>(min, max)(_generator);
    };
  }
  if (!_localUserId) {
    _localUserId = [] {
      const char* user = std::getenv("USER");
      // An unset or empty USER falls back to a fixed name, so the id is not empty.
      return std::string(user && *user ? user : "local_player");
    };
  }
}

bool SocialPlatformEditor::IsRequested([[maybe_unused]] int argc, [[maybe_unused]] const char* const* argv) {
#ifdef ZENDALO_DEV_BUILD
  for (int i = 1; i < argc && argv; ++i) {
    if (argv[i] && std::string_view(argv[i]) == SimulatedFlag) return true;
  }
#endif
  return false;
}

void SocialPlatformEditor::Initialize() {
  SocialManager::Initialize(this);
}

void SocialPlatformEditor::Authenticate(Callback callback, bool) {
  DDebug::Log("[Social] Start authentication.");
  _loginSuccessful = true;
  DDebug::Log("[Social] Authentication - success!");
  // The callback runs before the player check, so inside it the force flag still has its old
  // value.
  if (callback) callback(true);
  const std::string player = _localUserId();
  if (engine::PlayerPrefs::GetString(PLAYER_ID_PREFS_KEY) != player) {
    engine::PlayerPrefs::SetString(PLAYER_ID_PREFS_KEY, player);
    _forceReportProgress = true;
  }
}

void SocialPlatformEditor::ReportProgress(const std::string& achievementID, double progress,
                                          Callback callback) {
  DDebug::LogFormat("[Social] Try ReportProgress: {0} - {1}", achievementID, progress);
  // Both messages are built now, as achievementID is only a reference and may be gone when the
  // answer comes.
  _host.Start(Answer(_random(0.01, 0.2),
                     engine::Format("[Social] ReportProgress: {0} - {1} - Success!", achievementID, progress),
                     engine::Format("[Social] ReportProgress: {0} - {1}. Error!", achievementID, progress),
                     std::move(callback)));
}

void SocialPlatformEditor::ReportScore(int64_t score, const std::string& board, Callback callback) {
  DDebug::LogFormat("[Social] Try ReportScore: {0} - {1}", board, score);
  _host.Start(
      Answer(_random(0.01, 0.2), engine::Format("[Social] ReportScore: {0} - {1} - Success!", board, score),
             engine::Format("[Social] ReportScore: {0} - {1}. Error!", board, score), std::move(callback)));
}

engine::Routine SocialPlatformEditor::Answer(double delay, std::string success, std::string error,
                                             Callback callback) {
  co_await engine::WaitSecondsRealtime(delay);
  // An even draw from 0.01 to 0.2 succeeds in about 0.14 / 0.19, or 74% of cases.
  const bool ok = delay <= 0.15;
  DDebug::Log(ok ? success : error);
  if (callback) callback(ok);
}

}  // namespace Corvanta
