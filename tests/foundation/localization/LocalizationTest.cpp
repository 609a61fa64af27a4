// Language choice, lookups with fallbacks, text rules, the label registry, images, fonts, timers,
// and the refresh of tables from the local server.
#include <gtest/gtest.h>

#include "foundation/utilities/StringExtensions.h"

#include <filesystem>
#include <map>
#include <set>

#include "engine/device/DeviceProfile.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Node.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/localization/LocalizedComponents.h"
#include "tests/remote/server/ServerFixture.h"

namespace {

using Localization::DeviceLanguage;
using Localization::LocalizationImage;
using Localization::LocalizationManager;
using Localization::LocalizationText;
using Localization::Rule;
using Localization::TimeSpanExtensions;

// Gives the JSON shape shared by the built-in lockit files and the server's table documents.
// Table(5, {{"hello", "Hi"}}) yields an object whose meta.lastupdate is 5 and whose _translates
// maps "hello" to "Hi". The stamp decides later whether a server table replaces a local one.
std::string Table(int64_t stamp, const nlohmann::json& translates) {
  return nlohmann::json{{"meta", {{"lastupdate", stamp}}}, {"_translates", translates}}.dump();
}

// Gives each test its own built-in tables for "en", "ru" and "tr" and a local server. A test first
// adjusts the files or server documents, then calls Start, and runs RunIdle when it wants the
// server's tables to arrive. Languages without a file here, such as "zh" and "it", exercise the
// fallback to English.
class LocalizationTest : public server_test::ServerFixture {
 protected:
  void SetUp() override {
    ServerFixture::SetUp();
    WriteBuiltInHosts(0);
    server.SetDocument("servers", HostsJson(0));
    // Stamp 1 lets a server table with stamp 5 win and one with stamp 1 lose. "same" translates to
    // its own key and "empty" to nothing, which are the two edge cases of a lookup. The stars in
    // the "_24" texts have no meaning of their own: they make it visible which plural form was
    // picked.
    WriteLockit("en", Table(1, {{"hello", "Hello"},
                                {"only_en", "English only"},
                                {"same", "same"},
                                {"empty", ""},
                                {"bonus_time_for_combo", "+{0} sec"},
                                {"timer_day", "{0} day"},
                                {"timer_days_24", "{0} days*"},
                                {"timer_days", "{0} days"},
                                {"timer_hour", "{0} hour"},
                                {"timer_hours_24", "{0} hours*"},
                                {"timer_hours", "{0} hours"},
                                {"timer_min", "{0} min"},
                                {"timer_mins_24", "{0} mins*"},
                                {"timer_mins", "{0} mins"},
                                {"timer_less_min", "less than a minute"},
                                {"daily_time_left", "Ends in {0}"},
                                {"chest_opened_push_title", "Open!"},
                                {"chest_opened_push_body", "Collect it"},
                                {"local_4d_1_title", "T1"},
                                {"local_4d_2_title", "T2"},
                                {"local_4d_3_title", "T3"}}));
    // The Russian table is kept small on purpose of the lookups: "only_en" and the combo text are
    // absent so that they must come from English, while "empty" is empty in both tables.
    WriteLockit("ru", Table(1, {{"hello", "Привет"}, {"empty", ""}}));
    WriteLockit("tr", Table(1, {{"title", "istanbul"}}));
  }
  // The localization manager was built on the base fixture's files and server manager, so it goes
  // before the base takes those down.
  void TearDown() override {
    localization.reset();
    ServerFixture::TearDown();
  }
  void WriteLockit(const std::string& lang, const std::string& json) {
    server_test::WriteText(resDir / "Configs" / ("lockit_" + lang + ".json"), json);
  }
  // The order matters: the server manager is initialized first, and the device language is set
  // before Initialize, which picks the current language from it and loads the tables. After Start
  // the texts are still the local ones; tables from the server come in with RunIdle.
  LocalizationManager& Start(DeviceLanguage device) {
    auto& m = Make(&session);
    m.Initialize();
    localization = std::make_unique<LocalizationManager>(*files, m);
    localization->SetDeviceLanguage(device);
    localization->Initialize();
    return *localization;
  }
  // A node with a label, owned by the test.
  std::unique_ptr<engine::Node> MakeLabel(const std::string& text = "initial") {
    auto node = std::make_unique<engine::Node>("Label");
    node->AddComponent<engine::Label>(text);
    return node;
  }
  static engine::Label* LabelOf(engine::Node& node) { return node.GetComponent<engine::Label>(); }

  engine::Event<> session;
  std::unique_ptr<LocalizationManager> localization;
};

TEST(LocalizationLanguages, DeviceLanguageToAppLanguage) {
  // A region or script suffix is accepted after either "-" or "_" and does not change the result.
  // Ukrainian and Belarusian map to Russian, while a language the game does not offer ("pl"), an
  // unknown code and an empty one end in English.
  struct Case {
    const char* platform;
    const char* code;
  } cases[] = {{"en-US", "en"}, {"uk", "ru"},    {"be", "ru"},    {"ru_RU", "ru"}, {"zh-TW", "zh"}, {"zh-Hans", "zh"},
               {"zh", "zh"},    {"pt_BR", "pt"}, {"tr", "tr"},    {"ja", "ja"},    {"ko-KR", "ko"}, {"pl", "en"},
               {"xx", "en"},    {"", "en"},      {"es-419", "es"}, {"fr-CA", "fr"}, {"de", "de"},    {"it", "it"}};
  for (const Case& c : cases) {
    EXPECT_EQ(LocalizationManager::GetLanguageKey(LocalizationManager::FromPlatformCode(c.platform)), c.code)
        << c.platform;
  }
  // The two steps keep different detail: FromPlatformCode still tells Traditional Chinese and
  // Unknown apart, and GetLanguageKey then folds them into "zh" and "en".
  EXPECT_EQ(LocalizationManager::FromPlatformCode("zh-TW"), DeviceLanguage::ChineseTraditional);
  EXPECT_EQ(LocalizationManager::FromPlatformCode("xx"), DeviceLanguage::Unknown);
}

TEST(LocalizationLanguages, CodesIdsAndTheReverseMap) {
  // Walks the whole table there and back, so a language added with a repeated id or code, or
  // without a matching device language, fails here.
  for (const auto& [id, code] : LocalizationManager::AppLanguages) {
    EXPECT_EQ(LocalizationManager::GetLanguageId(code), id);
    EXPECT_EQ(LocalizationManager::GetLanguageKey(id), code);
    EXPECT_EQ(LocalizationManager::GetLanguageKey(LocalizationManager::GetSystemLanguage(code)), code);
  }
  // An unknown code gives id 0, which is English, so the result alone cannot tell "pl" from "en".
  EXPECT_EQ(LocalizationManager::GetLanguageId("pl"), 0);
  EXPECT_EQ(LocalizationManager::GetSystemLanguage(""), DeviceLanguage::English);
  // GetSystemLanguage knows the app's own codes alone. "uk" is a platform code, so it gives
  // English here, although FromPlatformCode leads the same code to Russian.
  EXPECT_EQ(LocalizationManager::GetSystemLanguage("uk"), DeviceLanguage::English);
}

// These are static calls made without a manager, so they must answer without any table: the
// language is "en", and a key comes back as itself, or as an empty text when the second argument
// asks for that.
TEST(LocalizationLanguages, BeforeInitializeKeysComeBack) {
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "en");
  EXPECT_EQ(LocalizationManager::TranslateKey("hello"), "hello");
  EXPECT_EQ(LocalizationManager::TranslateKey("hello", true), "");
  EXPECT_EQ(LocalizationManager::TranslateKey(""), "");
}

TEST_F(LocalizationTest, TranslateKeyFallsBackToEnglishThenTheKey) {
  // A Ukrainian device leads to "ru", which gives the lookups below a first table (Russian) that
  // differs from the fallback (English).
  Start(DeviceLanguage::Ukrainian);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "ru");
  // A text found in English counts as found, so "only_en" ignores the flag. A translation equal to
  // its key counts as missing: "same" gives "same" without the flag and "" with it. An empty
  // translation counts as missing too, so "empty" shows its key.
  struct Case {
    const char* key;
    bool emptyIfNotFound;
    const char* text;
  } cases[] = {
      {"hello", false, "Привет"},      {"only_en", false, "English only"}, {"only_en", true, "English only"},
      {"missing", false, "missing"},   {"missing", true, ""},              {"same", false, "same"},
      {"same", true, ""},              {"empty", false, "empty"},          {"", false, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocalizationManager::TranslateKey(c.key, c.emptyIfNotFound), c.text) << c.key;
    EXPECT_EQ(StringExtensions::Translate(c.key, c.emptyIfNotFound), c.text) << "short form: " << c.key;
  }
}

TEST_F(LocalizationTest, ChangeAndNextLanguage) {
  // The ids run from 0 to 10, with Chinese last, which makes it the start that shows the wrap. The
  // fixture has no Chinese table.
  Start(DeviceLanguage::Chinese);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "zh");
  LocalizationManager::NextLanguage();  // 10 wraps to 0
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "en");
  // The fixture's Russian file does hold "hello", so the check below would see "Привет" if a
  // change of language loaded a table by itself.
  LocalizationManager::NextLanguage();
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "ru");
  // Only the two tables of the start are loaded: Russian now shows English texts.
  EXPECT_EQ(LocalizationManager::TranslateKey("hello"), "Hello");
}

TEST_F(LocalizationTest, RuleText) {
  Start(DeviceLanguage::English);
  // The table holds "+{0} sec", and the argument 5 fills the hole.
  EXPECT_EQ(Rule::Create("bonus_time_for_combo", 5).GetText(), "+5 sec");
  // The two extra arguments are put before and after the translated text; std::nullopt leaves that
  // side out, as the next line shows.
  EXPECT_EQ(Rule::CreateP("hello", std::string("<b>"), std::string("</b>")).GetText(), "<b>Hello</b>");
  EXPECT_EQ(Rule::CreateP("hello", std::nullopt, std::string("!")).GetText(), "Hello!");
  Rule empty = Rule::Create("missing");
  EXPECT_EQ(empty.GetText(), "missing");
  // The flag is read when GetText runs, so setting it on a finished rule changes the next result
  // from the key to an empty text.
  empty.EmptyIfNotTranslate = true;
  EXPECT_EQ(empty.GetText(), "");
  Rule upper = Rule::Create("only_en");
  upper.Upcase = true;
  EXPECT_EQ(upper.GetText(), "ENGLISH ONLY");
}

TEST_F(LocalizationTest, FormatsFromTablesNeverBreakTheText) {
  // Replaces the English file written by SetUp. It has to happen before Start, which reads the
  // file.
  server_test::WriteText(resDir / "Configs" / "lockit_en.json",
                         Table(1, {{"two", "{0} of {1}"}, {"far", "x{3}y"}, {"stray", "{0} { x}"}, {"bad", "{0:Q9}"}}));
  Start(DeviceLanguage::English);
  EXPECT_EQ(Rule::Create("two", 1, "b").GetText(), "1 of b");
  EXPECT_EQ(Rule::Create("two", 1).GetText(), "1 of {1}");   // more holes than arguments
  // A hole whose index is beyond the arguments stays as written, even when it is the sole hole in
  // the text.
  EXPECT_EQ(Rule::Create("far", 1).GetText(), "x{3}y");
  // "{ x}" holds no index, so it is plain text, and the valid hole before it is still filled.
  EXPECT_EQ(Rule::Create("stray", 7).GetText(), "7 { x}");
  // A format that is not understood is dropped and the value is written plainly: "{0:Q9}" with 7
  // gives "7".
  EXPECT_EQ(Rule::Create("bad", 7).GetText(), "7");
}

// An upper-cased rule follows the device's culture (the device profile's language), except that
// Turkish texts take the English (US) rules, so "i" becomes "I".
TEST_F(LocalizationTest, UpperCaseFollowsTheDeviceCultureAndEnglishRulesInTurkish) {
  // The device profile is shared by the whole process, so it is put back after the loop. The loop
  // uses EXPECT, so a failed case still reaches that line.
  const engine::DeviceProfile before = engine::DeviceProfile::Current();
  // The same word on the same device shows which setting decides: with device "tr" and language 3
  // (Turkish) "istanbul" becomes "ISTANBUL", with language 0 (English) it becomes "İSTANBUL". The
  // other rows cover a letter that grows ("ß" to "SS") and the Greek accent, which is dropped
  // under "el" but kept under "en".
  struct Case {
    const char* deviceCulture;
    int language;  // the current language's id
    const char* key;
    const char* upper;
  } cases[] = {
      {"tr", 3, "istanbul", "ISTANBUL"},
      {"tr-TR", 3, "istanbul", "ISTANBUL"},
      {"tr", 0, "istanbul", "İSTANBUL"},
      {"az", 0, "istanbul", "İSTANBUL"},
      {"en-US", 0, "istanbul", "ISTANBUL"},
      {"de", 4, "straße", "STRASSE"},
      {"el", 0, "άλφα", "ΑΛΦΑ"},
      {"en", 0, "άλφα", "ΆΛΦΑ"},
      {"ru", 1, "ёжик", "ЁЖИК"},
  };
  Start(DeviceLanguage::English);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.deviceCulture) + " " + c.key);
    engine::DeviceProfile device = before;
    device.Language = c.deviceCulture;
    engine::DeviceProfile::SetCurrent(device);
    // The app language is set for each case because the Turkish exception looks at it and not at
    // the device's culture.
    LocalizationManager::ChangeLanguage(c.language);
    Rule rule = Rule::Create(c.key);  // no translation: the key itself is shown
    rule.Upcase = true;
    EXPECT_EQ(rule.GetText(), c.upper);
  }
  engine::DeviceProfile::SetCurrent(before);
  // Markup keeps its case; a "<" that opens no tag is text.
  EXPECT_EQ(Localization::ToUpperText("привет <b>x</b> <color=#ffaa00>é</color>", "en"),
            "ПРИВЕТ <b>X</b> <color=#ffaa00>É</color>");
  // The "<" is followed by a space, so it opens no tag and the "b" after it is raised like other
  // text.
  EXPECT_EQ(Localization::ToUpperText("a < b > c", "en"), "A < B > C");
}

TEST_F(LocalizationTest, UpperCaseInTurkishUsesTheEnglishRule) {
  Start(DeviceLanguage::Turkish);
  // Unlike the cases above, this text comes from a table ("title" in the Turkish file) and the app
  // language comes from the device at the start, so the rule is checked along the normal path.
  Rule rule = Rule::Create("title");
  rule.Upcase = true;
  EXPECT_EQ(rule.GetText(), "ISTANBUL");
}

TEST_F(LocalizationTest, Notifications) {
  Start(DeviceLanguage::English);
  // A count of 1 uses the name as it is, with "_title" and "_body" added for the two lookups;
  // leaving the count out gives the same key.
  const auto plain = LocalizationManager::GetNotification("chest_opened_push", 1);
  EXPECT_EQ(plain.Key, "chest_opened_push");
  EXPECT_EQ(plain.Title, "Open!");
  EXPECT_EQ(plain.Body, "Collect it");
  EXPECT_EQ(LocalizationManager::GetNotification("chest_opened_push").Key, "chest_opened_push");
  std::set<std::string> seen;
  // The fixed seed makes the draws repeatable, so the check that all three variants turn up within
  // 200 tries gives the same answer on each run.
  LocalizationManager::SeedRandom(7);
  for (int i = 0; i < 200; ++i) {
    const auto n = LocalizationManager::GetNotification("local_4d", 3);
    seen.insert(n.Key);
    // Title "T2" belongs to key "local_4d_2", so comparing the last digit proves that the key and
    // the title come from the same draw.
    EXPECT_EQ(n.Title, "T" + n.Key.substr(n.Key.size() - 1));
  }
  EXPECT_EQ(seen, (std::set<std::string>{"local_4d_1", "local_4d_2", "local_4d_3"}));
}

TEST_F(LocalizationTest, LabelRegistry) {
  Start(DeviceLanguage::English);
  auto node = MakeLabel();
  engine::Label* label = LabelOf(*node);
  // The registry is shared by all labels of the process, so the test compares with the count it
  // found instead of with fixed numbers.
  const size_t before = LocalizationText::RegisteredCount();
  LocalizationText::Add(label, Rule::Create("only_en"));
  LocalizationText::Add(label, Rule::Create("hello"));  // the second rule replaces the first
  EXPECT_EQ(LocalizationText::RegisteredCount(), before + 1);
  EXPECT_EQ(label->Text(), "Hello");
  LocalizationText::Remove(label);
  EXPECT_EQ(LocalizationText::RegisteredCount(), before);
  LocalizationText::Remove(label);  // not present: nothing happens
}

TEST_F(LocalizationTest, SkipAndEmptyFlagsOfARuleWithoutTranslation) {
  Start(DeviceLanguage::English);
  // The skip flag matters when the result would be empty: with both flags set the label keeps
  // "initial". With skip alone the key counts as a text to show, so "missing" replaces the old
  // text.
  struct Case {
    bool skip, empty;
    const char* shown;
  } cases[] = {{true, true, "initial"}, {true, false, "missing"}, {false, true, ""}, {false, false, "missing"}};
  for (const Case& c : cases) {
    // Each case needs a fresh label, or "initial" would already have been overwritten by the case
    // before.
    auto node = MakeLabel();
    Rule rule = Rule::Create("missing");
    rule.SkipChangeVisibleIfnNotTranslated = c.skip;
    rule.EmptyIfNotTranslate = c.empty;
    LocalizationText::Translate(LabelOf(*node), rule);
    EXPECT_EQ(LabelOf(*node)->Text(), c.shown) << c.skip << c.empty;
  }
}

TEST_F(LocalizationTest, ALabelDestroyedWithoutRemoveIsNotTouched) {
  Start(DeviceLanguage::English);
  const size_t before = LocalizationText::RegisteredCount();
  auto gone = MakeLabel();
  LocalizationText::Add(LabelOf(*gone), Rule::Create("hello"));
  gone.reset();  // no Remove
  auto stays = MakeLabel();
  // The component registers the label of its node when Start runs; here the test calls Start
  // itself.
  auto* component = stays->AddComponent<Localization::LocalizationText>(Rule::Create("only_en"));
  component->Start();
  auto left = MakeLabel();
  engine::Label* leftLabel = LabelOf(*left);
  LocalizationText::Add(leftLabel, Rule::Create("hello"));
  left->RemoveComponent(leftLabel);  // the label leaves a node that lives on
  // The three are the labels of gone, stays and left. Two of them no longer exist but are still
  // counted, because the registry drops dead entries during the next TranslateAll and not at the
  // moment of destruction.
  EXPECT_EQ(LocalizationText::RegisteredCount(), before + 3);
  LocalizationText::TranslateAll();  // the sanitizer build catches any touch of the dead ones
  EXPECT_EQ(LocalizationText::RegisteredCount(), before + 1);
  EXPECT_EQ(LabelOf(*stays)->Text(), "English only");
  stays.reset();  // the component's own registration ends with it
  EXPECT_EQ(LocalizationText::RegisteredCount(), before);
}

TEST_F(LocalizationTest, ImageFallsBackToTheEnglishSpriteAndSize) {
  Start(DeviceLanguage::Russian);
  // The image parameters keep the addresses of these sprites, so they are declared before the node
  // and outlive it.
  engine::Sprite english, russian;
  auto node = std::make_unique<engine::Node>("Image");
  auto* image = node->AddComponent<engine::Image>();
  auto* item = node->AddComponent<LocalizationImage>();
  // With Russian as the language and just an English entry, the sprite and its size both have to
  // come from the fallback. Adding the Russian entry later must then change both together.
  item->_params[DeviceLanguage::English] = {&english, {120, 40}};
  EXPECT_EQ(image->GetSprite(), nullptr);  // registration alone applies nothing
  LocalizationImage::TranslateAll();
  EXPECT_EQ(image->GetSprite(), &english);
  EXPECT_EQ(node->SizeDelta(), (engine::Vector2{120, 40}));
  item->_params[DeviceLanguage::Russian] = {&russian, {90, 30}};
  LocalizationImage::TranslateAll();
  EXPECT_EQ(image->GetSprite(), &russian);
  EXPECT_EQ(node->SizeDelta(), (engine::Vector2{90, 30}));
  const size_t live = LocalizationImage::LiveCount();
  node.reset();
  EXPECT_EQ(LocalizationImage::LiveCount(), live - 1);
}

TEST(LocalizationFonts, FacesAreLoadedOncePerTypeAndAMissingOneIsRemembered) {
  // The loader and the loaded faces are shared by all switchers. The reset clears what earlier
  // tests left, and the one at the end drops the loader below, which refers to this test's local
  // list.
  Localization::FontSwitcher::ResetForTests();
  std::vector<std::string> asked;
  Localization::FontSwitcher::SetLoader([&](const std::string& name) -> std::optional<Localization::FontAsset> {
    asked.push_back(name);
    if (name == "Multi SDF") return std::nullopt;
    return Localization::FontAsset{name, engine::FontFace{name, "/fonts/" + name + ".ttf", "", 0}};
  });
  engine::Node a("a"), b("b"), c("c");
  a.AddComponent<engine::Label>("x");
  b.AddComponent<engine::Label>("y");
  // Bold is set so that the last check can show that a switch without a face leaves the label's
  // style alone too.
  c.AddComponent<engine::Label>("z")->SetBold(true);
  a.AddComponent<Localization::FontSwitcher>(Localization::FontType::Heavy)->SwitchFont();
  b.AddComponent<Localization::FontSwitcher>(Localization::FontType::Heavy)->SwitchFont();
  c.AddComponent<Localization::FontSwitcher>(Localization::FontType::Multi)->SwitchFont();
  // The second switch on the same missing type must not ask the loader again; the list below
  // therefore holds "Multi SDF" once, just as it holds "Heavy SDF" once for two labels.
  c.GetComponent<Localization::FontSwitcher>()->SwitchFont();
  EXPECT_EQ(asked, (std::vector<std::string>{"Heavy SDF", "Multi SDF"}));
  EXPECT_EQ(a.GetComponent<engine::Label>()->Face().Path, "/fonts/Heavy SDF.ttf");
  EXPECT_EQ(b.GetComponent<engine::Label>()->Face().Path, "/fonts/Heavy SDF.ttf");
  EXPECT_TRUE(c.GetComponent<engine::Label>()->Face().IsDefault()) << "no face: the label keeps its own";
  EXPECT_TRUE(c.GetComponent<engine::Label>()->Bold());
  Localization::FontSwitcher::ResetForTests();
}

// The game's faces are real fonts of their own: three weights of one Latin family, and a CJK face.
TEST(LocalizationFonts, TheFourFacesAreDifferentFontsThatDrawTheirTexts) {
  // Without a loader of the test's own, the switcher finds the real fonts, so this test depends on
  // the font packages installed on the machine.
  Localization::FontSwitcher::ResetForTests();
  engine::FontLibrary fonts;
  struct Case {
    Localization::FontType type;
    const char* file;
  } cases[] = {{Localization::FontType::Heavy, "Lato-Heavy.ttf"},
               {Localization::FontType::Medium, "Lato-Medium.ttf"},
               {Localization::FontType::Regular, "Lato-Regular.ttf"},
               {Localization::FontType::Multi, "NotoSansCJK-Regular.ttc"}};
  std::map<Localization::FontType, engine::FontFace> faces;
  for (const Case& c : cases) {
    engine::Node node("label");
    node.AddComponent<engine::Label>("text");
    node.AddComponent<Localization::FontSwitcher>(c.type)->SwitchFont();
    const engine::FontFace& face = node.GetComponent<engine::Label>()->Face();
    ASSERT_FALSE(face.IsDefault()) << Localization::ToString(c.type) << ": is its package installed?";
    EXPECT_EQ(std::filesystem::path(face.Path).filename(), c.file);
    // A copy is needed: face refers into the label, which is destroyed with its node at the end of
    // this turn.
    faces[c.type] = face;
  }
  // Heavier faces put more ink into the same word.
  const auto ink = [&](Localization::FontType type) {
    // Measures how much of the drawn word is covered: the text is rendered in white with smooth
    // edges, and the coverage of each pixel, from 0 to 1, is added up. A face that cannot be
    // opened or drawn counts as 0.
    TTF_Font* font = fonts.Get(faces[type], false, 40);
    SDL_Surface* drawn =
        font ? TTF_RenderUTF8_Blended(font, "Level complete", SDL_Color{255, 255, 255, 255}) : nullptr;
    if (!drawn) return 0.0;
    double sum = 0;
    for (int y = 0; y < drawn->h; ++y) {
      // The pitch is the length of a row in bytes and may be larger than four times the width, so
      // rows are stepped in bytes before the cast to 32-bit pixels.
      const auto* row =
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(drawn->pixels) + y * drawn->pitch);
      // The top byte of each pixel is its alpha, which holds the coverage of the glyph; a half
      // covered pixel adds about 0.5.
      for (int x = 0; x < drawn->w; ++x) sum += (row[x] >> 24) / 255.0;
    }
    // The caller owns the surface that the renderer returns.
    SDL_FreeSurface(drawn);
    return sum;
  };
  const double heavyInk = ink(Localization::FontType::Heavy), mediumInk = ink(Localization::FontType::Medium),
               regularInk = ink(Localization::FontType::Regular);
  // The factors leave a margin, so two types that lead to the same font file would give equal ink
  // and fail.
  EXPECT_GT(heavyInk, mediumInk * 1.25);
  EXPECT_GT(mediumInk, regularInk * 1.03);
  // Only the multi-script face has the Japanese, Korean and Chinese letters.
  TTF_Font* multi = fonts.Get(faces[Localization::FontType::Multi], false, 30);
  TTF_Font* regular = fonts.Get(faces[Localization::FontType::Regular], false, 30);
  ASSERT_NE(multi, nullptr);
  ASSERT_NE(regular, nullptr);
  // The check runs both ways: the letter must exist in the multi-script face and be absent from
  // the regular one, which shows that these languages do need the switch. The cast prints the code
  // point as a number.
  for (char32_t letter : {U'日', U'한', U'の'}) {
    EXPECT_TRUE(TTF_GlyphIsProvided32(multi, letter)) << static_cast<uint32_t>(letter);
    EXPECT_FALSE(TTF_GlyphIsProvided32(regular, letter)) << static_cast<uint32_t>(letter);
  }
  EXPECT_TRUE(TTF_GlyphIsProvided32(regular, U'Ж')) << "Russian texts";
  EXPECT_TRUE(TTF_GlyphIsProvided32(regular, U'ğ')) << "Turkish texts";
  Localization::FontSwitcher::ResetForTests();
}

TEST_F(LocalizationTest, TimerTexts) {
  Start(DeviceLanguage::English);
  using engine::TimeSpan;
  auto span = [](int d, int h, int m, int s) {
    return TimeSpan::FromDays(d) + TimeSpan::FromHours(h) + TimeSpan::FromMinutes(m) + TimeSpan::FromSeconds(s);
  };
  // A text names at most two neighbouring units and leaves out a zero one: 1 day and 5 minutes is
  // "1 day", since the hours are zero and minutes are not shown beside days. Anything under a
  // minute, negative spans included, gets the fixed text.
  struct Case {
    TimeSpan span;
    const char* text;
  } cases[] = {
      {span(1, 0, 5, 0), "1 day"},          {span(2, 3, 0, 0), "2 days* 3 hours*"}, {span(0, 3, 0, 0), "3 hours*"},
      {span(0, 1, 21, 0), "1 hour 21 mins"}, {span(0, 0, 22, 0), "22 mins"},        {span(0, 0, 0, 30), "less than a minute"},
      {TimeSpan::FromSeconds(-40), "less than a minute"}, {span(5, 1, 0, 0), "5 days 1 hour"},
  };
  for (const Case& c : cases) EXPECT_EQ(TimeSpanExtensions::ConvertToText(c.span), c.text) << c.text;
  // With a key given, the finished span text fills that key's hole: 4 minutes gives "4 mins*", and
  // "Ends in {0}" turns it into "Ends in 4 mins*".
  EXPECT_EQ(TimeSpanExtensions::ConvertToText(span(0, 0, 4, 0), std::string("daily_time_left")), "Ends in 4 mins*");

  // One has no postfix, 2 and 4 take "s_24", and the other counts here take "s". The last digit is
  // not looked at: 22 gives "s" and not the form of 2.
  const std::pair<int, const char*> postfixes[] = {{1, ""}, {2, "s_24"}, {4, "s_24"}, {0, "s"}, {-1, "s"},
                                                   {5, "s"}, {21, "s"},  {22, "s"}};
  for (const auto& [count, postfix] : postfixes) EXPECT_EQ(TimeSpanExtensions::KeyPostfix(count), postfix) << count;

  // Seconds are rounded up before they are split: 59.2 becomes 60 and shows "01:00", 3599.5
  // becomes 3600 and shows "01:00:00". Hours appear from one hour on and do not wrap into days
  // (360000 s is 100 hours); negative time shows as zero.
  const std::pair<float, const char*> clocks[] = {{59.2f, "01:00"}, {3599.5f, "01:00:00"}, {-5.0f, "00:00"},
                                                  {61.0f, "01:01"}, {360000.0f, "100:00:00"}, {0.0f, "00:00"}};
  for (const auto& [seconds, text] : clocks) EXPECT_EQ(TimeSpanExtensions::SecondsToTimeText(seconds, ':'), text);
}

TEST_F(LocalizationTest, ARefreshedTableReTranslatesTheLabelsOnce) {
  // Stamp 5 is newer than the built-in table's 1, so this document replaces it once it arrives.
  server.SetDocument("localization/localization/en", Table(5, {{"hello", "Hello again"}}));
  auto& m = Make(&session);
  m.Initialize();
  localization = std::make_unique<LocalizationManager>(*files, m);
  localization->SetDeviceLanguage(DeviceLanguage::English);
  localization->Initialize();
  auto node = MakeLabel();
  LocalizationText::Add(LabelOf(*node), Rule::Create("hello"));
  EXPECT_EQ(LabelOf(*node)->Text(), "Hello");
  // The counter is shared and keeps growing, so the test looks at the difference: one refreshed
  // table must cause exactly one pass over the labels.
  const size_t passes = LocalizationText::TranslateAllPasses();
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(LabelOf(*node)->Text(), "Hello again");
  EXPECT_EQ(LocalizationText::TranslateAllPasses(), passes + 1);
  // The refreshed table was cached: the next start reads it before the built-in one.
  LocalizationText::Remove(LabelOf(*node));
  // Taken down in this order because the localization manager was built on the server manager, and
  // both must be gone before Start builds a second pair over the same files.
  localization.reset();
  manager.reset();
  // With the server refusing connections, "Hello again" can come from the cache alone; the
  // built-in file still says "Hello".
  server.SetFault(0, test_support::DbFault::Refused);
  Start(DeviceLanguage::English);
  EXPECT_EQ(LocalizationManager::TranslateKey("hello"), "Hello again");
}

TEST_F(LocalizationTest, ALanguageWithoutAnyTableStartsEmptyAndStillRefreshes) {
  // Stamp 0 is enough here, because there is no local Italian table for it to be older than.
  server.SetDocument("localization/localization/it", Table(0, {{"hello", "Ciao"}}));
  Start(DeviceLanguage::Italian);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "it");
  // Until the server's table arrives the lookup goes through to English, so the player sees a text
  // and not a key.
  EXPECT_EQ(LocalizationManager::TranslateKey("hello"), "Hello");
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(LocalizationManager::TranslateKey("hello"), "Ciao");
}

TEST_F(LocalizationTest, AnOlderOrEqualTableIsIgnored) {
  // The stamp equals that of the built-in table. A table must be strictly newer to be taken, and
  // an ignored one must not cause a pass over the labels either.
  server.SetDocument("localization/localization/en", Table(1, {{"hello", "Equal stamp"}}));
  Start(DeviceLanguage::English);
  const size_t passes = LocalizationText::TranslateAllPasses();
  ASSERT_TRUE(RunIdle());
  EXPECT_EQ(LocalizationManager::TranslateKey("hello"), "Hello");
  EXPECT_EQ(LocalizationText::TranslateAllPasses(), passes);
}

}  // namespace

namespace {

// The holes ("{0}", "{1}") a text fills.
std::set<std::string> Holes(const std::string& text) {
  // A set is used so that a translation may reorder or repeat its holes: "{1}: {0}" equals "{0} of
  // {1}" here.
  std::set<std::string> holes;
  // The search goes on just behind the last "{", and an opening brace with no "}" after it adds
  // nothing.
  for (size_t i = text.find('{'); i != std::string::npos; i = text.find('{', i + 1)) {
    const size_t end = text.find('}', i);
    if (end != std::string::npos) holes.insert(text.substr(i, end - i + 1));
  }
  return holes;
}

TEST(BuiltInTables, EveryLanguageShipsATableThatReadsAndKeepsTheEnglishHoles) {
  // Points the loader at the game's own resources instead of a test folder. The setting is shared,
  // so the end of the test clears it again.
  Server::ResourceText::SetFolderOverride(ZENDALO_RESOURCES_DIR);
  std::string text;
  ASSERT_TRUE(Server::ResourceText::Load("Configs/lockit_en", text));
  std::string error;
  auto english = Server::ParseRecord<Localization::LangInfo>(text, error);
  ASSERT_NE(english, nullptr) << error;
  // A floor rather than an exact count: it catches a table that parses but has lost most of its
  // texts, and leaves room for adding keys.
  EXPECT_GT(english->Translates().size(), 200u);
  for (const auto& [id, code] : LocalizationManager::AppLanguages) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(Server::ResourceText::Load(std::string("Configs/lockit_") + code, text));
    auto table = Server::ParseRecord<Localization::LangInfo>(text, error);
    ASSERT_NE(table, nullptr) << error;
    // A table without meta has stamp -1, so this demands that each shipped table carries one.
    EXPECT_GE(table->LastUpdated(), 0);
    // The check goes one way. A translated key that English lacks is an error, but an English key
    // without a translation is not reported, since lookups fall back to English.
    for (const auto& [key, translated] : table->Translates()) {
      const std::string* source = (*english)[key];
      ASSERT_NE(source, nullptr) << key << " is not an English key";
      EXPECT_EQ(Holes(translated), Holes(*source)) << key;
      EXPECT_FALSE(translated.empty()) << key;
    }
  }
  Server::ResourceText::SetFolderOverride({});
}

}  // namespace

#include "foundation/localization/LocalizationTemplates.h"

namespace {

// Adds nothing to the fixture; it gives the template tests a suite name of their own with the same
// tables and server.
class LocalizationTemplateTest : public LocalizationTest {};

TEST_F(LocalizationTemplateTest, TemplatesNameTheirTextsByKey) {
  Start(DeviceLanguage::Russian);
  // The templates mix the engine's Label with the localization components, so the registry needs
  // both sets before anything is built.
  engine::ComponentRegistry registry = engine::ComponentRegistry::WithBuiltIns();
  Localization::RegisterTemplateComponents(registry);
  std::string error;
  auto data = engine::ParseTemplate(R"({"name": "Panel", "children": [
      {"name": "Title", "components": [{"type": "Label", "text": "Hello"}, {"type": "LocalizationText", "key": "hello"}]},
      {"name": "Combo", "components": [{"type": "Label", "text": ""},
        {"type": "LocalizationText", "key": "bonus_time_for_combo", "formats": [5], "upcase": true},
        {"type": "FontSwitcher", "font": "Heavy"}]}]})",
                                    "Panel", "test", error);
  ASSERT_TRUE(data.has_value()) << error;
  engine::Node parent("parent");
  engine::TemplateBuild build(nullptr, registry);
  engine::Node* root = engine::InstantiateTemplate(*data, parent, build, error);
  ASSERT_NE(root, nullptr) << error;
  // Building the tree does not start its components here, so the test calls Start, which puts the
  // translated text into the label in place of the template's own.
  for (const char* name : {"Title", "Combo"}) root->Find(name)->GetComponent<LocalizationText>()->Start();
  EXPECT_EQ(root->Find("Title")->GetComponent<engine::Label>()->Text(), "Привет");
  // The Russian table has no combo text, so this goes through the whole chain: English "+{0} sec",
  // the format 5 gives "+5 sec", and the upper-case flag gives "+5 SEC".
  EXPECT_EQ(root->Find("Combo")->GetComponent<engine::Label>()->Text(), "+5 SEC");
  ASSERT_NE(root->Find("Combo")->GetComponent<Localization::FontSwitcher>(), nullptr);

  // The four mistakes are a missing key, a key that is not text, a format argument that is an
  // object, and an unknown font name. All are well-formed templates, so ParseTemplate accepts them
  // and the component's own reading has to refuse them.
  const char* bad[] = {R"({"name": "B", "components": [{"type": "LocalizationText"}]})",
                       R"({"name": "B", "components": [{"type": "LocalizationText", "key": 5}]})",
                       R"({"name": "B", "components": [{"type": "LocalizationText", "key": "k", "formats": [{}]}]})",
                       R"({"name": "B", "components": [{"type": "FontSwitcher", "font": "Comic"}]})"};
  for (const char* text : bad) {
    auto badData = engine::ParseTemplate(text, "B", "test", error);
    ASSERT_TRUE(badData.has_value()) << error;
    // Cleared so that the message checked below must come from InstantiateTemplate and not from an
    // earlier step.
    error.clear();
    EXPECT_EQ(engine::InstantiateTemplate(*badData, parent, build, error), nullptr) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

}  // namespace
