// Card gifts and card requests: the giver's and the receiver's steps, the asker's and the sender's,
// and the checks of the player's open gifts and requests at start-up and at every new session.
// Every answer may come late or never: each request has a deadline after which it counts as
// failed, and nothing runs once the service has ended.
#include <algorithm>

#include "social/cloud/CloudLog.h"

#include "engine/core/DateTime.h"
#include "foundation/data/prefs/PlayerPrefsExtensions.h"
#include "foundation/logging/DDebug.h"
#include "foundation/utilities/IdChecks.h"
#include "remote/server/ServerManager.h"
#include "rewards/collections/CollectionManager.h"
#include "sdk/social/ShareSheet.h"

namespace Collections {

namespace {

// Shared by one request's answer and its deadline. Whichever comes first sets the flag, and the
// other then does nothing.
struct AnswerGuard {
  bool done = false;
};

// The arguments are taken by value because the coroutine outlives the call that starts it;
// references to the caller's locals would dangle after the wait.
engine::Routine Timeout(double seconds, std::shared_ptr<AnswerGuard> guard, std::function<void()> timedOut) {
  co_await engine::WaitSecondsRealtime(seconds);
  if (guard->done) co_return;
  guard->done = true;
  if (timedOut) timedOut();
}

// Looks the id up afresh instead of trusting a remembered index, as the list can change while an
// answer is on its way. An id that is already gone is no error.
bool RemoveId(std::vector<std::string>& ids, const std::string& id) {
  auto it = std::find(ids.begin(), ids.end(), id);
  if (it == ids.end()) return false;
  ids.erase(it);
  return true;
}

// The stored date lies DELTA_SERVER_CHECK minutes ahead, so it marks when the next check is due,
// not when the last one ran.
void StoreCheckDate(const char* key) {
  Tools::PlayerPrefsExtensions::SetDate(
      key, engine::DateTime::UtcNow().AddMinutes(CollectionManager::DELTA_SERVER_CHECK));
}

}  // namespace

// Wraps an answer so that either it or timedOut runs, not both, and starts the deadline at once,
// before the request is even sent. A late or second answer is dropped, and so is one that comes
// after the service's lifetime has ended. type_identity_t keeps Args from being deduced, so
// callers name them and can pass a plain lambda. Without a host no deadline is started.
template <class... Args>
std::function<void(Args...)> CollectionManager::Guarded(std::type_identity_t<std::function<void(Args...)>> answer,
                                                        std::function<void()> timedOut) {
  auto guard = std::make_shared<AnswerGuard>();
  if (_host) _host->Start(Timeout(AnswerTimeoutSeconds, guard, std::move(timedOut)));
  return [guard, life = _lifetime.Handle(), answer = std::move(answer)](Args... args) {
    if (!life || guard->done) return;
    // Set before the answer runs, so that a repeated answer arriving from inside it is already
    // refused.
    guard->done = true;
    answer(args...);
  };
}

// Runs the action now or keeps it until windows are ready, so it must own what it captures. With
// no windows set at all it waits for a later SetWindows.
void CollectionManager::WithWindows(std::function<void(ICollectionWindows&)> action) {
  if (_windows && _windows->IsReady()) {
    action(*_windows);
    return;
  }
  _pendingWindowActions.push_back(std::move(action));
  WaitForWindows();
}

// One wait serves the whole queue. The flag drops when it fires, so actions queued for a later
// unready phase can arm a new one.
void CollectionManager::WaitForWindows() {
  if (!_windows || _windowsWaitArmed) return;
  _windowsWaitArmed = true;
  _waitingForWindows.push_back(_windows->WhenReady([this] {
    _windowsWaitArmed = false;
    FlushWindowActions();
  }));
}

void CollectionManager::FlushWindowActions() {
  if (!_windows || !_windows->IsReady()) return;
  // The queue is emptied before the loop: an action that queues another one then appends to a
  // fresh list instead of the one being walked.
  auto actions = std::move(_pendingWindowActions);
  _pendingWindowActions.clear();
  for (auto& action : actions) action(*_windows);
}

// CheckAskedCards gives up when the windows are not ready, so the call is put off until they are.
void CollectionManager::ArmAskedCheck() {
  if (!_windows) return;
  if (_windows->IsReady()) {
    CheckAskedCards();
  } else {
    _waitingForWindows.push_back(_windows->WhenReady([this] { CheckAskedCards(); }));
  }
}

// Waits armed on the former windows are dropped, but queued actions stay and go to the new ones.
// The armed flag has to be reset with them, or WaitForWindows would return at once and the queue
// would not be shown.
void CollectionManager::SetWindows(ICollectionWindows* windows) {
  _windows = windows;
  _waitingForWindows.clear();
  _windowsWaitArmed = false;
  if (!_windows) return;
  if (_initialized) ArmAskedCheck();
  if (_pendingWindowActions.empty()) return;
  if (_windows->IsReady()) {
    FlushWindowActions();
  } else {
    WaitForWindows();
  }
}

void CollectionManager::Toast(const std::string& key, bool literalOk) {
  WithWindows([key, literalOk](ICollectionWindows& windows) { windows.ShowToast(key, literalOk); });
}

void CollectionManager::ShowArrivedCard(const std::shared_ptr<CardInfo>& card, std::function<void()> onClosed) {
  if (_windows && _windows->IsReady()) {
    _windows->ShowCardPopup(card, std::move(onClosed));
    return;
  }
  // Before the scene is up the card is already kept; its popup follows once the windows are there
  // and whatever waits for it goes on now.
  WithWindows([card](ICollectionWindows& windows) { windows.ShowCardPopup(card, nullptr); });
  // The queued popup above gets no callback because onClosed runs here; handing it over as well
  // would carry a check forward twice.
  if (onClosed) onClosed();
}

// done is called without a test, so it must not be empty. A result that arrives after the service
// has ended is dropped.
void CollectionManager::OpenShareSheet(const std::string& link, std::function<void(bool)> done) {
  if (!_friends.shareSheet) {
    DDebug::LogWarning("[Collections] no share sheet on this device");
    done(false);
    return;
  }
  sdk::ShareSheetContent content;
  content.text = link;
  content.subject = "";
  content.mimeType = "text/html";
  content.chooserTitle = ShareChooserTitle;
  _friends.shareSheet->Share(content, [life = _lifetime.Handle(), done = std::move(done)](bool shared) {
    if (life) done(shared);
  });
}

// --- a gift ---

void CollectionManager::ShareCard(const std::string& cardId, std::function<void(bool)> endCallback) {
  // A gift takes three steps: the server records it and gives its id, a link is made for that id,
  // and the link goes to the share sheet. The two server requests have a deadline each. The
  // wrapper lets callers pass an empty callback.
  const auto end = [endCallback](bool ok) {
    if (endCallback) endCallback(ok);
  };
  std::shared_ptr<CardInfo> card = GetCardPtr(cardId);
  // Nothing to give ends the flow without a toast, unlike the failures below.
  if (!card || card->Count <= 0) {
    DDebug::Log("CollectionManger.ShareCard no card found " + cardId);
    end(false);
    return;
  }
  const auto fail = [this, end] {
    // The window leaves the stack before the toast opens over it.
    end(false);
    Toast(LOCKIT_ERROR_CANT_SHARE, false);
  };
  if (!_friends.share) {
    fail();
    return;
  }
  _friends.share->ShareCardAsync(
      cardId, Guarded<const std::optional<CardGift>&>(
                  [this, cardId, end, fail](const std::optional<CardGift>& gift) {
                    DDebug::Log(std::string("CollectionManger.ShareCard server callback null=") +
                                (gift ? "False" : "True"));
                    if (!gift) return fail();
                    DDebug::Log("CollectionManger.ShareCard send link id=" + gift->Id);
                    // Copied because the record is a reference from the caller, while the link's
                    // answer may come after this callback has returned.
                    const std::string giftId = gift->Id;
                    _friends.share->GenerateLinkAsync(
                        giftId, cardId,
                        Guarded<const std::optional<std::string>&>(
                            [this, cardId, giftId, end, fail](const std::optional<std::string>& link) {
                              DDebug::Log("CollectionManger.ShareCard link generated " + link.value_or(""));
                              if (!link || link->empty()) return fail();
                              // The card is touched only once the sheet reports a share; a
                              // cancelled sheet leaves the count as it was.
                              OpenShareSheet(*link, [this, cardId, giftId](bool shared) {
                                if (shared) RemoveCard(cardId, giftId);
                              });
                              // Does not wait for the sheet's result: true means the link was made
                              // and handed on, not that it was shared.
                              end(true);
                            },
                            fail));
                  },
                  fail));
}

void CollectionManager::OnGetCardFromServer(const std::optional<CardGift>& transaction, GetCardResult getCardResult) {
  if (getCardResult == GetCardResult::TryGetDuplicate) {
    Toast(LOCKIT_ERROR_CANT_GET_DUPLICATE, false);
    return;
  }
  if (getCardResult == GetCardResult::Error || !transaction) {
    Toast(LOCKIT_ERROR_CANT_GET, false);
    return;
  }
  std::shared_ptr<CardInfo> card = GetCardPtr(transaction->CardId);
  if (!card) {
    // The gift is real to the server but its card is not in the local collections, so the key is
    // noted in the container before the player is told.
    _container->AddErrorFriendCard(transaction->CardId);
    Toast(LOCKIT_ERROR_CANT_GET, false);
    return;
  }
  // Added before the popup, so the card is the player's even when the windows are not up yet.
  AddCard(*card);
  ShowArrivedCard(card, nullptr);
}

// --- the player's open gifts ---

void CollectionManager::CheckMyTransactions() {
  // One walk at a time. The list holds its own shared pointers, so the walk does not depend on the
  // collections' card lists staying unchanged while answers are awaited.
  if (_checkingTransactions || !_friends.share) return;
  auto cards = std::make_shared<CardList>();
  for (const auto& collection : _container->Collections) {
    for (const auto& card : collection->Cards) {
      if (!card->Transactions.empty()) cards->push_back(card);
    }
  }
  if (cards->empty()) return;
  CheckMyTransactions(cards, 0, static_cast<int>((*cards)[0]->Transactions.size()) - 1);
}

// The walk saves once at its end, and the next due date is stored even when some requests failed.
void CollectionManager::EndTransactionsCheck() {
  Save();
  StoreCheckDate(LAST_UPDATED_TRANSACTIONS_PREFS_KEY);
  _checkingTransactions = false;
}

// Handles one gift per call and goes on from the answer. Each card's ids are taken from the last
// to the first, since removing one then leaves the lower indexes valid. With ids a, b, c the index
// runs 2, 1, 0, and -1 moves on to the next card.
void CollectionManager::CheckMyTransactions(std::shared_ptr<CardList> cards, size_t cardIndex, int transactionIndex) {
  _checkingTransactions = true;
  if (cardIndex >= cards->size()) {
    EndTransactionsCheck();
    return;
  }
  std::shared_ptr<CardInfo> card = (*cards)[cardIndex];
  // Ids may have been settled meanwhile (a merge or another flow): never index past the list.
  transactionIndex = std::min(transactionIndex, static_cast<int>(card->Transactions.size()) - 1);
  if (transactionIndex < 0) {
    const size_t next = cardIndex + 1;
    const int last = next < cards->size() ? static_cast<int>((*cards)[next]->Transactions.size()) - 1 : -1;
    CheckMyTransactions(cards, next, last);
    return;
  }
  // A copy, because RemoveId can erase the string in the list while the id is still needed.
  const std::string id = card->Transactions[static_cast<size_t>(transactionIndex)];
  const auto next = [this, cards, cardIndex, transactionIndex] {
    CheckMyTransactions(cards, cardIndex, transactionIndex - 1);
  };
  _friends.share->CheckTransaction(
      id, Guarded<bool, const std::string&>(
              [this, card, id, next](bool ok, const std::string& body) {
                // Only "not_exist" settles the gift here. After another failure, as after a
                // timeout, the id stays and is asked about again at a later check.
                if (!ok) {
                  if (body == "not_exist") RemoveId(card->Transactions, id);
                  return next();
                }
                const std::optional<CardGift> gift = CardGift::Read(body);
                // Status 1 closes the gift with no copy coming back, status 2 returns the copy.
                // With another status or an unreadable body the id is kept.
                if (gift && gift->Status == 1) {
                  RemoveId(card->Transactions, id);
                  return next();
                }
                if (gift && gift->Status == 2) {
                  // The gift came back: the card that was given returns, whatever the answer names.
                  RemoveId(card->Transactions, id);
                  if (gift->CardId != card->Key) {
                    DDebug::LogWarning("[Collections] returned gift " + id + " names card " + gift->CardId +
                                       ", not " + card->Key + "; " + card->Key + " returns");
                  }
                  AddCard(*card);
                  // The walk continues through the popup's callback, so two returned cards do not
                  // open their popups at the same time.
                  ShowArrivedCard(card, next);
                  return;
                }
                next();
              },
              next));
}

// --- a request ---

void CollectionManager::AskCard(const std::shared_ptr<CardInfo>& cardInfo, std::function<void(bool)> endCallback) {
  // A request either brings the card at once or yields a link to share. The card counts as waiting
  // only after that link has been shared.
  const auto end = [endCallback](bool ok) {
    if (endCallback) endCallback(ok);
  };
  const auto fail = [this, end] {
    end(false);
    Toast(LOCKIT_ERROR_CANT_ASK, true);
  };
  if (!cardInfo || !_friends.ask) {
    fail();
    return;
  }
  std::shared_ptr<CardInfo> card = cardInfo;
  _friends.ask->AskCardAsync(
      card->Key,
      Guarded<bool, const std::string&>(
          [this, card, end, fail](bool ok, const std::string& body) {
            if (!ok) return fail();
            // The card came with the answer, so no link is needed. The caller hears of success
            // when the popup closes, or at once if the windows are not up.
            if (body == "1") {
              card->IsWaitingAsk = false;
              AddCard(*card);
              ShowArrivedCard(card, [end] { end(true); });
              return;
            }
            _friends.ask->GenerateLinkAsync(
                card->Key, Guarded<const std::optional<std::string>&>(
                               [this, card, end, fail](const std::optional<std::string>& link) {
                                 DDebug::Log("CollectionManger.AskCard start FB share link=" + link.value_or("") +
                                             "; title=" + card->GetTitle() + "; image=" +
                                             (_deps ? _deps->server.FirstDbPath() : std::string()) +
                                             card->GetImagePath());
                                 if (!link || link->empty()) return fail();
                                 OpenShareSheet(*link, [this, card](bool shared) {
                                   if (!shared) return;
                                   // Flag and start time are set together and saved right away,
                                   // because later checks find open requests by this flag.
                                   card->IsWaitingAsk = true;
                                   card->StartWaitingAsk = engine::DateTime::UtcNow();
                                   Save();
                                 });
                                 end(true);
                               },
                               fail));
          },
          fail));
}

void CollectionManager::OnCardAsked(const std::string& cardOwner, const std::string& cardId) {
  // The owner goes into a request path: only a well-formed id of someone else.
  const std::string self = _friends.playerId ? _friends.playerId() : std::string();
  if (!IdChecks::IsUserId(cardOwner) || cardOwner == self) {
    DDebug::LogWarning("[Collections] card request from a refused sender ignored");
    return;
  }
  std::shared_ptr<CardInfo> card = GetCardPtr(cardId);
  // Two copies are the least: with Count 2 the player keeps one, with Count 1 the last copy would
  // go.
  if (!card || card->Count <= 1) {
    Toast(LOCKIT_ERROR_CANT_SHARE_ASKED, true);
    return;
  }
  WithWindows([this, card, cardId, cardOwner](ICollectionWindows& windows) {
    windows.OpenCardDetail(card, [this, life = _lifetime.Handle(), cardId, cardOwner] {
      // The button can be pressed long after the link came in. The lifetime is tested first, since
      // no member may be read once the service is gone.
      if (!life || !_friends.ask) return;
      const auto failed = [this] { Toast(LOCKIT_ERROR_CANT_SHARE_ASKED_SERVER, true); };
      _friends.ask->SendCardAsync(cardId, cardOwner,
                                  Guarded<bool, const std::string&>(
                                      [this, cardId, failed](bool ok, const std::string&) {
                                        // The copy leaves only after the server has confirmed the
                                        // sending; a refusal or a timeout keeps it and shows the
                                        // toast.
                                        if (ok) return RemoveCard(cardId);
                                        failed();
                                      },
                                      failed));
    });
  });
}

// --- the player's open requests ---

void CollectionManager::CheckAskedCards() {
  // Ready windows are required here, unlike in the gift check, and a second walk is refused while
  // one runs.
  if (_checkingAsked || !_friends.ask || !_windows || !_windows->IsReady()) return;
  auto cards = std::make_shared<CardList>();
  for (const auto& collection : _container->Collections) {
    for (const auto& card : collection->Cards) {
      if (card->IsWaitingAsk) cards->push_back(card);
    }
  }
  if (cards->empty()) return;
  DDebug::Log("CollectionManager.CheckAskedCards count " + std::to_string(cards->size()));
  CheckAskedCard(cards, 0);
}

void CollectionManager::EndAskedCheck() {
  Save();
  StoreCheckDate(LAST_UPDATED_ASKED_PREFS_KEY);
  _checkingAsked = false;
}

// Counts upward, unlike the gift walk, because the list is a snapshot that does not shrink when a
// card stops waiting.
void CollectionManager::CheckAskedCard(std::shared_ptr<CardList> cards, size_t cardIndex) {
  _checkingAsked = true;
  if (cardIndex >= cards->size()) {
    EndAskedCheck();
    return;
  }
  std::shared_ptr<CardInfo> card = (*cards)[cardIndex];
  const auto next = [this, cards, cardIndex] { CheckAskedCard(cards, cardIndex + 1); };
  DDebug::Log("CollectionManager.CheckAskedCard send " + card->Key);
  _friends.ask->CheckCard(card->Key, Guarded<bool, const std::string&>(
                                         [this, card, next](bool ok, const std::string& body) {
                                           DDebug::LogFormat(
                                               "CollectionManager.CheckAskedCard callback result={0}; message={1}",
                                               ok ? "True" : "False", Corvanta::CloudLog::Outside(body));
                                           // The flag is cleared before the card is added, so a
                                           // card that has arrived is not collected by the next
                                           // check.
                                           if (ok && body == "1") {
                                             card->IsWaitingAsk = false;
                                             AddCard(*card);
                                             ShowArrivedCard(card, next);
                                             return;
                                           }
                                           // A request unknown to the server is closed. Any other
                                           // answer, or a timeout, leaves the card waiting for a
                                           // later check.
                                           if (!ok && body == "not_exist") card->IsWaitingAsk = false;
                                           next();
                                         },
                                         next));
}

}  // namespace Collections
