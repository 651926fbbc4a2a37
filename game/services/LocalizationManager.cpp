/*
 * Picks a language, loads its key-to-text table and answers look-ups from it. Awake runs the
 * chain: DeviceLanguage asks the game arguments and then the platform, FileFor names the table,
 * and LoadFile or LoadText fills localizedText. The first manager becomes `instance` and installs
 * itself behind LocalizationLookup; its OnDestroy undoes both. A failed load leaves the table
 * empty, and look-ups then give missingTextString.
 */
#include "game/services/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Font.h"
#include "game/data/EmbeddedData.h"
#include "game/base/DebugLogger.h"

namespace {
constexpr const char* kLocalizationManagerClass = "LocalizationManager";

// Brings tags to one form, so "zh_CN" and "zh-cn" compare equal. The cast to unsigned char matters
// because std::tolower is undefined for negative values.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}
}  // namespace

// Splits the tag into subtags and judges the first as the language: "zh_TW.UTF-8" becomes "zh-tw",
// then "zh" and "tw", which is ChineseTraditional. Languages other than Japanese and Chinese give
// English.
GameLanguage LocalizationManager::LanguageFromTag(std::string_view tag) {
    std::string t = Lower(tag);
    // Drop an encoding or modifier ("zh_CN.UTF-8", "ja_JP@x").
    if (auto cut = t.find_first_of(".@"); cut != std::string::npos) t.resize(cut);
    std::vector<std::string> parts;
    std::stringstream ss(t);
    for (std::string p; std::getline(ss, p, '-');) parts.push_back(p);
    // An empty tag yields no parts, and parts[0] below needs one.
    if (parts.empty()) return GameLanguage::English;
    const std::string& lang = parts[0];
    if (lang == "ja" || lang == "jpn") return GameLanguage::Japanese;
    if (lang == "zh" || lang == "chn" || lang == "zho" || lang == "chi") {
        bool traditional = false, simplified = false;
        for (size_t i = 1; i < parts.size(); ++i) {
            const std::string& p = parts[i];
            if (p == "hant" || p == "tw" || p == "hk" || p == "mo") traditional = true;
            if (p == "hans" || p == "cn" || p == "sg") simplified = true;
        }
        // A script subtag wins over a region ("zh-Hans-HK" is simplified).
        for (size_t i = 1; i < parts.size(); ++i) {
            if (parts[i] == "hans") return GameLanguage::ChineseSimplified;
            if (parts[i] == "hant") return GameLanguage::ChineseTraditional;
        }
        // Reached only without a script subtag, so regions decide. Plain "zh", or regions pointing
        // both ways, count as simplified.
        if (traditional && !simplified) return GameLanguage::ChineseTraditional;
        return GameLanguage::ChineseSimplified;
    }
    return GameLanguage::English;
}

GameLanguage LocalizationManager::DeviceLanguage() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return GameLanguage::English;
    for (const std::string& arg : rt->config().gameArgs) {
        std::string tag;
        // rfind from position 0 is a prefix test, and 9 is the length of "language=". The first
        // argument with either prefix decides.
        if (arg.rfind("language=", 0) == 0) tag = arg.substr(9);
        else if (arg.rfind("lang=", 0) == 0) tag = arg.substr(5);
        else continue;
        GameLanguage language = LanguageFromTag(tag);
        // Asked for by name: say so when the game has no texts of its own for it.
        const std::string primary = Lower(tag).substr(0, Lower(tag).find('-'));
        // Traditional Chinese is included because FileFor gives it the English table. "fr" is
        // reported too, as it falls back to English, but "en-GB" is not.
        if (language == GameLanguage::ChineseTraditional || (language == GameLanguage::English && primary != "en"))
            engine::Log::Error("LocalizationManager: the game has no texts in \"" + tag +
                               "\" (it has en, ja and zh-Hans); English texts are shown");
        return language;
    }
    std::vector<std::string> langs = rt->platform().PreferredLanguages();
    // Only the first preference counts: French before Japanese gives English.
    return langs.empty() ? GameLanguage::English : LanguageFromTag(langs.front());
}

const char* LocalizationManager::FileFor(GameLanguage language) {
    switch (language) {
        case GameLanguage::Japanese: return "localization_jpn.json";
        case GameLanguage::ChineseSimplified: return "localization_chn.json";
        case GameLanguage::ChineseTraditional:
        case GameLanguage::English: return "localization_en.json";
    }
    return "localization_en.json";
}

std::filesystem::path LocalizationManager::Folder() {
    // Beside the executable, so a file there replaces the built-in copy (for translators).
    std::error_code ec;
    // On Linux this link names the running executable. Where it cannot be read, the working
    // directory is used instead.
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return (ec ? std::filesystem::current_path(ec) : exe.parent_path()) / "data" / "Localization";
}

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    auto it = localizedText.find(key);
    return it == localizedText.end() ? std::string(missingTextString) : it->second;
}

bool LocalizationManager::LoadFile(const std::filesystem::path& file) {
    mFile = file;
    // Cleared before the file is opened, so a failure leaves no texts of an earlier language
    // behind.
    localizedText.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        DebugLogger::Log(kLocalizationManagerClass, "LoadFile: cannot read the file, texts will be missing", "file", file.string());
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    return LoadText(buf.str(), file);
}

bool LocalizationManager::LoadText(std::string_view text, const std::filesystem::path& file) {
    mFile = file;
    localizedText.clear();
    // The last argument turns exceptions off; malformed JSON comes back as a discarded value,
    // tested next.
    auto data = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    // The order matters: "items" is looked up only once the root is known to be an object that has
    // it.
    if (data.is_discarded() || !data.is_object() || !data.contains("items") || !data["items"].is_array()) {
        DebugLogger::Log(kLocalizationManagerClass, "LoadFile: not a localisation file ({\"items\": [{\"key\", \"value\"}]}), texts will be missing",
                         "file", file.string());
        return false;
    }
    int skipped = 0;
    for (const auto& item : data["items"]) {
        // One bad item is counted and passed over, and the rest of the table still loads.
        if (!item.is_object() || !item.contains("key") || !item.contains("value") || !item["key"].is_string() ||
            !item["value"].is_string()) {
            ++skipped;
            continue;
        }
        std::string key = item["key"].get<std::string>();
        if (localizedText.count(key)) DebugLogger::Log(kLocalizationManagerClass, "LoadFile: key given twice, the later text wins", "key", key);
        localizedText[key] = item["value"].get<std::string>();
    }
    if (skipped > 0) DebugLogger::Log(kLocalizationManagerClass, "LoadFile: items without a text key and value were skipped", "count", skipped);
    DebugLogger::Log(kLocalizationManagerClass, "LoadFile " + file.string(), "texts", localizedText.size());
    return true;
}

void LocalizationManager::Awake() {
    // A second manager returns before mIsInstance is set, so its OnDestroy leaves the first one's
    // pointer and provider in place.
    if (instance && instance != this) {
        DebugLogger::Log(kLocalizationManagerClass, "Awake: a manager exists already, removing this object");
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    mIsInstance = true;
    gameObject().scene().DontDestroyOnLoad(gameObject());
    GameLanguage language = DeviceLanguage();
    // Texts are drawn with faces that cover the table's script.
    engine::Fonts::SetLanguage(language == GameLanguage::Japanese            ? "ja"
                               : language == GameLanguage::ChineseSimplified ? "zh"
                                                                             : "en");
    // A file beside the executable if there is one, else the copy built into the game.
    const std::filesystem::path onDisk = Folder() / FileFor(language);
    std::error_code ec;
    // With the error code this does not throw, and a missing folder just means there is no file.
    // Existence alone decides, so a file found here is used instead of the built-in copy.
    if (std::filesystem::is_regular_file(onDisk, ec)) {
        LoadFile(onDisk);
    } else if (auto built = game::EmbeddedDataFile(std::string("Localization/") + FileFor(language))) {
        // The "(built in)" path is a label for the log, not a place on disk.
        LoadText(*built, std::filesystem::path("(built in)") / FileFor(language));
    } else {
        engine::Log::Error(std::string("LocalizationManager: no texts for this language (") + FileFor(language) +
                           " is neither built in nor beside the game); texts will be missing");
    }
    // Set even when no texts were loaded, so it means start-up is over, not that the table has
    // entries.
    isReady = true;
    // Reads `instance` at each call instead of capturing `this`, so it holds no pointer to a
    // destroyed manager.
    LocalizationLookup::SetProvider([](const std::string& key) {
        return instance ? instance->GetLocalizedValue(key) : std::string(LocalizationLookup::kMissingText);
    });
}

void LocalizationManager::OnDestroy() {
    if (!mIsInstance) return;
    instance = nullptr;
    // From here Get answers with the key itself again.
    LocalizationLookup::SetProvider(nullptr);
}
