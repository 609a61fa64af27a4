#pragma once
// The one door through which the game reports analytics events. It owns the four provider
// adapters, counts the player's sessions and gives each an id that every event carries, holds
// back the events logged before the first session and sends them once it starts, splits long
// texts, starts a new session when the application comes back after more than 60 s away, and
// turns ad impressions into revenue events with stored running sums.
//
// Main thread only, except LogAnr and ImpressionTracked, which hand themselves to the main thread.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "engine/core/FrameClock.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "engine/core/SignalBus.h"
#include "foundation/types/CurrencyType.h"
#include "remote/analytics/AnalyticsProviders.h"
#include "remote/analytics/AnalyticsTools.h"
#include "remote/analytics/IAnalytics.h"
#include "remote/config/RemoteConfigHost.h"
#include "sdk/analytics/AnalyticsServices.h"

// The outside services behind the adapters; none is owned. A missing one gets no adapter.
struct AnalyticsServices {
  sdk::ISocialAppEvents* social = nullptr;
  sdk::IBackendAnalytics* backend = nullptr;
  sdk::IAttributionService* attribution = nullptr;
  sdk::IEngineAnalytics* engine = nullptr;
  // The only events the engine's analytics forwards (none of the catalogue's in the game).
  std::set<std::string, std::less<>> engineAvailableEvents;
};

// What the controller asks of services in other subsystems. Unset hooks answer false / 0.
struct AnalyticsHooks {
  std::function<bool()> hideApplicationByAds;  // a full-screen ad of ours hid the app
  std::function<bool(std::string_view placement)> isPlacementInterActive;
  std::function<void(int session)> checkGdprAlreadyAccepted;  // the consent window's start check
  std::function<int()> themeIndex;                            // the stored screen theme index
  std::function<void()> openThemesApply;                      // default: RemoteConfigManager::OpenThemesApply
};

// One impression as the mediation SDK reports it; any field may be missing.
struct ImpressionRecord {
  std::optional<std::string> adUnitId, adUnitName, adUnitFormat, id, currency;
  std::optional<double> publisherRevenue;
  std::optional<std::string> adGroupId, adGroupName, adGroupType;
  std::optional<int> adGroupPriority;
  std::optional<std::string> country, precision, networkName, networkPlacementId, jsonRepresentation;
};

class AnalyticsController final : public IRemoteConfigAnalytics {
 public:
  static constexpr const char* SESSION_ID_KEY = "session_id_key";
  static constexpr size_t PARAMETER_MAX_LENGTH = 95;
  static constexpr int LAUNCH_VERSION = 7;
  // Seconds away after which a resume starts a new session (strictly more).
  static constexpr double NewSessionAfterSeconds = 60.0;
  // A provider that never reports ready must not hold every event of the run: after this long
  // (monotonic seconds from Initialize) the first session starts without it.
  static constexpr double FirstSessionTimeoutSeconds = 10.0;
  // The most events held before the first session; the oldest go first when it is full.
  static constexpr size_t MaxHeldEvents = 1000;

  struct EventParams {
    std::string EventName;
    EventParameters Parameters;
    Analytics AnalyticsEnum = Analytics::All;
  };

  // clock: monotonic seconds since the application started (the steady clock source counts so),
  // for the away rule, the start-up time-out and the event times counted from the application's
  // start ("time" of "app_gdpr1_shown", "time_shown" of "ads_first_banner_delay"). routineHost: the
  // application-wide host of the ad-impression routine (without one the routine's steps run at once).
  AnalyticsController(engine::SignalBus& signalBus, AnalyticsServices services,
                      const engine::IClockSource& clock, engine::RoutineHost* routineHost = nullptr,
                      AnalyticsHooks hooks = {});
  ~AnalyticsController() override;
  AnalyticsController(const AnalyticsController&) = delete;
  AnalyticsController& operator=(const AnalyticsController&) = delete;

  // ---- Life cycle ----
  void Initialize();
  // Per frame: the start-up time-out.
  void Tick();
  void Dispose();

  // ---- Logging ----
  void LogEvent(std::string_view eventKey, EventParameters parameters, Analytics analyticsEnum);
  // Alternating names and values; an odd count is refused with an error.
  void LogEvent(std::string_view eventKey, Analytics analytics,
                const std::vector<sdk::AnalyticsValue>& parameters);
  void LogEvent(std::string_view eventKey, const std::vector<sdk::AnalyticsValue>& parameters = {}) {
    LogEvent(eventKey, Analytics::All, parameters);
  }
  bool SendOnce(std::string_view prefsKey, std::string_view eventKey, Analytics analytics,
                const std::vector<sdk::AnalyticsValue>& parameters = {});
  bool SendOnce(std::string_view prefsKey, std::string_view eventKey,
                const std::vector<sdk::AnalyticsValue>& parameters = {}) {
    return SendOnce(prefsKey, eventKey, Analytics::All, parameters);
  }
  bool SendOnce(std::string_view prefsKey, std::string_view eventKey, EventParameters parameters,
                Analytics analytics = Analytics::All);
  // At once, past the queue.
  void SendEvent(std::string_view eventKey, EventParameters parameters, Analytics analyticsEnum);
  // Any thread: a call from another thread reaches the queue through the main thread.
  void LogAnr();
  void LogLowFps();
  void LogViewedContent();
  // Any thread.
  static void ImpressionTracked(const ImpressionRecord& impression);

  // ---- Properties ----
  static AnalyticsController* Instance() { return _instance; }
  static int SessionNumber();
  static void SetSessionNumber(int value);
  static int InstallVersion() { return _installVersion; }
  static bool OldUser() { return _installVersion < LAUNCH_VERSION; }
  static inline bool StartSessionFromNotification = false;

  const std::optional<std::string>& SessionID() const { return _sessionId; }
  bool SessionStarted() const { return _sessionStarted; }
  engine::DateTime ThisSessionStartTime() const { return _thisSessionStartTime; }
  engine::Event<>& OnNewSession() { return _onNewSession; }

  bool RateUsSubmitted() const override;
  void SetRateUsSubmitted(bool value);
  engine::DateTime RateUsLastShownDateTime() const override;
  void SetRateUsLastShownDateTime(engine::DateTime value);
  static bool InterstitialShown();
  static void SetInterstitialShown(bool value);
  const std::string& InterstitialPlacement() const { return _interstitialPlacement; }
  void SetInterstitialPlacement(std::string_view placementName) { _interstitialPlacement = placementName; }
  const std::string& RewardPlacement() const { return _rewardPlacement; }
  void SetRewardPlacement(std::string_view placementName) { _rewardPlacement = placementName; }
  static float ImpressionRevenueSum();
  static void SetImpressionRevenueSum(float value);
  static int ImpressionCounter();
  static void SetImpressionCounter(int value);
  static float ImpressionCounterSum();
  static void SetImpressionCounterSum(float value);

  size_t HeldEventCount() const { return _eventsPool.size(); }
  const std::vector<std::unique_ptr<IAnalytics>>& Providers() const { return _analytics; }

  // Session ids: 36 characters, the first four hexadecimal digits the session number mod 65536.
  static std::string GenerateSessionID(int sessionNumber, std::mt19937_64& random);
  // A text of more than PARAMETER_MAX_LENGTH 16-bit units becomes numbered pieces "name_0", ...
  // in its place; pieces end on character boundaries.
  static void FixParameters(EventParameters& parameters);
  // Pieces of at most maxUnits 16-bit units, never splitting a UTF-8 character.
  static std::vector<std::string> SplitText(std::string_view text, size_t maxUnits);

  // ---- Event operations (one per event of the catalogue) ----
  // Session and application
  void LogRequestPushActionOnce(bool allowed);
  void ABTest(std::string_view testName, std::string_view groupName) override;
  void SendPrediction(std::string_view prediction) override;
  void SendOutOfContent();
  // Level play
  void SendGameStarted(const AnalyticsLevelInfo& info, const AnalyticsWallet& wallet);
  void SendGameStartedFirst(const AnalyticsLevelInfo& info);
  // "app_game_continue", then on the install's second continue "app_game_continue_2_first".
  void SendGameContinue(const AnalyticsLevelInfo& info, bool fromLossScreen);
  // "app_game_ended_complete" and "app_game_ended", then "app_game_ended_success" or "_fail".
  void SendGameEnded(const AnalyticsLevelInfo& info, const AnalyticsWallet& wallet, int stars, bool success,
                     int moves);
  // After a win: the once-per-install milestones for the count of completed levels.
  void SendGameEndedMilestones(const AnalyticsLevelInfo& info, int completedLevels);
  void SendGameQuit(const AnalyticsLevelInfo& info);
  void SendGameRestarted(const AnalyticsLevelInfo& info, std::string_view gamePlacement, int iconPack,
                         std::optional<int> triesBeforeWin = std::nullopt);
  void SendGameError(int levelId, int levelIndex);
  void SendFirstActionInGame(const AnalyticsLevelInfo& info);
  // "app_game_booster_used" and the booster's own event (undo, hint, shuffle).
  void SendBoosterUsed(const AnalyticsLevelInfo& info, CurrencyType booster, int continuousCount);
  void SendSwitchUsed(const AnalyticsLevelInfo& info, int continuousCount, int iconPackOriginal,
                      int iconPackSwitched);
  void SendBoosterShown(const AnalyticsLevelInfo& info, CurrencyType booster);
  void SendBoosterAction(const AnalyticsLevelInfo& info, CurrencyType booster, std::string_view action);
  void SendBuyExtraHintsShow(int level, int levelId);
  void SendBuyExtraHintsAction(int level, int levelId, std::string_view action, int count,
                               CurrencyType currencyType);
  void SendSecondChanceShown(int level, int levelId, int tryNum, int showCount);
  void SendSecondChanceAction(std::string_view action, int level, int levelId, int tryNum, int showCount,
                              int continueCount);
  void SendPauseShown();
  void SendPauseAction(std::string_view action);
  void SendAdditionalCellClick(int level, int levelId);
  void SendAdditionalCellOpen(int level, int levelId);
  void SendDifficultLevel(std::string_view button, std::string_view price);
  void SendTutorialCompletedFirst();
  void SendTwoPlayersGameStart(int levelId);
  void SendTwoPlayersGameEnd(int levelId, int timespent, std::string_view reason);
  void SendTwoPlayersWinScreenTap(std::string_view button);
  // Weekly challenge
  void SendChallengeStartedFirst(bool isToday, bool isInstallToday);
  void SendChallengeGameEndedFirst(bool isToday, bool isInstallToday);
  void SendChallengeDayEndedFirst(bool isToday, bool isInstallToday);
  void SendChallengeWeekEndedFirst();
  void SendChallengeMonthEndedFirst();
  void SendChallengeCompleted(std::string_view day);
  void SendChallengeRewardCollected(std::string_view reward, int levels, int stars);
  // Rewards; reward lists are (currency, amount) in the owner's order, none for "no"
  using RewardList = std::vector<std::pair<CurrencyType, int>>;
  void SendChestAdded();
  void SendChestEnd(const std::optional<RewardList>& rewards);
  void SendFastOpenWindowOpened();
  void SendFastOpenWindowTapped(std::string_view button, int price);
  void SendOpenDropWindowOpened();
  void SendOpenDropWindowTapped(std::string_view button, int price);
  void SendCoolBoxUnlocked();
  void SendCoolBoxOpened(const RewardList& rewards);
  void SendPiggyBankUnlocked();
  void SendPiggyBankOpened(const RewardList& rewards);
  void SendOnGotCard(std::string_view collectionKey, std::string_view cardKey, int count);
  void SendOnCollectionTapped(std::string_view collectionKey);
  void SendOnCardTapped(std::string_view collectionKey, std::string_view cardKey);
  void SendOnCardDuplicateTapped(std::string_view collectionKey, std::string_view cardKey,
                                 std::string_view button);
  // rewards: the collection's reward entries, summed per currency in order of first occurrence;
  // an empty list sends "prize" "no" and an empty "count", no list "no" for both.
  void SendOnCollectionCompleted(std::string_view collectionKey, const std::optional<RewardList>& rewards);
  // Nothing is sent without an achievement.
  void SendOnAchievementsReceived(const std::optional<std::string>& achievementKey, int lvl);
  void SharingShown(std::string_view shareType);
  void Sharing(std::string_view shareType, std::string_view resultType, std::string_view errorMessage = {});
  void TutorialPopupShow(std::string_view placement);
  // Mini games; miniGameType: Lottery 1, Memo 2, Slot 3, Fortune 4 (others send nothing)
  void SendMiniGameOpen(int miniGameType, std::string_view placement);
  void SendGameWheelStart();
  void SendGameMemoStart();
  void SendGameSlotStart();
  void SendGameLottoStart();
  void SendGameWheelEnd(CurrencyType currencyType, int count);
  void SendGameMemoEnd(CurrencyType currencyType, int count);
  void SendGameSlotEnd(const std::optional<RewardList>& won);
  void SendGameLottoEnd(const std::optional<RewardList>& won);
  void SendOnMgSecretOpened();
  void SendOnMgSecretTapped(std::string_view button);
  void SendOnMgSecretHelpClicked();
  void SendOnMgSecretStarted();
  void SendOnMgSecretEnded(const std::optional<RewardList>& rewards);
  // Shop, bonuses and offers
  void SendTicketStoreOpen(std::string_view placement);
  void SendTicketsStoreTap(std::string_view button, std::string_view price);
  void SendDailyBonusAction(CurrencyType currency, int count);
  void SendCraftingBonusAction(CurrencyType currency, int count, std::string_view type);
  void SendSpecialOfferShow();
  void SendSpecialOfferClose();
  void SendSpecialOfferUseButton();
  void SendCustomOfferShown(std::string_view designId, std::string_view productId, int showCount);
  void SendCustomOfferAction(std::string_view designId, std::string_view productId, int showCount,
                             bool isBuyAction);
  void SendOfferPackShown(std::string_view placement);
  void SendOfferPackAction(std::string_view placement, std::string_view productId, std::string_view action,
                           int shownCount);
  void SendOfferPackBuy(std::string_view placement, std::string_view productId, int shownCount);
  // Menu, settings and consent
  void SendTabOpened(std::string_view tab);
  void SendSettingsScreenShown(std::string_view placement);
  void SendSettingsScreenAction(std::string_view action);
  void SendRateUsShown(int level);
  void SendRateUsAction(int level, std::string_view action);
  void SendGameCenterOpen(std::string_view type);
  void SendGameCenterLogin(bool result, std::string_view method);
  void ContextMenu(std::string_view action);
  void SendPlayButton(std::string_view type);
  void GDPRShow();
  void GDPRAction(std::string_view action);
  void IDFAShow();
  void IDFAAction(std::string_view action);
  void IDFAPermissionAction(std::string_view action);
  // Advertising; placements and states are their value names
  void SendBannerRequested(std::string_view status);
  void SendBannerPotential(std::string_view status);
  void SendBannerFailed(std::string_view mopubStatus);
  void SendBannerShown(std::string_view adUnitId, std::string_view className, std::string_view creativeId,
                       std::string_view networkAdId);
  void SendBannerClicked(std::string_view adUnitId, std::string_view className, std::string_view creativeId,
                         std::string_view networkAdId);
  void SendFirstBannerShown(float timeBeetweenSdkInitAndShowing, float timeBeetweenSdkInitAndLoading);
  void SendInterstitalRequested(std::string_view status);
  void SendInterstitialPotential(std::string_view status);
  void SendInterstitalShown(std::string_view adUnitId, std::string_view className,
                            std::string_view creativeId, std::string_view networkAdId);
  void SendInterstitalClicked(std::string_view adUnitId, std::string_view className,
                              std::string_view creativeId, std::string_view networkAdId);
  void SendInterstitalClosed(std::string_view adUnitId, std::string_view className,
                             std::string_view creativeId, std::string_view networkAdId);
  void SendInterstitialExpired();
  void SendInterstitialFailed(std::string_view status);
  void SendRewardedRequested(std::string_view status);
  void SendRewardedShown(std::string_view adUnitId, std::string_view className, std::string_view networkAdId);
  void SendRewardedClicked(std::string_view adUnitId, std::string_view className,
                           std::string_view networkAdId);
  void SendRewardedClosed(std::string_view adUnitId, std::string_view className,
                          std::string_view networkAdId);
  void SendRewardedFailed(std::string_view status);

  // Seconds since the application started, on the monotonic clock.
  double RealtimeSinceStartup() const;

 private:
  // Sends, holds or stores-once an event of the catalogue by its row.
  void Emit(std::string_view eventName, EventParameters parameters);
  void OnInitCallback(IAnalytics& adapter);
  void UpSessionAndLog();
  void SendFromQueue();
  void OnPause();
  void OnUnpause();
  void OnImpressionOnMainThread(AdImpressionData data);
  engine::Routine AdImpressionRoutine(AdImpressionData data, engine::LifetimeHandle life);
  void ReportImpression(AdImpressionData& data);
  void CountImpression(float revenue);
  bool CheckImpressionThreshold();
  void CheckRevenueThreshold();
  void SendInterstitialAdEvent(std::string_view name, std::string_view adUnitId, std::string_view className,
                               std::string_view creativeId, std::string_view networkAdId);
  void SendRewardedAdEvent(std::string_view name, std::string_view adUnitId, std::string_view className,
                           std::string_view networkAdId);

  engine::SignalBus& _signalBus;
  AnalyticsServices _services;
  const engine::IClockSource& _clock;
  engine::RoutineHost* _routineHost;
  AnalyticsHooks _hooks;

  std::vector<std::unique_ptr<IAnalytics>> _analytics;
  FacebookAnalytics* _facebookAnalytics = nullptr;
  int _initCountdown = 0;
  std::optional<double> _initializeTime;  // monotonic, set by Initialize

  engine::DateTime _thisSessionStartTime = engine::DateTime::MinValue();
  bool _sessionStarted = false;
  engine::Event<> _onNewSession;
  std::optional<std::string> _sessionId;
  std::optional<double> _hideTime;  // monotonic; none until Initialize
  std::deque<EventParams> _eventsPool;
  size_t _droppedHeldEvents = 0;
  std::string _interstitialPlacement = "settings";
  std::string _rewardPlacement = "settings";
  std::mt19937_64 _random;
  bool _disposed = false;

  engine::SubscriptionBag _subscriptions;
  engine::Lifetime _lifetime;

  static inline AnalyticsController* _instance = nullptr;
  static inline int _installVersion = LAUNCH_VERSION;
};
