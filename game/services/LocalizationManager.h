// The game's texts: one key-value table chosen by the device language (Japanese and Simplified
// Chinese have their own files; every other language, Traditional Chinese included, gets
// English), read once when the manager is made: from data/Localization/ beside the executable
// when that file exists, else from the copy built into the game (game/data/EmbeddedData.h). A
// missing or broken file is logged and every look-up then answers "Localized text not found";
// the game goes on. The first manager becomes `instance`, survives scene loads and answers
// LocalizationLookup::Get; a later one destroys its own object.
//
//   LocalizationManager::instance->GetLocalizedValue("day")   // "Day"
//   LocalizationLookup::Get("day")                            // the same, from anywhere
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Component.h"
#include "game/base/LocalizationLookup.h"

// The language that decides the file (and the word order some screens use).
enum class GameLanguage { English, Japanese, ChineseSimplified, ChineseTraditional };

class LocalizationManager : public engine::Component {
public:
    // The manager of this run (nullptr before one is made and after it is gone).
    static inline LocalizationManager* instance = nullptr;
    static constexpr const char* missingTextString = LocalizationLookup::kMissingText;

    bool isReady = false;
    std::unordered_map<std::string, std::string> localizedText;

    // The text for `key`, or "Localized text not found".
    std::string GetLocalizedValue(const std::string& key) const;
    bool GetIsReady() const { return isReady; }
    // Replaces the table with the file's items. False (and an empty table) when the file is
    // missing or not in the expected shape; the reason is logged.
    bool LoadFile(const std::filesystem::path& file);
    // The same for a file's text already in memory; `file` names it in the log.
    bool LoadText(std::string_view text, const std::filesystem::path& file);
    // The file read at start (or by LoadFile).
    const std::filesystem::path& file() const { return mFile; }

    // The language of a tag such as "ja", "zh-Hans", "zh_TW", "en-GB" ('-' or '_').
    static GameLanguage LanguageFromTag(std::string_view tag);
    // The device language: a "language=<tag>" (or "lang=<tag>") game argument if given (the
    // command line's --language), else the platform's first
    // preferred language; English when nothing is known.
    static GameLanguage DeviceLanguage();
    // The file name for a language ("localization_en.json", "_jpn", "_chn").
    static const char* FileFor(GameLanguage language);
    // The folder beside the executable whose files replace the built-in ones (data/Localization).
    static std::filesystem::path Folder();

    void Awake() override;
    void OnDestroy() override;

private:
    std::filesystem::path mFile;
    bool mIsInstance = false;
};
