#include "game/services/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/ui/Font.h"
#include "game/services/DebugLogger.h"

#ifndef NAILSALON_DATA_DIR
#define NAILSALON_DATA_DIR "data"
#endif

namespace {
constexpr const char* kClass = "LocalizationManager";

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::replace(out.begin(), out.end(), '_', '-');
    return out;
}
}  // namespace

GameLanguage LocalizationManager::LanguageFromTag(std::string_view tag) {
    std::string t = Lower(tag);
    // Drop an encoding or modifier ("zh_CN.UTF-8", "ja_JP@x").
    if (auto cut = t.find_first_of(".@"); cut != std::string::npos) t.resize(cut);
    std::vector<std::string> parts;
    std::stringstream ss(t);
    for (std::string p; std::getline(ss, p, '-');) parts.push_back(p);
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
        if (traditional && !simplified) return GameLanguage::ChineseTraditional;
        return GameLanguage::ChineseSimplified;
    }
    return GameLanguage::English;
}

GameLanguage LocalizationManager::DeviceLanguage() {
    engine::Runtime* rt = engine::Runtime::Current();
    if (!rt) return GameLanguage::English;
    for (const std::string& arg : rt->config().gameArgs) {
        if (arg.rfind("language=", 0) == 0) return LanguageFromTag(arg.substr(9));
        if (arg.rfind("lang=", 0) == 0) return LanguageFromTag(arg.substr(5));
    }
    std::vector<std::string> langs = rt->platform().PreferredLanguages();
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

std::filesystem::path LocalizationManager::Folder() { return std::filesystem::path(NAILSALON_DATA_DIR) / "Localization"; }

std::string LocalizationManager::GetLocalizedValue(const std::string& key) const {
    auto it = localizedText.find(key);
    return it == localizedText.end() ? std::string(missingTextString) : it->second;
}

bool LocalizationManager::LoadFile(const std::filesystem::path& file) {
    mFile = file;
    localizedText.clear();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        DebugLogger::Log(kClass, "LoadFile: cannot read the file, texts will be missing", "file", file.string());
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    auto data = nlohmann::json::parse(buf.str(), nullptr, false);
    if (data.is_discarded() || !data.is_object() || !data.contains("items") || !data["items"].is_array()) {
        DebugLogger::Log(kClass, "LoadFile: not a localisation file ({\"items\": [{\"key\", \"value\"}]}), texts will be missing",
                         "file", file.string());
        return false;
    }
    int skipped = 0;
    for (const auto& item : data["items"]) {
        if (!item.is_object() || !item.contains("key") || !item.contains("value") || !item["key"].is_string() ||
            !item["value"].is_string()) {
            ++skipped;
            continue;
        }
        std::string key = item["key"].get<std::string>();
        if (localizedText.count(key)) DebugLogger::Log(kClass, "LoadFile: key given twice, the later text wins", "key", key);
        localizedText[key] = item["value"].get<std::string>();
    }
    if (skipped > 0) DebugLogger::Log(kClass, "LoadFile: items without a text key and value were skipped", "count", skipped);
    DebugLogger::Log(kClass, "LoadFile", "texts", localizedText.size());
    return true;
}

void LocalizationManager::Awake() {
    if (instance && instance != this) {
        DebugLogger::Log(kClass, "Awake: a manager exists already, removing this object");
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
    LoadFile(Folder() / FileFor(language));
    isReady = true;
    LocalizationLookup::SetProvider([](const std::string& key) {
        return instance ? instance->GetLocalizedValue(key) : std::string(LocalizationLookup::kMissingText);
    });
}

void LocalizationManager::OnDestroy() {
    if (!mIsInstance) return;
    instance = nullptr;
    LocalizationLookup::SetProvider(nullptr);
}
