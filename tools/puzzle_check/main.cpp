// Loads a level layout, deals it, prints the free tiles and the hint, and can prove the deal.
//   puzzle_check <file.fm | level id> [--seed N] [--difficulty D] [--solve] [--hand8] [--all]
// A bare level id is looked up in the built-in layouts. --all checks every built-in layout.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "puzzle/blocks/OnlyUpBlocksController.h"
#include "puzzle/hint/MoveFinder.h"
#include "puzzle/levels/ILevelGenerator.h"
#include "puzzle/levels/LoadFileFieldGenerator.h"
#include "tools/solver/PuzzleSolver.h"

namespace fs = std::filesystem;

namespace {

fs::path BuiltinFolder() {
  return fs::path(ZENDALO_RESOURCES_DIR) / "Inbuild Levels";
}

// The defaults apply to a single check without flags; capacity is the hand size given to the
// solver, 7 or, with --hand8, 8. Only --all sets quiet.
struct Options {
  uint64_t seed = 1;
  float difficulty = 4;
  bool solve = false;
  bool quiet = false;
  int capacity = 7;
};

// Returns 0 when the layout loads and, if solving was asked for, is proved winnable; 1 when there
// is no board; 3 for any other outcome of the solver.
int Check(const fs::path& path, const Options& options) {
  // The callback ignores the level id it is given and returns the chosen path, so the two zeros do
  // not select a file. It captures path by reference, which outlives the loader.
  LoadFileFieldGenerator loader(0, 0, [&](int32_t) { return path; });
  std::unique_ptr<Field> field = loader.GenerateField();
  if (!field) {
    std::printf("%s: no board\n", path.c_str());
    return 1;
  }
  OnlyUpBlocksController blocks;
  // The blockers are set up on the loaded field before the deal; the free tiles, the hint and the
  // solver below all come after it.
  blocks.InitializeBlockers(*field);
  SeededRandomSource random(options.seed);
  TripleCellsZoneLevelGenerator dealer(options.difficulty, random);
  dealer.GenerateLevel(*field, field->TypeCount);

  std::printf("%s: %zu floors, %zu tiles, %d picture types, stars at %d s / %d s\n", path.filename().c_str(),
              field->FloorCount(), field->CellCount(), field->TypeCount, field->Default3StarsSeconds,
              field->Default2StarsSeconds);
  if (!options.quiet) {
    std::printf("free tiles (floor:index id:place):\n");
    for (size_t f = 0; f < field->FloorCount(); ++f) {
      const Floor& floor = field->GetFloor(f);
      for (size_t i = 0; i < floor.CellCount(); ++i) {
        if (!blocks.Blocked(floor.GetCell(i)))
          std::printf("  %zu:%zu %s\n", f, i, floor.GetCell(i).ToString().c_str());
      }
    }
    // The hint works on a copy of the field with its own clone of the blockers, which keeps the
    // dealt field for the solver further down.
    std::unique_ptr<Field> copy = field->GetCopy();
    auto clone = blocks.GetClone(*copy);
    MoveFinder finder(*copy, clone.get());
    if (auto move = finder.CalculateMoves(3)) {
      move->Cell->space = Cell::Space::Field;
      std::printf("hint: %s\n", move->Cell->ToString().c_str());
    } else {
      std::printf("hint: none\n");
    }
  }
  if (options.solve) {
    Tools::SolverOptions solverOptions;
    solverOptions.handCapacity = options.capacity;
    Tools::PuzzleSolver solver(*field, solverOptions);
    Tools::SolveResult result = solver.Solve();
    std::printf("solver: %s after %llu positions\n", Tools::OutcomeName(result.outcome),
                static_cast<unsigned long long>(result.nodes));
    // Only a proved win counts as success, so a search that ends without an answer also gives 3.
    return result.outcome == Tools::SolveOutcome::Winnable ? 0 : 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string target;
  bool all = false;
  // Options with a value step i past it. Any argument that matches no option becomes the target,
  // and the last such argument wins.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--seed" && i + 1 < argc)
      options.seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--difficulty" && i + 1 < argc)
      options.difficulty = std::strtof(argv[++i], nullptr);
    else if (arg == "--solve")
      options.solve = true;
    else if (arg == "--hand8")
      options.capacity = 8;
    else if (arg == "--all")
      all = true;
    else
      target = arg;
  }
  // Checking everything forces the solver on and the tile lists off, while seed, difficulty and
  // hand size still apply to each layout.
  if (all) {
    options.quiet = true;
    options.solve = true;
    int failed = 0;
    // Ids are tried from 0 until a file is missing: with 0.fm to 19.fm that makes 20 checks, and a
    // gap at 5 would end the loop after 4. A layout that fails to load counts as failed too, so
    // the exit code is then 3 rather than 1.
    for (int id = 0; fs::exists(BuiltinFolder() / (std::to_string(id) + ".fm")); ++id) {
      if (Check(BuiltinFolder() / (std::to_string(id) + ".fm"), options) != 0) ++failed;
    }
    return failed == 0 ? 0 : 3;
  }
  if (target.empty()) {
    std::fprintf(
        stderr,
        "usage: puzzle_check <file.fm | level id> [--seed N] [--difficulty D] [--solve] [--hand8] [--all]\n");
    return 2;
  }
  fs::path path = target;
  // An existing path wins over an id: "12" means 12.fm in the built-in folder unless something
  // named 12 exists in the working directory.
  if (!fs::exists(path)) path = BuiltinFolder() / (target + ".fm");
  return Check(path, options);
}
