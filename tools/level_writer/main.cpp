// Writes ".fm" level layouts.
//   level_writer --builtin <folder>       writes every built-in design as <id>.fm and prints the table
//   level_writer --text <in.txt> <out.fm> writes one layout described as text:
//       types <n> / time <seconds> / floor / <x> <y> (one tile per line, after its floor)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/level_writer/BuiltinLevels.h"

namespace {

// The first file that cannot be written ends the run, leaving the earlier ones in place. A row is
// printed only after its file is written.
int WriteBuiltin(const std::filesystem::path& folder) {
  std::error_code ec;
  // The error code is not looked at here; a folder that could not be made shows up as a failed
  // write of the first layout.
  std::filesystem::create_directories(folder, ec);
  std::printf("| level | name | floors | tiles | picture types | time (s) |\n|---|---|---|---|---|---|\n");
  for (const auto& design : Tools::BuiltinLevelDesigns()) {
    LevelLayout layout = Tools::BuildLayout(design);
    // Counted on the finished layout, so the table shows the tiles left after trimming, 39 rather
    // than 40 for the twin towers.
    size_t tiles = 0;
    for (const auto& floor : layout.floors) tiles += floor.size();
    auto bytes = LevelLayoutFile::Write(layout);
    auto path = folder / (std::to_string(design.levelId) + ".fm");
    if (!LevelLayoutFile::WriteFileAtomically(path, bytes)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
    std::printf("| %d | %s | %zu | %zu | %d | %d |\n", design.levelId, design.name.c_str(),
                layout.floors.size(), tiles, layout.typeCount, layout.gameTime);
  }
  return 0;
}

int WriteText(const std::filesystem::path& in, const std::filesystem::path& out) {
  std::ifstream file(in);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", in.c_str());
    return 1;
  }
  LevelLayout layout;
  std::string line;
  int lineNumber = 0;
  while (std::getline(file, line)) {
    ++lineNumber;
    std::istringstream words(line);
    std::string first;
    // Blank lines and lines starting with '#' are skipped but still counted, so the line number in
    // an error matches the text file.
    if (!(words >> first) || first[0] == '#') continue;
    if (first == "types") {
      // A word that is no number stores 0, which the check after the loop rejects unless a later
      // "types" line replaces it.
      words >> layout.typeCount;
    } else if (first == "time") {
      words >> layout.gameTime;
    } else if (first == "floor") {
      layout.floors.emplace_back();
    } else {
      float x = 0, y = 0;
      // The line is read again from its start because its first word is already used up. A
      // misspelt keyword also ends here and is reported as a bad tile; text after the two numbers
      // is ignored.
      std::istringstream pair(line);
      if (!(pair >> x >> y) || layout.floors.empty()) {
        std::fprintf(stderr, "%s:%d: expected \"x y\" after a \"floor\" line\n", in.c_str(), lineNumber);
        return 1;
      }
      layout.floors.back().emplace_back(x, y);
    }
  }
  // Tiles are written just as listed: this path checks for a floor and a type count but does not
  // trim to a multiple of three.
  if (layout.floors.empty() || layout.typeCount < 1) {
    std::fprintf(stderr, "%s: a layout needs a floor and \"types\" of at least 1\n", in.c_str());
    return 1;
  }
  auto bytes = LevelLayoutFile::Write(layout);
  if (!LevelLayoutFile::WriteFileAtomically(out, bytes)) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// Exit codes are 0 for success, 1 for a failed read, parse or write, and 2 for wrong usage. The
// argument count must match exactly.
int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--builtin" && argc == 3) return WriteBuiltin(argv[2]);
  if (mode == "--text" && argc == 4) return WriteText(argv[2], argv[3]);
  std::fprintf(stderr, "usage: level_writer --builtin <folder> | --text <in.txt> <out.fm>\n");
  return 2;
}
