/*
 * Checks the typed key-value store that keeps its values in a file or in memory, and the
 * process-wide PlayerPrefs access on top of it. File tests work in a TempFolder that lives as long
 * as the test, while the others open a store in memory. The cases cover what survives a reopen,
 * what a getter answers for an absent key or a value of another type, and what happens to a file
 * that is no store.
 */
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/files/FileIO.h"

namespace {

using engine::PlayerPrefs;
using engine::PrefsStore;

// A fresh folder under the build's test-data folder, removed afterwards.
struct TempFolder {
  std::filesystem::path path;
  TempFolder() {
    const char* base = std::getenv("ZENDALO_TEST_DATA_DIR");
    std::filesystem::path root = base ? base : std::filesystem::temp_directory_path();
    // The process id keeps test processes running at once apart, and the random number separates
    // folders within one process.
    path = root / ("prefs-" + std::to_string(::getpid()) + "-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    // The error_code overload reports a failed removal without throwing, which matters in a
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::string File(const char* name) const { return (path / name).string(); }
};

TEST(PrefsStore, ValuesSurviveReopeningTheFile) {
  TempFolder dir;
  const std::string file = dir.File("settings.sqlite");
  {
    // The inner scope destroys this store before the file is opened again, so the values read
    // below come from the file and not from a live object.
    auto store = PrefsStore::Open(file);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->SetInt("chests_index_key", -7));
    EXPECT_TRUE(store->SetFloat("volume", 0.25f));
    EXPECT_TRUE(store->SetString("theme_hud_path", "/x/ThemeHuds"));
    EXPECT_TRUE(store->SetString("empty", ""));
    EXPECT_TRUE(store->SetString("quote", "it's \"1\"; DROP TABLE prefs; --"));
  }
  auto store = PrefsStore::Open(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetInt("chests_index_key"), -7);
  EXPECT_FLOAT_EQ(store->GetFloat("volume"), 0.25f);
  EXPECT_EQ(store->GetString("theme_hud_path"), "/x/ThemeHuds");
  EXPECT_TRUE(store->HasKey("empty"));
  // A stored empty string is a value, so the default must not replace it.
  EXPECT_EQ(store->GetString("empty", "default"), "");
  EXPECT_EQ(store->GetString("quote"), "it's \"1\"; DROP TABLE prefs; --");
}

TEST(PrefsStore, AbsentKeysAndOtherTypesAnswerTheDefault) {
  auto store = PrefsStore::OpenInMemory();
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("a", 42), 42);
  EXPECT_EQ(store->GetString("a", "d"), "d");
  store->SetString("a", "12");
  EXPECT_EQ(store->GetInt("a", 5), 5) << "a text is not an integer";
  EXPECT_FLOAT_EQ(store->GetFloat("a", 1.5f), 1.5f);
  store->SetInt("a", 12);
  EXPECT_EQ(store->GetInt("a", 5), 12) << "a later Set replaces the type too";
  EXPECT_EQ(store->GetString("a", "d"), "d");
}

TEST(PrefsStore, FindIntTellsAnAbsentKeyFromAStoredValue) {
  auto store = PrefsStore::OpenInMemory();
  ASSERT_TRUE(store);
  // FindInt has three outcomes: nullopt for no key, the default for a key holding another type,
  // and otherwise the stored integer.
  EXPECT_EQ(store->FindInt("a", 7), std::nullopt);
  store->SetInt("a", 0);
  EXPECT_EQ(store->FindInt("a", 7), 0) << "a stored 0 is a value";
  store->SetInt("a", -12);
  EXPECT_EQ(store->FindInt("a", 7), -12);
  store->SetString("a", "12");
  EXPECT_EQ(store->FindInt("a", 7), 7) << "present, but not an integer: the default";
  store->DeleteKey("a");
  EXPECT_EQ(store->FindInt("a", 7), std::nullopt);
}

TEST(PrefsStore, DeleteKeyAndDeleteAll) {
  auto store = PrefsStore::OpenInMemory();
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  EXPECT_TRUE(store->DeleteKey("a"));
  // Deleting a key that is not there counts as success.
  EXPECT_TRUE(store->DeleteKey("never-there"));
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_TRUE(store->HasKey("b"));
  EXPECT_TRUE(store->DeleteAll());
  EXPECT_FALSE(store->HasKey("b"));
}

TEST(PrefsStore, KeysWithAnyBytesStayApart) {
  auto store = PrefsStore::OpenInMemory();
  // The explicit length keeps the zero byte and the b; built from the bare literal, the string
  // would end at the zero and equal "a".
  const std::string withNul("a\0b", 3);
  store->SetInt(withNul, 1);
  store->SetInt("a", 2);
  EXPECT_EQ(store->GetInt(withNul), 1);
  EXPECT_EQ(store->GetInt("a"), 2);
  // If the key were pasted into the SQL text, the OR would match the rows stored above; as a plain
  // key it matches none and gives 9.
  EXPECT_EQ(store->GetInt("remote_ads_on_inter' OR '1'='1", 9), 9);
}

TEST(PrefsStore, ADamagedFileIsSetAsideAndAFreshStoreStarts) {
  TempFolder dir;
  const std::string file = dir.File("settings.sqlite");
  {
    // The scope closes the stream, so the bytes are in the file before Open looks at it.
    std::ofstream out(file, std::ios::binary);
    out << "this is not a settings store, just some bytes that happen to be here";
  }
  auto store = PrefsStore::Open(file);
  ASSERT_TRUE(store);
  EXPECT_FALSE(store->HasKey("x"));
  EXPECT_TRUE(store->SetInt("x", 3));
  // Open moved the unreadable file to this name, which left the original path free for the new
  // store.
  EXPECT_TRUE(engine::FileIO::IsFile(file + ".damaged")) << "the old bytes are kept, not overwritten";
}

TEST(PrefsStore, SaveFlushesAFileStore) {
  TempFolder dir;
  auto store = PrefsStore::Open(dir.File("s.sqlite"));
  ASSERT_TRUE(store);
  store->SetInt("k", 1);
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(store->GetInt("k"), 1);
}

TEST(PlayerPrefs, ScopedStoreReplacesAndRestoresTheProcessStore) {
  engine::ScopedPrefsStore outer;
  PlayerPrefs::SetInt("k", 1);
  {
    // The inner store starts empty and takes over the static calls; when its scope ends, the outer
    // store answers again with its own 1.
    engine::ScopedPrefsStore inner;
    EXPECT_FALSE(PlayerPrefs::HasKey("k"));
    PlayerPrefs::SetInt("k", 2);
  }
  EXPECT_EQ(PlayerPrefs::GetInt("k"), 1);
}

}  // namespace
