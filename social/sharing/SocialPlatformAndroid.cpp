/*
 * Turns sign-in, progress and score requests alike into one log line and an immediate false, given
 * before the call returns; Initialize registers this object with SocialManager.
 */
#include "social/sharing/SocialPlatformAndroid.h"

#include "foundation/logging/DDebug.h"
#include "social/sharing/SocialManager.h"

namespace Corvanta {
namespace {
void NotSupported(const ISocial::Callback& callback) {
  DDebug::Log("[Social] Platform not supported!");
  // A caller may pass no callback and then gets only the log line.
  if (callback) callback(false);
}
}  // namespace

void SocialPlatformAndroid::Authenticate(Callback callback, bool) {
  NotSupported(callback);
}

void SocialPlatformAndroid::ReportProgress(const std::string&, double, Callback callback) {
  NotSupported(callback);
}

void SocialPlatformAndroid::ReportScore(int64_t, const std::string&, Callback callback) {
  NotSupported(callback);
}

void SocialPlatformAndroid::Initialize() {
  SocialManager::Initialize(this);
}

}  // namespace Corvanta
