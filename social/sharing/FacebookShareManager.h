#pragma once
// Shares a web page of the game through the social network's share-link dialog: the prize page,
// an achievement level page, a collection page or a card page (or any address). Each outcome
// goes to analytics ("app_sharing") and to the caller's success or error action, on the main
// thread. The pages' keys are percent-encoded into their path.
#include <functional>
#include <string>
#include <string_view>

#include "rewards/collections/CollectionManager.h"
#include "sdk/social/ShareLinkDialog.h"
#include "social/cloud/CloudSettings.h"
#include "social/sharing/FbShareType.h"

namespace Corvanta {

class FacebookShareManager {
 public:
  using Action = std::function<void()>;
  // Where the outcome is reported; by default AnalyticsController::Sharing.
  using Report = std::function<void(FbShareType, FbShareResultType, const std::string& error)>;

  // The dialog (not owned; null: every share fails), the share hosts, the report.
  static void Configure(sdk::IShareLinkDialog* dialog, const CloudSettings& settings, Report report = {});
  static void Reset();

  // first host + "/share/prize"; first host + "/share/achievement/{key}/lvl{level}"; second host +
  // "/share/collection/{key}" and "/share/card/{key}".
  static std::string BLOCK_LINK();
  static std::string ACHIEVEMENT_LINK(std::string_view achievementKey, int level);
  static std::string COLLECTION_LINK(std::string_view collectionKey);
  static std::string CARD_LINK(std::string_view cardKey);

  static void Share(const std::string& url, Action onSuccess, Action onError);
  static void ShareBlock(Action onSuccess, Action onError = {});
  // An achievement record: its Key and its level for that chapter (GetLevelForChapter).
  template <typename Achievement>
  static void Share(const Achievement& info, int chapterNumber, Action onSuccess, Action onError) {
    ShareAchievement(info.Key, info.GetLevelForChapter(chapterNumber), std::move(onSuccess),
                     std::move(onError));
  }
  static void Share(const Collections::CollectionInfo& info, Action onSuccess, Action onError);
  static void Share(const Collections::CardInfo& info, Action onSuccess, Action onError);
  static void ShareAchievement(std::string_view achievementKey, int level, Action onSuccess, Action onError);

  // The common result handler: an error text or a cancel reports cancel or fail and runs onError;
  // otherwise success and onSuccess.
  static void ShareCallback(const std::string& uri, const sdk::ShareLinkResult& result,
                            const Action& onSuccess, const Action& onError, FbShareType type);

 private:
  static void ShareLink(const std::string& url, FbShareType type, Action onSuccess, Action onError);
};

}  // namespace Corvanta
