/*
 * Builds a mailto link with the app and device data support needs and hands it to the URL opener.
 * SendEmail is static and works through the instance that Initialize registered, so Initialize has
 * to come first. From there CurrentFacts gathers the values, MailBody lays them out as lines and
 * MailLink encodes the result.
 */
#include "shell/consent/Support.h"

#include <sys/utsname.h>

#include <cstdio>

#include "engine/device/DeviceProfile.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/UriExtensions.h"
#include "remote/analytics/AnalyticsController.h"
#include "social/cloud/FirebaseUserManager.h"

#ifndef ZENDALO_VERSION_NAME
// Used only when the build defines no version of its own.
#define ZENDALO_VERSION_NAME "0.0.0"
#endif
#ifndef ZENDALO_VERSION_CODE
#define ZENDALO_VERSION_CODE 0
#endif

Support::Support(Corvanta::FirebaseUserManager* users, AnalyticsController* analytics, std::string address,
                 std::function<void(const std::string&)> openUrl)
    : _firebaseUserManager(users), _analyticsController(analytics), _email(std::move(address)), _openUrl(std::move(openUrl)) {}

// Clears the registration only if it is still this object's, so destroying an older service leaves
// a later one in place.
Support::~Support() {
  if (_instance == this) _instance = nullptr;
}

void Support::Initialize() { _instance = this; }

std::string Support::GetBuildNumber() { return std::to_string(ZENDALO_VERSION_CODE); }
std::string Support::GetVersionName() { return ZENDALO_VERSION_NAME; }

// Month first and zero-padded: 5 March 2024, 14:07:09 becomes "03/05/2024 14:07:09", 19 characters
// that fit the buffer with their terminator.
std::string Support::InvariantTime(const engine::DateTime& time) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d:%02d", time.Month(), time.Day(), time.Year(),
                time.Hour(), time.Minute(), time.Second());
  return buffer;
}

std::string Support::OperatingSystem() {
  struct utsname name {};
  if (uname(&name) != 0) return "Linux";
  return std::string(name.sysname) + " " + name.release + " " + name.version;
}

std::string Support::MailBody(const Facts& f) {
  const std::string pieces[] = {
      "", "", "", "", "",  // room for the player's words above the data
      "------DO NOT DELETE------",
      "UTC Time: " + InvariantTime(f.utcNow),
      "OS: " + f.os,
      "Device Type: " + f.deviceType,
      "Device Model: " + f.deviceModel,
      "Device ID: " + f.deviceId,
      "App Version: " + f.appVersion + "(" + f.buildNumber + ")",
      "Session id: " + f.sessionId,
      "-------------------------",
  };
  std::string body;
  for (size_t i = 0; i < std::size(pieces); ++i) {
    body += pieces[i];
    // Separators go between pieces only: 14 pieces get 13, and the five empty ones leave five line
    // breaks above the marker line.
    if (i + 1 < std::size(pieces)) body += f.lineSeparator;
  }
  return body;
}

// Subject and body are encoded because a raw "&" or line break in a value would cut the link's
// query short.
std::string Support::MailLink(const std::string& address, const Facts& facts) {
  return "mailto:" + address + "?subject=" + UriExtensions::PercentEncode(facts.productName) +
         "&body=" + UriExtensions::PercentEncode(MailBody(facts));
}

// A fact whose source is absent keeps its default from Facts, so the mail can be written without a
// user manager, an analytics controller or a session id.
Support::Facts Support::CurrentFacts() const {
  Facts f;
  f.productName = "Zendalo";
  f.utcNow = engine::DateTime::UtcNow();
  f.os = OperatingSystem();
  f.deviceModel = engine::DeviceProfile::Current().Model;
  if (_firebaseUserManager) f.deviceId = _firebaseUserManager->FirebaseUserId();
  f.appVersion = GetVersionName();
  f.buildNumber = GetBuildNumber();
  if (_analyticsController && _analyticsController->SessionID()) f.sessionId = *_analyticsController->SessionID();
  return f;
}

void Support::SendEmail() {
  if (!_instance) {
    DDebug::LogWarning("[Support] no support service");
    return;
  }
  const std::string link = MailLink(_instance->_email, _instance->CurrentFacts());
  if (_instance->_openUrl) _instance->_openUrl(link);
}
