#pragma once
// Loads the layout file of one level id. The path comes from the file manager's
// GetLevelSourcePath, passed in as a function so this works before the manager is wired.
#include <cstdint>
#include <filesystem>
#include <functional>

#include "puzzle/levels/LoadBinaryFieldGenerator.h"

class LoadFileFieldGenerator : public LoadBinaryFieldGenerator {
 public:
  using LevelSourcePath = std::function<std::filesystem::path(int32_t levelId)>;

  // seconds2 > 0 replaces the file's two-star time.
  LoadFileFieldGenerator(int32_t levelId, int32_t seconds2, LevelSourcePath getLevelSourcePath);

  std::unique_ptr<Field> GenerateField() override;

 private:
  int32_t _levelId;
  int32_t _seconds2;
  LevelSourcePath _getLevelSourcePath;
};
