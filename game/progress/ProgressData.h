// ProgressData: the player's whole lasting record, and its stored form (one compact JSON object,
// members named and ordered as the fields below). Owned by Progress; nothing else keeps one.
// Reading accepts any subset of members in any order and skips unknown ones; a text that is not a
// JSON object is refused, and a member of the wrong type gets its fresh value (see FromJson).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The persisted record. Field names and order are the stored form: do not rename or reorder.
struct ProgressData {
    int32_t currency = 10;                      // coins owned
    int32_t currentLayeredNailLevel = 0;        // kept, not used
    int32_t currentLevel = 1;                   // level within the cycle, 1 to 105
    int32_t currentMiniLevel = 0;               // steps begun in the current level (analytics)
    int32_t currentVipLevel = 0;                // VIP levels scheduled so far
    int32_t filerLevel = 1;                     // filers gained through unlock screen, mini shop, store popup
    int32_t floorLevel = 1;                     // salon floor stage
    int32_t interiorLevel = 1;                  // salon interior stage
    bool is_marbleAvailable = false;            // marble-painting schedule
    bool isAccessoriesStep = false;             // accessories opened in the current decoration step
    bool isHapticsOn = false;                   // haptics switch
    bool isLayeredNailsLevel = false;           // kept; cleared at start-up with the VIP flags
    bool isLayeredNailsProgres = false;         // kept, not used
    bool isLayeredNailsSpawned = false;         // kept, not used
    bool isSFXOn = true;                        // the background music's switch (SFXStatus; the stored name says effects)
    bool isSoundOn = true;                      // the sound effects' switch (SoundStatus)
    bool isStencilStep = false;                 // stencil chosen in the current decoration step
    bool isVipLevel = false;                    // the next level is a VIP level
    bool isVipProgres = false;                  // reward phases of a finished VIP level are running
    bool isVipSpawned = false;                  // the VIP customer of the scheduled level was spawned
    int32_t last_levelof_character_spawn = 0;   // level of the last regular customer spawn
    int32_t level_multiplier = 0;               // completed 105-level cycles
    int32_t machineLevel = 1;                   // machines gained, as filerLevel
    int32_t marble_paint_progress = 1;          // marble-painting schedule counter
    int32_t selected_level_in_poslishing = 0;   // decoration option: 1 stencil, 2 accessories, 3 marble, 4 free
    int32_t selectedFiler = 1;                  // tool id of the equipped filer
    int32_t selectedMachine = 1;                // tool id of the equipped machine
    int32_t selectedSticker = 1;                // tool id of the equipped sticker
    int32_t stickerLevel = 1;                   // stickers gained, as filerLevel
    std::vector<int32_t> unlocked_filers;       // tool ids of claimed filers (a set in meaning)
    std::vector<int32_t> unlocked_machines;     // tool ids of claimed machines
    std::vector<int32_t> unlocked_stickers;     // tool ids of claimed stickers
    int32_t wallLevel = 1;                      // salon wall stage

    // The stored form: a compact JSON object with every field, in declaration order.
    std::string ToJson() const;

    // Reads a stored form over a fresh record: members present overwrite their fields, absent
    // ones keep the fresh value, unknown ones are skipped. Returns none, with the reason in
    // `problem`, when the text is not a JSON object. A known member of the wrong type (integers
    // must fit 32 bits; booleans must be true/false; lists must hold integers) keeps its fresh
    // value: its name goes to `replaced` and `problem` says what was found. Bytes that are not
    // UTF-8 are read as U+FFFD, so they cost nothing but the text they sit in.
    static std::optional<ProgressData> FromJson(std::string_view text, std::string* problem = nullptr,
                                                std::vector<std::string>* replaced = nullptr);

    bool operator==(const ProgressData&) const = default;
};
