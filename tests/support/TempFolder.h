#pragma once
// A folder of its own for one test under the test-data folder (ZENDALO_TEST_DATA_DIR, else the
// system's temporary folder), removed with everything in it when the test ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace test_support {

struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const std::string& tag) {
    const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    path = root / (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string File(const std::string& name) const { return (path / name).string(); }
};

}  // namespace test_support
