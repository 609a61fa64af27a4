#pragma once
// The support e-mail: a mail link to the support address whose body carries what support needs
// (time, system, device, the backend user, version and build, the analytics session), handed to
// the system's mail program. Subject and body are percent-encoded but for the unreserved
// characters, so an "&", "#" or "?" in a product name, model or system text stays in its part.
#include <functional>
#include <string>

#include "engine/core/DateTime.h"

namespace Corvanta {
class FirebaseUserManager;
}
class AnalyticsController;

class Support {
 public:
  struct Facts {
    std::string productName;
    engine::DateTime utcNow;
    std::string os;
    std::string deviceType = "Handheld";
    std::string deviceModel;
    std::string deviceId;
    std::string appVersion;
    std::string buildNumber;
    std::string sessionId;
    std::string lineSeparator = "\n";
  };

  Support(Corvanta::FirebaseUserManager* users, AnalyticsController* analytics, std::string address,
          std::function<void(const std::string&)> openUrl);
  ~Support();
  void Initialize();

  static void SendEmail();
  // The version code of this build (from the build settings), as decimal text.
  static std::string GetBuildNumber();
  static std::string GetVersionName();

  static std::string MailBody(const Facts& facts);
  static std::string MailLink(const std::string& address, const Facts& facts);
  // The system's description: "Linux <release> <version>" on the desktop.
  static std::string OperatingSystem();
  // "MM/dd/yyyy HH:mm:ss".
  static std::string InvariantTime(const engine::DateTime& time);
  Facts CurrentFacts() const;

 private:
  static inline Support* _instance = nullptr;
  Corvanta::FirebaseUserManager* _firebaseUserManager;
  AnalyticsController* _analyticsController;
  std::string _email;
  std::function<void(const std::string&)> _openUrl;
};
