/*
 * Checks the file helpers on real folders, and the rules that pick the data folder. Writes and
 * copies go through a temporary file next to the target, so the tests look at the target's
 * content, its mode and whatever is left beside it. A fault hook stands in for a full disk. The
 * data path test works by changing environment variables and the command line override, from the
 * weakest source to the strongest.
 */
#include "engine/files/FileIO.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/files/DataPaths.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::FileIO;
using engine::PathComponent;

// Supplies the base class argument once, so a test can declare its folder without any.
struct TempFolder : test_support::TempFolder {
  TempFolder() : test_support::TempFolder("files") {}
};

// A failed read is recorded with its path but does not end the test, so the caller's comparison
// still runs.
std::string Read(const std::string& path) {
  std::string text;
  EXPECT_TRUE(FileIO::ReadAllText(path, text)) << path;
  return text;
}

TEST(PathComponent, OnlyOnePlainComponentIsAFileName) {
  struct Case {
    // A std::string and not a char pointer, because the case with an embedded NUL needs its length
    // of 3; as a C string it would end after "a" and look harmless.
    std::string name;
    bool safe;
  } cases[] = {
      {"Rose_2", true},
      {"theme_4.png", true},
      {"1598608462025", true},
      {"lumenfall-girl.v2", true},
      {"en", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"/etc", false},
      {"a\\b", false},
      {"a b", false},
      {"caf\xc3\xa9", false},
      {std::string("a\0b", 3), false},
      {"~user", false},
      {std::string(PathComponent::MaxLength, 'a'), true},
      {std::string(PathComponent::MaxLength + 1, 'a'), false},
  };
  // MaxLength itself is accepted and one character more is refused. The name is printed in quotes
  // so that spaces can be seen.
  for (const Case& c : cases) EXPECT_EQ(PathComponent::IsSafe(c.name), c.safe) << '"' << c.name << '"';
}

TEST(FileIO, JoinPutsOneSeparatorBetweenParts) {
  EXPECT_EQ(FileIO::Join("/a", "b"), "/a/b");
  // Separators on both sides are merged into one: "/a/" and "/b" give "/a/b".
  EXPECT_EQ(FileIO::Join("/a/", "/b"), "/a/b");
  EXPECT_EQ(FileIO::Join("", "b"), "b");
  EXPECT_EQ(FileIO::ParentOf("/a/b/c.tmp"), "/a/b");
  EXPECT_EQ(FileIO::ParentOf("c"), ".");
}

TEST(FileIO, AtomicWriteReplacesAndLeavesNoTemporary) {
  TempFolder dir;
  const std::string path = dir.File("chests.info");
  // The first text is longer on purpose: writing the second over it in place would leave a tail
  // behind.
  ASSERT_TRUE(FileIO::WriteAllTextAtomic(path, "first, and longer than the second"));
  ASSERT_TRUE(FileIO::WriteAllTextAtomic(path, "second"));
  EXPECT_EQ(Read(path), "second");
  EXPECT_FALSE(FileIO::Exists(FileIO::TempPathFor(path)));
  EXPECT_EQ(FileIO::ListFiles(dir.path.string()), std::vector<std::string>{"chests.info"});
}

TEST(FileIO, OwnerOnlyWriteIsNeverReadableByOthers) {
  namespace fs = std::filesystem;
  TempFolder dir;
  const std::string path = dir.File("secret.json");
  // A temporary left behind by an earlier run, readable by everyone, must not lend its mode.
  { std::ofstream(FileIO::TempPathFor(path)) << "old"; }
  // Mode 0644 lets group and others read, so reusing the old temporary as it is would carry that
  // access over to the target.
  fs::permissions(FileIO::TempPathFor(path), fs::perms(0644));
  ASSERT_TRUE(FileIO::WriteAllTextAtomic(path, "{\"k\":1}", FileIO::Access::OwnerOnly));
  EXPECT_EQ(Read(path), "{\"k\":1}");
  // The mask keeps just the permission bits, and the expected result equals 0600.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(fs::exists(FileIO::TempPathFor(path)));
}

TEST(FileIO, ReadRefusesFilesOverTheCap) {
  TempFolder dir;
  const std::string path = dir.File("big");
  ASSERT_TRUE(FileIO::WriteAllTextAtomic(path, std::string(1000, 'x')));
  std::vector<uint8_t> bytes;
  // The cap is inclusive: 1000 bytes fail with a cap of 999 and pass with 1000. A refused read
  // leaves no partial content.
  EXPECT_FALSE(FileIO::ReadAllBytes(path, bytes, 999));
  EXPECT_TRUE(bytes.empty());
  EXPECT_TRUE(FileIO::ReadAllBytes(path, bytes, 1000));
  EXPECT_EQ(bytes.size(), 1000u);
  EXPECT_FALSE(FileIO::ReadAllBytes(dir.File("missing"), bytes));
  EXPECT_FALSE(FileIO::ReadAllBytes(dir.path.string(), bytes)) << "a folder is not a file";
}

TEST(FileIO, CopyChangesTheTargetOnlyOnSuccess) {
  TempFolder dir;
  const std::string target = dir.File("1.fm");
  ASSERT_TRUE(FileIO::WriteAllTextAtomic(target, "old layout"));
  EXPECT_FALSE(FileIO::CopyFileAtomic(dir.File("missing.fm"), target));
  EXPECT_EQ(Read(target), "old layout");

  ASSERT_TRUE(FileIO::WriteAllTextAtomic(dir.File("src.fm"), "new layout"));
  // Returning an errno value makes that step fail, and 0 lets it go on. The hook is set after the
  // source file is written, since it would make that write fail too.
  FileIO::SetFaultHook(
      [](std::string_view step, const std::string&) { return step == "write" ? ENOSPC : 0; });
  EXPECT_FALSE(FileIO::CopyFileAtomic(dir.File("src.fm"), target));
  // The hook is not tied to an object, so it has to be cleared before the copy below and before
  // other tests write files.
  FileIO::SetFaultHook(nullptr);
  EXPECT_EQ(Read(target), "old layout");

  EXPECT_TRUE(FileIO::CopyFileAtomic(dir.File("src.fm"), target));
  EXPECT_EQ(Read(target), "new layout");
}

TEST(FileIO, ListFilesFiltersBySuffixAndSkipsFolders) {
  TempFolder dir;
  // "2.aa.tmp" contains the suffix but does not end in it, and the folder "5.aa" ends in it but is
  // no file, so both must be missing from the result.
  for (const char* name : {"3.aa", "-1.aa", "2.aa.tmp", "x.wi"})
    ASSERT_TRUE(FileIO::WriteAllTextAtomic(dir.File(name), "x"));
  ASSERT_TRUE(FileIO::CreateDirectories(dir.File("5.aa")));
  EXPECT_EQ(FileIO::ListFiles(dir.path.string(), ".aa"), (std::vector<std::string>{"-1.aa", "3.aa"}));
}

TEST(FileIO, CreateDirectoriesMakesParentsAndRefusesAFile) {
  TempFolder dir;
  EXPECT_TRUE(FileIO::CreateDirectories(dir.File("a/b/c")));
  // An existing folder counts as success, while an existing file at the same path, tried below, is
  // a failure.
  EXPECT_TRUE(FileIO::CreateDirectories(dir.File("a/b/c"))) << "again is fine";
  EXPECT_TRUE(FileIO::IsFolder(dir.File("a/b/c")));
  ASSERT_TRUE(FileIO::WriteAllTextAtomic(dir.File("f"), "x"));
  EXPECT_FALSE(FileIO::CreateDirectories(dir.File("f")));
}

TEST(DataPaths, OverrideThenEnvironmentThenXdg) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer be valid once setenv changes the
  // variable.
  const std::string keepXdg = oldXdg ? oldXdg : "";
  ::unsetenv("ZENDALO_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(engine::DataPaths::PersistentDataPath(), "/xdg/data/Zendalo");
  ::setenv("ZENDALO_DATA_DIR", "/env/dir/", 1);
  // The variable names the folder itself: no application name is appended as with XDG, and the
  // trailing slash is dropped.
  EXPECT_EQ(engine::DataPaths::PersistentDataPath(), "/env/dir");
  // Arrays are used because argv needs pointers to writable characters, which string literals do
  // not give.
  char arg0[] = "game";
  char arg1[] = "--data-dir=/flag/dir";
  char* argv[] = {arg0, arg1};
  engine::DataPaths::ApplyCommandLine(2, argv);
  // The environment variable is still set, so this shows that the flag ranks above it.
  EXPECT_EQ(engine::DataPaths::PersistentDataPath(), "/flag/dir");
  engine::DataPaths::SetPersistentDataPathOverride("");
  ::unsetenv("ZENDALO_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "relative/path", 1);
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(engine::DataPaths::PersistentDataPath(), "/home/player/.local/share/Zendalo")
      << "a relative XDG is ignored";
  if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1);
}

}  // namespace
