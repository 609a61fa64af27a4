#pragma once
// The card collections service: loads the collections database with the player's state, keeps it
// current with the server, draws the card a Card grant gives (the weighted drop), adds and removes
// copies, and hosts the card gifts and requests with friends and the loading of the pictures.
// Every change of the player's state is written to the cache file at once.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Lifetime.h"
#include "engine/core/Routine.h"
#include "rewards/collections/CardFriends.h"
#include "rewards/collections/CardInfo.h"
#include "rewards/collections/CollectionsContainer.h"
#include "rewards/collections/ICardLookup.h"

class WindowsManager;
class IFileManager;
class AnalyticsController;
namespace Server {
class ServerManager;
}
namespace sdk {
class IShareSheet;
}
namespace engine {
class FrameLoop;
}

namespace Collections {

class CollectionIcons;

// What the wallet's Card grants use of the collections service.
class ICardGrants {
 public:
  virtual ~ICardGrants() = default;
  virtual bool HasCard() const = 0;
  virtual std::shared_ptr<CardInfo> GetRandomCard() = 0;
  virtual void AddCard(const std::shared_ptr<CardInfo>& card) = 0;
  // Null for a card of no known collection.
  virtual const CollectionInfo* GetCollectionWithCard(const CardInfo& card) const = 0;
};

// The windows the collections open outside the collections page; the page's layer serves them
// over the scene's window manager.
class ICollectionWindows {
 public:
  virtual ~ICollectionWindows() = default;
  // The scene's window manager is there and has started.
  virtual bool IsReady() const = 0;
  // Runs once, when it becomes ready.
  virtual engine::Subscription WhenReady(std::function<void()> action) = 0;
  // The error toast: the collections' title, the description key translated, and as button the
  // translated "mg_popup_button_ok" or the literal "Ok".
  virtual void ShowToast(const std::string& descriptionKey, bool literalOk) = 0;
  // The reward popup of a card that was already added ("winscreen_new_card"); onClosed after it.
  virtual void ShowCardPopup(const std::shared_ptr<CardInfo>& card, std::function<void()> onClosed) = 0;
  // The card's detail window with the friend's-request share in place of a gift.
  virtual void OpenCardDetail(const std::shared_ptr<CardInfo>& card, std::function<void()> customShare) = 0;
};

class CollectionManager : public ICardGrants, public ICardLookup {
 public:
  static constexpr const char* LOCKIT_ERROR_TITLE = "error_ads_video_title";
  static constexpr const char* LOCKIT_OK = "mg_popup_button_ok";
  static constexpr const char* LOCKIT_ERROR_CANT_SHARE = "cards_share_error_cant_share";
  static constexpr const char* LOCKIT_ERROR_CANT_GET = "cards_share_error_cant_get";
  static constexpr const char* LOCKIT_ERROR_CANT_GET_DUPLICATE = "cards_share_error_cant_get_duplicate";
  static constexpr const char* LOCKIT_ERROR_CANT_ASK = "cards_ask_error_cant_ask";
  static constexpr const char* LOCKIT_ERROR_CANT_SHARE_ASKED = "cards_ask_error_cant_share";
  static constexpr const char* LOCKIT_ERROR_CANT_SHARE_ASKED_SERVER = "cards_ask_error_cant_share_server";
  static constexpr const char* LAST_UPDATED_TRANSACTIONS_PREFS_KEY = "collection_transactions_last_updated";
  static constexpr const char* LAST_UPDATED_ASKED_PREFS_KEY = "collection_asked_last_updated";
  static constexpr int DELTA_SERVER_CHECK = 15;  // minutes
  static constexpr int USE_COLLECTIONS_COUNT = 5;
  static constexpr const char* EmbeddedPath = "Configs/collections";
  static constexpr const char* NewCardTitleKey = "winscreen_new_card";
  static constexpr const char* ShareChooserTitle = "Select sharing app";
  // A friend request or a check step that gets no answer in this time counts as failed.
  static constexpr double AnswerTimeoutSeconds = 30.0;

  // A uniformly random number in [min, max], both ends included.
  using FloatRange = std::function<float(float min, float max)>;

  struct Deps {
    IFileManager& files;
    Server::ServerManager& server;
    engine::FrameLoop& loop;
    AnalyticsController* analytics = nullptr;
    FloatRange random;  // none: a seeded engine of its own
  };
  // The cloud side of gifts and requests; they are made after the service (they look cards up in it).
  struct Friends {
    ICardShareCalls* share = nullptr;
    ICardAskCalls* ask = nullptr;
    sdk::IShareSheet* shareSheet = nullptr;
    std::function<std::string()> playerId;  // the player's own backend id
  };

  // A service that knows no collection: what other areas' tests and benchmarks stand in.
  CollectionManager();
  explicit CollectionManager(Deps deps);
  ~CollectionManager() override;
  CollectionManager(const CollectionManager&) = delete;
  CollectionManager& operator=(const CollectionManager&) = delete;

  void SetFriends(Friends friends) { _friends = std::move(friends); }
  // The layer that opens the collections' windows (the page's); none in tests of the records.
  // Outcomes that came before it (a gift check at start-up) are shown once it is ready.
  void SetWindows(ICollectionWindows* windows);

  void Initialize();
  void Dispose();

  // The scene's window manager hands itself over when the scene starts.
  WindowsManager* GetWindowsManager() const { return _windowsManager; }
  void SetWindowsManager(WindowsManager* windowsManager) { _windowsManager = windowsManager; }

  CollectionsContainer* GetCollectionsContainer() const { return _container.get(); }
  engine::Event<>& OnCollectionsChanged() { return _onCollectionsChanged; }

  // --- drops and copies ---
  bool HasCard() const override;
  // The weighted draw; none when no collection can give a card.
  std::shared_ptr<CardInfo> GetRandomCard() override;
  void AddCard(const std::shared_ptr<CardInfo>& card) override;
  void AddCard(CardInfo& card);
  void AddCard(const std::string& cardId);
  void RemoveCard(const std::string& cardId, const std::string& transactionId);
  void RemoveCard(const std::string& cardId);
  const CollectionInfo* GetCollectionWithCard(const CardInfo& card) const override;
  CollectionInfo* GetCollectionWithCard(std::string_view cardKey) override;
  CardInfo* GetCard(std::string_view cardKey);
  std::shared_ptr<CardInfo> GetCardPtr(std::string_view cardKey);
  bool HasCard(std::string_view cardKey) override;
  // Writes the collections cache now; false when it did not write.
  bool Save();

  // The server's merge listener: drops the changed pictures, then OnCollectionsChanged.
  void CollectionsContainerOnChanged(const std::vector<CollectionInfo*>& collections,
                                     const std::vector<CardInfo*>& cards);

  // --- gifts and requests ---
  void ShareCard(const std::string& cardId, std::function<void(bool)> endCallback);
  void OnGetCardFromServer(const std::optional<CardGift>& transaction, GetCardResult getCardResult);
  void AskCard(const std::shared_ptr<CardInfo>& cardInfo, std::function<void(bool)> endCallback);
  void OnCardAsked(const std::string& cardOwner, const std::string& cardId);
  void CheckMyTransactions();
  void CheckAskedCards();
  bool IsCheckingTransactions() const { return _checkingTransactions; }
  bool IsCheckingAsked() const { return _checkingAsked; }

  // --- pictures ---
  CollectionIcons* Icons() const { return _icons.get(); }
  void SetIcons(std::unique_ptr<CollectionIcons> icons);

  // The pick shared by the collection and the card draw: the first item whose interval holds r,
  // item 0 when none does. Exposed for the drop's tests.
  static size_t WeightedPick(const std::vector<float>& weights, float r);
  static float Total(const std::vector<float>& weights);

 protected:
  // Other areas' tests fill collections by hand; fuzz targets hand over a whole container.
  CollectionsContainer& Container() { return *_container; }
  void ReplaceContainer(std::unique_ptr<CollectionsContainer> container) {
    if (!container) return;
    _container = std::move(container);
    _container->Init();
  }

 private:
  using CardList = std::vector<std::shared_ptr<CardInfo>>;
  void SetAsideDamagedCache(const std::string& path);
  float Draw(float min, float max);
  // Runs now when the windows are ready, else once they are (or never without a windows layer).
  void WithWindows(std::function<void(ICollectionWindows&)> action);
  void FlushWindowActions();
  void WaitForWindows();
  void ArmAskedCheck();
  void Toast(const std::string& key, bool literalOk);
  // The card was added and saved already; onClosed after its popup, or at once when the popup
  // has to wait for the scene.
  void ShowArrivedCard(const std::shared_ptr<CardInfo>& card, std::function<void()> onClosed);
  void OpenShareSheet(const std::string& link, std::function<void(bool)> done);
  // An answer that guards against the timeout and the service's end: exactly one of answer and
  // timedOut runs, and none after disposal.
  template <class... Args>
  std::function<void(Args...)> Guarded(std::type_identity_t<std::function<void(Args...)>> answer,
                                       std::function<void()> timedOut);

  void CheckMyTransactions(std::shared_ptr<CardList> cards, size_t cardIndex, int transactionIndex);
  void CheckAskedCard(std::shared_ptr<CardList> cards, size_t cardIndex);
  void EndTransactionsCheck();
  void EndAskedCheck();

  std::optional<Deps> _deps;
  Friends _friends;
  ICollectionWindows* _windows = nullptr;
  WindowsManager* _windowsManager = nullptr;
  std::unique_ptr<CollectionsContainer> _container = std::make_unique<CollectionsContainer>();
  std::string _path;
  engine::Event<> _onCollectionsChanged;
  std::unique_ptr<engine::RoutineHost> _host;
  std::unique_ptr<CollectionIcons> _icons;
  bool _checkingTransactions = false;
  bool _checkingAsked = false;
  bool _initialized = false;
  std::vector<engine::Subscription> _subscriptions;
  std::vector<engine::Subscription> _waitingForWindows;
  std::vector<std::function<void(ICollectionWindows&)>> _pendingWindowActions;
  bool _windowsWaitArmed = false;
  engine::Lifetime _lifetime;
};

}  // namespace Collections
