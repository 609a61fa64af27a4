/*
 * Checks how AObservable notifies its observers, with and without a value, and above all what
 * happens when an observer changes the list during a pass. Observers are registered by raw pointer
 * and stay owned by the test. Each one records its call and then runs an optional hook, which is
 * where the tests edit the list or start another pass. The resulting log shows who was reached and
 * in which order.
 */
#include "foundation/utilities/Observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/types/CurrencyType.h"

namespace {

class Wallet : public AObservable<CurrencyType> {};

struct View : IObserver<CurrencyType> {
  View(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
  void UpdateView(CurrencyType type) override {
    // The entry is written before the hook runs, so with nested passes the log keeps the order in
    // which the calls began.
    log.push_back(name + ":" + std::to_string(static_cast<int>(type)));
    if (onUpdate) onUpdate();
  }
  std::string name;
  std::vector<std::string>& log;
  std::function<void()> onUpdate;
};

TEST(AObservable, NotifiesInOrderAddedWithDuplicatesAndRemovesFirstOccurrence) {
  Wallet wallet;
  wallet.Initialize();
  std::vector<std::string> log;
  View a("a", log), b("b", log);
  wallet.AddObserver(&a);
  wallet.AddObserver(&b);
  wallet.AddObserver(&a);
  wallet.UpdateObservers(CurrencyType::Coin);
  EXPECT_EQ(log, (std::vector<std::string>{"a:3", "b:3", "a:3"}));

  log.clear();
  // One removal takes out one entry: a, b, a becomes b, a, so the second registration of `a`
  // remains and now comes last.
  wallet.RemoveObserver(&a);
  wallet.UpdateObservers(CurrencyType::Hint);
  EXPECT_EQ(log, (std::vector<std::string>{"b:1", "a:1"}));

  wallet.RemoveObserver(&b);
  wallet.RemoveObserver(&b);  // not there any more: nothing happens
  EXPECT_EQ(wallet.ObserverCount(), 1u);
}

TEST(AObservable, ObserversChangingTheListDuringANotification) {
  Wallet wallet;
  wallet.Initialize();
  std::vector<std::string> log;
  View a("a", log), b("b", log), c("c", log), added("added", log);
  a.onUpdate = [&] {
    wallet.RemoveObserver(&a);   // itself
    wallet.RemoveObserver(&b);   // one not yet reached: skipped in this pass
    wallet.AddObserver(&added);  // first notified by the next pass
  };
  wallet.AddObserver(&a);
  wallet.AddObserver(&b);
  wallet.AddObserver(&c);
  // The pass goes on to `c` although the entry being notified and the one after it have both been
  // removed. `added` has to wait, or a hook that adds observers could prolong the pass.
  wallet.UpdateObservers(CurrencyType::Back);
  EXPECT_EQ(log, (std::vector<std::string>{"a:0", "c:0"}));

  log.clear();
  wallet.UpdateObservers(CurrencyType::Memo);
  EXPECT_EQ(log, (std::vector<std::string>{"c:7", "added:7"}));
}

TEST(AObservable, ObserverDestroyedByAnotherDuringANotificationIsNotCalled) {
  Wallet wallet;
  std::vector<std::string> log;
  View first("first", log);
  auto doomed = std::make_unique<View>("doomed", log);
  struct Leaving : View {
    using View::View;
    // Deregistering here keeps the wallet from holding a dangling pointer. The wallet must be set
    // beforehand and must outlive the observer.
    ~Leaving() override { wallet->RemoveObserver(this); }
    Wallet* wallet = nullptr;
  };
  auto leaving = std::make_unique<Leaving>("leaving", log);
  leaving->wallet = &wallet;
  first.onUpdate = [&] { leaving.reset(); };  // removes itself in its destructor
  wallet.AddObserver(&first);
  wallet.AddObserver(leaving.get());
  wallet.AddObserver(doomed.get());
  // `leaving` is freed while `first` is being notified, so the pass must not touch its pointer
  // again. `doomed` stays alive despite its name and is still reached.
  wallet.UpdateObservers(CurrencyType::Slot);
  EXPECT_EQ(log, (std::vector<std::string>{"first:6", "doomed:6"}));
}

TEST(AObservable, ReAddedDuringAPassIsNotifiedOnceThenNextPass) {
  Wallet wallet;
  std::vector<std::string> log;
  View a("a", log), b("b", log);
  bool moved = false;
  a.onUpdate = [&] {
    // Without this guard `b` would be moved again in the second pass and miss that one too.
    if (moved) return;
    moved = true;
    wallet.RemoveObserver(&b);
    wallet.AddObserver(&b);  // back at the end, as a new entry
  };
  wallet.AddObserver(&a);
  wallet.AddObserver(&b);
  wallet.UpdateObservers(CurrencyType::Wheel);
  EXPECT_EQ(log, (std::vector<std::string>{"a:4"}));
  log.clear();
  wallet.UpdateObservers(CurrencyType::Wheel);
  EXPECT_EQ(log, (std::vector<std::string>{"a:4", "b:4"}));
}

TEST(AObservable, NestedNotificationFromAnObserver) {
  Wallet wallet;
  std::vector<std::string> log;
  View a("a", log), b("b", log);
  bool nested = false;
  a.onUpdate = [&] {
    // The inner pass notifies `a` again, so this stops endless recursion.
    if (nested) return;
    nested = true;
    wallet.RemoveObserver(&b);
    wallet.UpdateObservers(CurrencyType::Card);
  };
  wallet.AddObserver(&a);
  wallet.AddObserver(&b);
  wallet.UpdateObservers(CurrencyType::Chest);
  // The inner pass reaches just `a`, since `b` is already gone. The outer pass then resumes and
  // must also skip `b`, although it was registered when that pass began.
  EXPECT_EQ(log, (std::vector<std::string>{"a:9", "a:10"}));
}

class Ticker : public AObservable<> {
 public:
  void Notify() { UpdateObservers(); }
};

struct Counter : IObserver<> {
  void UpdateView() override {
    ++count;
    if (onUpdate) onUpdate();
  }
  int count = 0;
  std::function<void()> onUpdate;
};

TEST(AObservableWithoutValue, NotifiesAndSurvivesRemovalDuringThePass) {
  Ticker ticker;
  ticker.Initialize();
  Counter a, b;
  a.onUpdate = [&] { ticker.RemoveObserver(&b); };
  ticker.AddObserver(&a);
  ticker.AddObserver(&b);
  // `b` is removed before its turn in the first pass. In the second, the hook removes it again,
  // which does nothing.
  ticker.Notify();
  ticker.Notify();
  EXPECT_EQ(a.count, 2);
  EXPECT_EQ(b.count, 0);
}

}  // namespace
