/*
 * Checks the order in which a service container, and the runtime that holds one, create, start,
 * tick and dispose services. The service types append a line to a shared log on their calls, and
 * each test compares the whole log, so a missing, extra or misplaced step fails. The log is
 * declared outside the container's scope because destructors still write to it.
 */
#include "engine/core/ServiceContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace {

using Log = std::vector<std::string>;

struct Full {
  Log& log;
  std::string name;
  Full(Log& l, std::string n) : log(l), name(std::move(n)) { log.push_back("new " + name); }
  ~Full() { log.push_back("delete " + name); }
  void Initialize() { log.push_back("init " + name); }
  void Tick() { log.push_back("tick " + name); }
  void Dispose() { log.push_back("dispose " + name); }
};
// Has neither Tick nor Dispose, which shows that a service may offer just some of the lifecycle
// methods.
struct InitOnly {
  Log& log;
  explicit InitOnly(Log& l) : log(l) {}
  void Initialize() { log.push_back("init only"); }
};
// Keeps a reference to a service bound earlier. Disposal in reverse order means this one is
// disposed while its dependency still exists.
struct Uses {
  Full& dependency;
  Log& log;
  Uses(Full& d, Log& l) : dependency(d), log(l) {}
  void Tick() { log.push_back("tick uses " + dependency.name); }
  void Dispose() { log.push_back("dispose uses"); }
};

TEST(ServiceContainer, StepsRunInBindingOrderAndDisposeInReverse) {
  Log log;
  {
    engine::ServiceContainer container;
    Full& first = container.Bind<Full>(log, "first");
    container.Bind<InitOnly>(log);
    container.Bind<Uses>(first, log);
    EXPECT_EQ(container.Find<Uses>()->dependency.name, "first");
    EXPECT_EQ(container.Find<std::string>(), nullptr);
    container.Tick();  // not initialised yet: no ticks
    container.Initialize();
    container.Tick();
    container.Dispose();
    // Marks the point where Dispose has returned: "delete first" comes before it in the log, so
    // the services are deleted by Dispose and not later by the destructor.
    log.push_back("disposed");
  }
  EXPECT_EQ(log, (Log{"new first", "init first", "init only", "tick first", "tick uses first", "dispose uses",
                      "dispose first", "delete first", "disposed"}));
}

TEST(ServiceContainer, DestructorDisposesAndNeverInitialisedServicesAreNotDisposed) {
  Log log;
  {
    engine::ServiceContainer container;
    container.Bind<Full>(log, "x");
  }
  // There is no "dispose x" because Initialize was not called; the object is still deleted.
  EXPECT_EQ(log, (Log{"new x", "delete x"}));
}

TEST(Runtime, DrainsTheDispatcherBeforeServiceTicksAndShutsDownInOrder) {
  Log log;
  {
    engine::Runtime runtime(std::make_unique<engine::ManualClockSource>());
    runtime.Services().Bind<Full>(log, "svc");
    runtime.Services().Initialize();
    runtime.Dispatcher().Invoke([&] { log.push_back("queued"); });
    // The log is passed as a parameter, which the coroutine frame keeps, because the lambda object
    // itself is gone after this statement and a capture would dangle.
    runtime.Routines().Start([](Log& l) -> engine::Routine {
      // The loop below has no end, so this destructor runs when the suspended coroutine is
      // destroyed, and the log shows when that happens.
      struct Last {
        Log& l;
        ~Last() { l.push_back("routine stopped"); }
      } last{l};
      for (;;) co_await engine::NextFrame();
    }(log));
    runtime.Loop().RunFrame();
    runtime.Pool().Run([&] {
      // Results that come back after the services are gone are dropped.
      engine::MainThreadDispatcher::InvokeOnInstance([&] { log.push_back("never"); });
    });
    runtime.Shutdown();
    log.push_back("shut down");
  }
  EXPECT_EQ(log, (Log{"new svc", "init svc", "queued", "tick svc", "dispose svc", "delete svc",
                      "routine stopped", "shut down"}));
}

}  // namespace
