/*
 * Builds the addresses of shareable pages and sends them through one shared path to the dialog and
 * back to the caller. Every public share call ends in ShareLink, and its result, or the lack of a
 * dialog, goes through ShareCallback, which reports first and then runs one of the two actions.
 * The dialog, hosts and report live in one process-wide state, read anew at each step, so a
 * Configure between opening the dialog and its answer changes where that answer is reported.
 */
#include "social/sharing/FacebookShareManager.h"

#include <stdexcept>

#include "foundation/logging/DDebug.h"
#include "foundation/utilities/UriExtensions.h"
#include "remote/analytics/AnalyticsController.h"

namespace Corvanta {
namespace {

// The hosts start from default-constructed settings, so links can be built before Configure has
// run; until then a share fails for want of a dialog.
struct ShareState {
  sdk::IShareLinkDialog* dialog = nullptr;
  std::string shareHost = CloudSettings().ShareHost();
  std::string cardsShareHost = CloudSettings().CardsShareHost();
  FacebookShareManager::Report report;
};

ShareState& State() {
  // Built on first use, so the settings are not read during static initialization.
  static ShareState state;
  return state;
}

}  // namespace

const char* ToString(FbShareType type) {
  switch (type) {
    case FbShareType::block:
      return "block";
    case FbShareType::collection:
      return "collection";
    case FbShareType::card:
      return "card";
    case FbShareType::achievement:
      return "achievement";
    case FbShareType::custom_link:
      return "custom_link";
  }
  // Reached only by a number cast to the enum that matches no case, such as 5.
  throw std::out_of_range("type is invalid, check FbShareType");
}

const char* ToString(FbShareResultType type) {
  switch (type) {
    case FbShareResultType::success:
      return "success";
    case FbShareResultType::cancel:
      return "cancel";
    case FbShareResultType::fail:
      return "fail";
  }
  throw std::out_of_range("type is invalid, check FbShareResultType");
}

void FacebookShareManager::Configure(sdk::IShareLinkDialog* dialog, const CloudSettings& settings,
                                     Report report) {
  ShareState& s = State();
  s.dialog = dialog;
  s.shareHost = settings.ShareHost();
  s.cardsShareHost = settings.CardsShareHost();
  s.report = std::move(report);
}

void FacebookShareManager::Reset() {
  // Puts back the default hosts and drops the dialog and report. The dialog is not owned, so this
  // or another Configure must come before its destruction.
  State() = ShareState{};
}

std::string FacebookShareManager::BLOCK_LINK() {
  return State().shareHost + "/share/prize";
}

std::string FacebookShareManager::ACHIEVEMENT_LINK(std::string_view achievementKey, int level) {
  // Key "a b" at level 3 gives the path "/share/achievement/a%20b/lvl3".
  return State().shareHost + "/share/achievement/" + UriExtensions::PercentEncode(achievementKey) + "/lvl" +
         std::to_string(level);
}

std::string FacebookShareManager::COLLECTION_LINK(std::string_view collectionKey) {
  return State().cardsShareHost + "/share/collection/" + UriExtensions::PercentEncode(collectionKey);
}

std::string FacebookShareManager::CARD_LINK(std::string_view cardKey) {
  return State().cardsShareHost + "/share/card/" + UriExtensions::PercentEncode(cardKey);
}

void FacebookShareManager::Share(const std::string& url, Action onSuccess, Action onError) {
  ShareLink(url, FbShareType::custom_link, std::move(onSuccess), std::move(onError));
}

void FacebookShareManager::ShareBlock(Action onSuccess, Action onError) {
  ShareLink(BLOCK_LINK(), FbShareType::block, std::move(onSuccess), std::move(onError));
}

void FacebookShareManager::ShareAchievement(std::string_view achievementKey, int level, Action onSuccess,
                                            Action onError) {
  ShareLink(ACHIEVEMENT_LINK(achievementKey, level), FbShareType::achievement, std::move(onSuccess),
            std::move(onError));
}

void FacebookShareManager::Share(const Collections::CollectionInfo& info, Action onSuccess, Action onError) {
  ShareLink(COLLECTION_LINK(info.Key), FbShareType::collection, std::move(onSuccess), std::move(onError));
}

void FacebookShareManager::Share(const Collections::CardInfo& info, Action onSuccess, Action onError) {
  ShareLink(CARD_LINK(info.Key), FbShareType::card, std::move(onSuccess), std::move(onError));
}

// The result handler keeps its own copies of the address, type and actions, because the dialog may
// answer after this call has returned and the caller's url is gone.
void FacebookShareManager::ShareLink(const std::string& url, FbShareType type, Action onSuccess,
                                     Action onError) {
  sdk::IShareLinkDialog* dialog = State().dialog;
  if (!dialog) {
    // Fails through the common handler, so the outcome is still reported; onError runs before
    // ShareLink returns.
    ShareCallback(url, sdk::ShareLinkResult{"no share dialog", false, {}}, onSuccess, onError, type);
    return;
  }
  // The address is the content link; no title, description or picture.
  dialog->ShareLink(
      sdk::ShareLinkContent{url, {}, {}, {}},
      [url, type, onSuccess = std::move(onSuccess), onError = std::move(onError)](
          const sdk::ShareLinkResult& result) { ShareCallback(url, result, onSuccess, onError, type); });
}

void FacebookShareManager::ShareCallback(const std::string&, const sdk::ShareLinkResult& result,
                                         const Action& onSuccess, const Action& onError, FbShareType type) {
  const Report& report = State().report;
  const auto send = [&](FbShareResultType outcome, const std::string& error) {
    // A configured report replaces analytics. With neither present the outcome goes unreported,
    // but the caller's action still runs.
    if (report) {
      report(type, outcome, error);
    } else if (auto* analytics = AnalyticsController::Instance()) {
      analytics->Sharing(ToString(type), ToString(outcome), error);
    }
  };
  if (!result.error.empty() || result.cancelled) {
    // Cancel wins over an error: a cancelled result with the text "x" is reported as cancel, with
    // "x" still passed along.
    send(result.cancelled ? FbShareResultType::cancel : FbShareResultType::fail, result.error);
    if (onError) onError();
    return;
  }
  send(FbShareResultType::success, {});
  if (onSuccess) onSuccess();
}

}  // namespace Corvanta
