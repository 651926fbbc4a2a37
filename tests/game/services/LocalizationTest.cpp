// The localisation manager: the language rule (Japanese, Simplified Chinese, everything else
// English, Traditional Chinese too), the device language from the platform, the shipped files
// (same keys in all three, every key the game asks for), a missing or broken file, the single
// instance, and the look-up seam that other code uses.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "ServicesTestKit.h"
#include "engine/core/Log.h"
#include "game/data/EmbeddedData.h"
#include "game/progress/Enums.h"
#include "game/progress/ProgressUtils.h"
#include "game/base/LocalizationLookup.h"
#include "game/services/LocalizationManager.h"

namespace {

using servicestest::MakeRuntime;
using servicestest::TempDir;

// Needs a live Runtime, since the object goes into the running scene. The tests read the table
// straight after this call without a Step, so they rely on the manager loading its texts while the
// component is being added.
LocalizationManager& MakeManager() {
    return engine::CreateGameObject("LocalizationManager").AddComponent<LocalizationManager>();
}

// The texts as they are edited, in the source tree.
const std::filesystem::path kSourceFolder = std::filesystem::path(NAILSALON_SOURCE_DIR) / "data" / "Localization";

TEST(LocalizationManager, TheBuiltInTextsAreTheFilesOfTheDataFolderByteForByte) {
    for (const char* file : {"localization_en.json", "localization_jpn.json", "localization_chn.json"}) {
        SCOPED_TRACE(file);
        // Binary mode keeps line ends as they are on disk; a translated newline would break the
        // exact comparison below.
        std::ifstream in(kSourceFolder / file, std::ios::binary);
        std::string onDisk((std::istreambuf_iterator<char>(in)), {});
        auto built = game::EmbeddedDataFile(std::string("Localization/") + file);
        ASSERT_TRUE(built.has_value());
        EXPECT_EQ(*built, onDisk);
    }
    // An unknown name gives an empty optional, not an empty text, and a path that climbs out of
    // the data folder counts as unknown too.
    EXPECT_FALSE(game::EmbeddedDataFile("Localization/localization_xx.json").has_value());
    EXPECT_FALSE(game::EmbeddedDataFile("../CMakeLists.txt").has_value());
}

TEST(LocalizationManager, AManagerMadeWithoutAnyFileBesideTheGameReadsTheBuiltInTexts) {
    auto rt = MakeRuntime({}, {"ja"});
    LocalizationManager& m = MakeManager();
    EXPECT_EQ(m.file().filename(), "localization_jpn.json");
    // A missing key is answered with the placeholder text rather than an error, so only a value
    // different from it proves that the key was found.
    EXPECT_NE(m.GetLocalizedValue("day"), LocalizationManager::missingTextString);
    EXPECT_GT(m.localizedText.size(), 100u);
}

TEST(LocalizationManager, LanguageRulePicksTheFile) {
    // A script subtag outweighs the region: zh_HK alone falls to English but zh-Hans-HK gets the
    // Chinese file, and zh-Hant-CN falls to English although zh-CN does not. Either separator
    // works, and an encoding suffix such as .UTF-8 changes nothing.
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "localization_jpn.json"},       {"ja-JP", "localization_jpn.json"},
        {"ja_JP.UTF-8", "localization_jpn.json"}, {"zh", "localization_chn.json"},
        {"zh-CN", "localization_chn.json"},    {"zh-Hans", "localization_chn.json"},
        {"zh_SG", "localization_chn.json"},    {"zh-Hans-HK", "localization_chn.json"},
        {"zh-TW", "localization_en.json"},     {"zh-Hant", "localization_en.json"},
        {"zh_HK", "localization_en.json"},     {"zh-Hant-CN", "localization_en.json"},
        {"en-GB", "localization_en.json"},     {"fr", "localization_en.json"},
        {"ko-KR", "localization_en.json"},     {"", "localization_en.json"},
    };
    for (auto [tag, file] : cases)
        EXPECT_STREQ(LocalizationManager::FileFor(LocalizationManager::LanguageFromTag(tag)), file) << tag;
}

TEST(LocalizationManager, TheDeviceLanguageChoosesTheTable) {
    struct Case {
        std::vector<std::string> languages;
        std::vector<std::string> args;
        std::string file;
        std::string day;  // the text of "complete"
    };
    // Both spellings of the argument, language= and lang=, override the platform's list, and their
    // value passes through the same rule: lang=zh-Hant on a Japanese device ends at the English
    // file.
    const Case cases[] = {
        {{"ja-JP", "en-US"}, {}, "localization_jpn.json", "完了！"},
        {{"zh-CN"}, {}, "localization_chn.json", "天完成！"},
        {{"zh-TW", "zh-CN"}, {}, "localization_en.json", "Complete!"},  // the first language decides
        {{}, {}, "localization_en.json", "Complete!"},
        {{"en-GB"}, {"language=ja"}, "localization_jpn.json", "完了！"},  // the command line wins
        {{"ja"}, {"lang=zh-Hant"}, "localization_en.json", "Complete!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case gets its own run, destroyed at the end of the pass. With an earlier manager
        // still alive, the new one would count as a second instance and remove itself.
        auto rt = MakeRuntime({.gameArgs = c.args}, c.languages);
        LocalizationManager& m = MakeManager();
        EXPECT_EQ(LocalizationManager::instance, &m);
        EXPECT_TRUE(m.GetIsReady());
        EXPECT_EQ(m.file().filename(), c.file);
        EXPECT_EQ(m.GetLocalizedValue("complete"), c.day);
        EXPECT_EQ(LocalizationLookup::Get("complete"), c.day);
        EXPECT_EQ(m.GetLocalizedValue("no_such_key"), "Localized text not found");
    }
    // The last run has ended with the loop. Both the instance pointer and the look-up provider
    // must be cleared by then, or later tests would reach a destroyed manager.
    EXPECT_EQ(LocalizationManager::instance, nullptr);  // gone with its run
    EXPECT_FALSE(LocalizationLookup::HasProvider());
}

// Every key the game's code and screens ask for is in every file, and the files agree.
TEST(LocalizationFiles, AllThreeHoldTheSameKeysAndEveryKeyTheGameUses) {
    std::vector<std::string> required = {"level", "day", "dayy", "complete", "bonus", "unlock_on_day",
                                         "nail_filer", "sticker", "buffer", "privacy_settings", "privacy_policy",
                                         "terms_of_use"};
    // These keys are derived from the enum names, so a new shape or powder is checked here without
    // editing the list above.
    for (auto name : EnumNames<NailShape>::kNames) required.emplace_back(ProgressUtils::GetLocalisationKey(name));
    for (auto name : EnumNames<Powder>::kNames) required.emplace_back(ProgressUtils::GetLocalisationKey(name));

    std::set<std::string> firstKeys;
    for (const char* file : {"localization_en.json", "localization_jpn.json", "localization_chn.json"}) {
        SCOPED_TRACE(file);
        auto rt = MakeRuntime();
        LocalizationManager& m = MakeManager();
        // Loads the source-tree file over the table the manager chose for itself, so all three
        // files are checked whatever the device language.
        ASSERT_TRUE(m.LoadFile(kSourceFolder / file));
        for (const auto& key : required) {
            auto it = m.localizedText.find(key);
            ASSERT_NE(it, m.localizedText.end()) << key;
            EXPECT_FALSE(it->second.empty()) << key;
        }
        std::set<std::string> keys;
        for (auto& [k, v] : m.localizedText) keys.insert(k);
        // The English file comes first and sets the reference; the other two are compared with it.
        if (firstKeys.empty()) firstKeys = keys;
        EXPECT_EQ(keys, firstKeys);
        // No key twice in the file itself.
        std::ifstream in(kSourceFolder / file);
        auto j = nlohmann::json::parse(in);
        // The table holds one entry per key, so a repeated key shrinks it: three items with "day"
        // twice would leave two keys against three items.
        EXPECT_EQ(j["items"].size(), keys.size());
    }
}

TEST(LocalizationManager, AMissingOrBrokenFileLeavesEveryTextMissingAndTheGameGoesOn) {
    TempDir dir;
    // Each text fails at a later stage: the first does not parse, the second parses but has an
    // array at its root, the third has "items" as an object instead of a list.
    const std::pair<const char*, const char*> files[] = {
        {"not JSON", "{\"items\": [ {\"key\": \"day\", \"value\": "},
        {"wrong shape", "[{\"key\": \"day\", \"value\": \"Day\"}]"},
        {"items not a list", "{\"items\": {\"day\": \"Day\"}}"},
    };
    auto rt = MakeRuntime();
    LocalizationManager& m = MakeManager();
    // The table must start filled; otherwise finding it empty below would not show that a failed
    // load clears the old texts.
    ASSERT_FALSE(m.localizedText.empty());
    engine::Log::StartCapture();
    for (auto [what, text] : files) {
        SCOPED_TRACE(what);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // LoadFile opens it.
        std::ofstream(dir.path() / "broken.json") << text;
        EXPECT_FALSE(m.LoadFile(dir.path() / "broken.json"));
        EXPECT_TRUE(m.localizedText.empty());
        EXPECT_EQ(LocalizationLookup::Get("day"), "Localized text not found");
        EXPECT_EQ(ProgressUtils::GetLocalisedName("Stiletto"), "Localized text not found");
    }
    EXPECT_FALSE(m.LoadFile(dir.path() / "absent.json"));
    EXPECT_EQ(m.GetLocalizedValue("level"), "Localized text not found");
    EXPECT_TRUE(engine::Log::CapturedContains("LocalizationManager:: LoadFile"));
    // Readiness does not depend on a successful load, so code that waits for it is not held up by
    // a broken file.
    EXPECT_TRUE(m.GetIsReady());

    // Items that are not key-value pairs are skipped; the rest of the file still counts.
    std::ofstream(dir.path() / "partly.json")
        << R"({"items": [{"key": "day", "value": "Day"}, {"key": 3, "value": "x"}, {"value": "y"}, {"key": "level", "value": "Level "}]})";
    // Two of the four items are dropped, one for its numeric key and one for having no key, yet
    // the load still succeeds. The trailing space in "Level " is kept.
    EXPECT_TRUE(m.LoadFile(dir.path() / "partly.json"));
    EXPECT_EQ(m.localizedText.size(), 2u);
    EXPECT_EQ(m.GetLocalizedValue("level"), "Level ");
}

TEST(LocalizationManager, ASecondManagerRemovesItsOwnObject) {
    auto rt = MakeRuntime({}, {"ja"});
    LocalizationManager& first = MakeManager();
    engine::GameObject& other = engine::CreateGameObject("LocalizationManager2");
    other.AddComponent<LocalizationManager>();
    // The duplicate's removal is only checked after a frame has run. The search then includes
    // inactive objects, so one that was merely switched off would still be found.
    rt->Step();
    EXPECT_EQ(LocalizationManager::instance, &first);
    EXPECT_EQ(rt->scene().FindIncludingInactive("LocalizationManager2"), nullptr);
    // Look-ups still reach the first manager's Japanese table, so the duplicate's removal has not
    // unhooked it.
    EXPECT_EQ(ProgressUtils::GetLocalisedName("Stiletto"), "スティレット");
    // The manager survives a scene load.
    rt->RegisterScene("Other", [] {});
    // The new scene builds nothing, so a manager found afterwards can only be the one carried
    // over.
    rt->LoadSceneNow("Other");
    EXPECT_EQ(LocalizationManager::instance, &first);
}

}  // namespace
