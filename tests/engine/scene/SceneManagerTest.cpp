// Scenes by build index: single and additive loads on the next update, the load notice before the
// caller's callback, unloads that take the scene's objects and roots, and what is kept.
#include "engine/scene/SceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/UiSystem.h"

namespace {

using engine::LoadSceneMode;
using engine::Scene;
using engine::SceneManager;
using Lines = std::vector<std::string>;

// An object of a scene that notes when it goes.
struct Probe {
  Probe(Lines& log, std::string name) : _log(log), _name(std::move(name)) {}
  ~Probe() { _log.push_back("~" + _name); }
  Lines& _log;
  std::string _name;
};

// Registers three scenes whose builders note themselves in the log, so one list shows builds, load
// notices, callbacks and object removals in the order they happened.
class Scenes : public ::testing::Test {
 protected:
  Scenes() {
    for (int index : {0, 1, 2}) {
      scenes.Register(index, "S" + std::to_string(index), [this, index](Scene& scene) {
        log.push_back("build " + std::to_string(index));
        scene.CreateRoot("Root" + std::to_string(index));
        scene.Add<Probe>(log, "first" + std::to_string(index));
        scene.Add<Probe>(log, "second" + std::to_string(index));
      });
    }
    sub =
        scenes.SceneLoaded.Subscribe([this](int index) { log.push_back("loaded " + std::to_string(index)); });
  }
  std::vector<std::string> RootNames() {
    // Ends the UI frame before reading, so the names are the roots that remain once the frame has
    // closed.
    ui.EndFrame();
    std::vector<std::string> names;
    for (size_t i = 0; i < ui.RootCount(); ++i) names.push_back(ui.Root(i)->Name());
    return names;
  }

  // Declared first and so destroyed last: scenes still loaded at teardown destroy their probes,
  // and each probe writes into this log.
  Lines log;
  engine::UiSystem ui;
  SceneManager scenes{ui};
  // Declared after scenes, so the subscription goes before the manager whose event it listens to.
  engine::Subscription sub;
};

TEST_F(Scenes, ALoadHappensAtTheNextUpdateAndTellsBeforeTheCallback) {
  ASSERT_TRUE(scenes.LoadSceneAsync(0, LoadSceneMode::Single,
                                    [this](Scene& s) { log.push_back("done " + s.Name()); }));
  // The request is only queued; the builder does not run before Update.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(scenes.HasPending());
  scenes.Update();
  EXPECT_EQ(log, (Lines{"build 0", "loaded 0", "done S0"}));
  EXPECT_EQ(scenes.LoadedCount(), 1u);
  EXPECT_EQ(scenes.GetSceneByBuildIndex(0)->Find<Probe>()->_name, "first0");
  EXPECT_FALSE(scenes.LoadSceneAsync(7, LoadSceneMode::Additive)) << "nobody registered 7";
}

TEST_F(Scenes, AdditiveLoadsStackAndASingleLoadReplacesThemAll) {
  scenes.LoadSceneAsync(0, LoadSceneMode::Single);
  scenes.LoadSceneAsync(1, LoadSceneMode::Additive);
  // A pending load already counts, so the repeat is refused although scene 1 is not loaded yet.
  EXPECT_FALSE(scenes.LoadSceneAsync(1, LoadSceneMode::Additive)) << "already on its way";
  scenes.Update();
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Root0", "Root1"}));
  log.clear();
  // Scene 2 is built only after both old scenes are gone, so the ~ lines come before build 2 in
  // the log.
  scenes.LoadSceneAsync(2, LoadSceneMode::Single);
  scenes.Update();
  // Each scene's objects go last-added first; the newest scene first.
  EXPECT_EQ(log, (Lines{"~second1", "~first1", "~second0", "~first0", "build 2", "loaded 2"}));
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Root2"}));
}

TEST_F(Scenes, AnUnloadTakesTheSceneAndARootKeptOnLoadStays) {
  scenes.LoadSceneAsync(0, LoadSceneMode::Single);
  scenes.LoadSceneAsync(1, LoadSceneMode::Additive);
  scenes.Update();
  engine::Node* kept = scenes.GetSceneByBuildIndex(0)->Roots().front();
  ASSERT_TRUE(scenes.DontDestroyOnLoad(*kept));
  // This probe belongs to the kept scene, not to scene 0, so the later single load must not
  // destroy it.
  scenes.KeptScene().Add<Probe>(log, "kept");
  bool unloaded = false;
  ASSERT_TRUE(scenes.UnloadSceneAsync(1, [&] { unloaded = true; }));
  EXPECT_FALSE(scenes.UnloadSceneAsync(2)) << "not loaded";
  scenes.Update();
  EXPECT_TRUE(unloaded);
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Root0"}));
  // Scene 0 itself goes here, yet its root lives on because it was handed over above; the lookup
  // at the end returns null.
  scenes.LoadSceneAsync(2, LoadSceneMode::Single);
  scenes.Update();
  EXPECT_EQ(RootNames(), (std::vector<std::string>{"Root0", "Root2"})) << "the kept root stays";
  EXPECT_EQ(std::count(log.begin(), log.end(), "~kept"), 0);
  EXPECT_EQ(scenes.GetSceneByBuildIndex(0), nullptr);
}

}  // namespace
