// Entry point: reads the flags, picks a mode (window, headless, ...) and runs it.
// A new mode is one row in kModes and one function.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "app/board_demo/BoardDemo.h"
#include "app/game/GameMode.h"
#include "app/gallery/Gallery.h"
#include "engine/app/HeadlessBackend.h"
#include "engine/app/SdlWindowBackend.h"
#include "engine/core/ExceptionReport.h"
#include "engine/core/Runtime.h"
#include "foundation/logging/DDebug.h"
#include "foundation/threading/CoroutineManager.h"

namespace {

struct Options {
  std::string mode = "window";
  uint64_t frames = 60;
};

// The game: straight into the first built-in level (flags of its own: --device, --level, --data-dir,
// --screenshot).
int g_argc = 0;
char** g_argv = nullptr;
int RunWindow(const Options&) {
  const int result = game::RunGame(g_argc, g_argv);
  GlobalCoroutineManager::DestroyInstance();
  return result;
}

int RunHeadless(const Options& options) {
  auto clock = std::make_unique<engine::ManualClockSource>();
  engine::ManualClockSource& manual = *clock;
  engine::Runtime runtime(std::move(clock));
  engine::HeadlessOptions headless;
  headless.frames = options.frames;
  headless.manualClock = &manual;  // deterministic 60 fps steps, as fast as the machine goes
  engine::HeadlessBackend::Run(runtime.Loop(), headless);
  GlobalCoroutineManager::DestroyInstance();
  runtime.Shutdown();
  return 0;
}

struct Mode {
  std::string_view flag;  // the flag that selects it ("" for the default)
  std::string_view name;
  int (*run)(const Options&);
};
constexpr Mode kModes[] = {
    {"", "window", &RunWindow},
    {"--headless", "headless", &RunHeadless},
};

bool ParseCount(std::string_view text, uint64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  value = v;
  return true;
}

// False (with a message) on a flag it does not know or a bad value.
bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.rfind("--log=", 0) == 0) continue;  // DDebug::ApplyDeveloperSwitch
    if (arg.rfind("--device=", 0) == 0 || arg.rfind("--level=", 0) == 0 || arg.rfind("--data-dir=", 0) == 0 ||
        arg.rfind("--remote-config-url=", 0) == 0 || arg.rfind("--db-server=", 0) == 0 ||
        arg.rfind("--stars-type=", 0) == 0 || arg.rfind("--screenshot=", 0) == 0 || arg.rfind("--ads=", 0) == 0 ||
        arg.rfind("--connectivity=", 0) == 0 || arg.rfind("--cloud-url=", 0) == 0 || arg.rfind("--link=", 0) == 0 ||
        arg == "--test-video" || arg.rfind("--notification-tap=", 0) == 0 ||
        arg == "--open-shop" || arg == "--two-players" || arg == "--open-challenge" || arg.rfind("--open-mini-game=", 0) == 0 || arg.rfind("--clock-offset=", 0) == 0 ||
        arg.rfind("--open-offer=", 0) == 0 || arg.rfind("--social=", 0) == 0)
      continue;  // the game's own
    if (arg == "--frames" || arg.rfind("--frames=", 0) == 0) {
      std::string_view value = arg == "--frames" ? (i + 1 < argc ? std::string_view(argv[++i]) : "") : arg.substr(9);
      if (!ParseCount(value, options.frames)) {
        std::fprintf(stderr, "zendalo: --frames needs a whole number, got \"%.*s\"\n", static_cast<int>(value.size()),
                     value.data());
        return false;
      }
      continue;
    }
    bool known = false;
    for (const Mode& mode : kModes) {
      if (!mode.flag.empty() && arg == mode.flag) {
        options.mode = std::string(mode.name);
        known = true;
      }
    }
    if (!known) {
      std::fprintf(stderr, "zendalo: unknown option \"%.*s\"\n", static_cast<int>(arg.size()), arg.data());
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  DDebug::ApplyDeveloperSwitch(argc, argv);
  engine::SetExceptionReporter([](std::exception_ptr e) { DDebug::LogException(e); });
  // The toolkit gallery reads its own flags (--profile=phone|tablet|notch, --screenshot=<png>).
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--gallery") return gallery::RunGallery(argc, argv);
  // The board demo (--board-demo[=<level>], --device=phone|tablet, --opening=0..5, --screenshot=<png>).
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]).rfind("--board-demo", 0) == 0) return board_demo::RunBoardDemo(argc, argv);
  // The developer listing of the scheduled notifications (--data-dir=<folder>).
  for (int i = 1; i < argc; ++i)
    if (std::string_view(argv[i]) == "--list-notifications") return game::ListNotifications(argc, argv);
  Options options;
  if (!ParseOptions(argc, argv, options)) return 2;
  g_argc = argc;
  g_argv = argv;
  for (const Mode& mode : kModes) {
    if (mode.name == options.mode) return mode.run(options);
  }
  return 2;
}
