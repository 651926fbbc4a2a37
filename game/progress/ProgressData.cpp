/*
 * Converts the progress record to and from its JSON text, with one table driving both directions.
 * Each row pairs a stored name with a pointer to the field, so writing walks the rows and copies
 * fields out, while reading walks the same rows and looks each name up in the parsed object.
 * Reading fills a fresh record field by field and collects complaints about badly typed members
 * instead of stopping at them.
 */
#include "game/progress/ProgressData.h"

#include <array>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>

#include "engine/core/Utf8.h"

namespace {

using Json = nlohmann::ordered_json;

// One stored member: its name and the field it maps to. The table's order is the stored order.
struct Member {
    const char* name;
    // The alternative held here selects the type check in FromJson. Its last branch treats
    // whatever is neither bool nor int32_t as a list, so a new field type needs its own branch
    // there.
    std::variant<int32_t ProgressData::*, bool ProgressData::*, std::vector<int32_t> ProgressData::*> field;
};

// A field without a row is neither written nor read. The array size must equal the number of rows,
// since a larger size would leave rows with a null name.
const std::array<Member, 33> kMembers{{
    {"currency", &ProgressData::currency},
    {"currentLayeredNailLevel", &ProgressData::currentLayeredNailLevel},
    {"currentLevel", &ProgressData::currentLevel},
    {"currentMiniLevel", &ProgressData::currentMiniLevel},
    {"currentVipLevel", &ProgressData::currentVipLevel},
    {"filerLevel", &ProgressData::filerLevel},
    {"floorLevel", &ProgressData::floorLevel},
    {"interiorLevel", &ProgressData::interiorLevel},
    {"is_marbleAvailable", &ProgressData::is_marbleAvailable},
    {"isAccessoriesStep", &ProgressData::isAccessoriesStep},
    {"isHapticsOn", &ProgressData::isHapticsOn},
    {"isLayeredNailsLevel", &ProgressData::isLayeredNailsLevel},
    {"isLayeredNailsProgres", &ProgressData::isLayeredNailsProgres},
    {"isLayeredNailsSpawned", &ProgressData::isLayeredNailsSpawned},
    {"isSFXOn", &ProgressData::isSFXOn},
    {"isSoundOn", &ProgressData::isSoundOn},
    {"isStencilStep", &ProgressData::isStencilStep},
    {"isVipLevel", &ProgressData::isVipLevel},
    {"isVipProgres", &ProgressData::isVipProgres},
    {"isVipSpawned", &ProgressData::isVipSpawned},
    {"last_levelof_character_spawn", &ProgressData::last_levelof_character_spawn},
    {"level_multiplier", &ProgressData::level_multiplier},
    {"machineLevel", &ProgressData::machineLevel},
    {"marble_paint_progress", &ProgressData::marble_paint_progress},
    {"selected_level_in_poslishing", &ProgressData::selected_level_in_poslishing},
    {"selectedFiler", &ProgressData::selectedFiler},
    {"selectedMachine", &ProgressData::selectedMachine},
    {"selectedSticker", &ProgressData::selectedSticker},
    {"stickerLevel", &ProgressData::stickerLevel},
    {"unlocked_filers", &ProgressData::unlocked_filers},
    {"unlocked_machines", &ProgressData::unlocked_machines},
    {"unlocked_stickers", &ProgressData::unlocked_stickers},
    {"wallLevel", &ProgressData::wallLevel},
}};

// A JSON integer that fits 32 bits; none for anything else (fractions, strings, out of range).
std::optional<int32_t> AsInt32(const Json& v) {
    // The library's is_number_integer() is also true for unsigned values, so they are handled
    // first. Read as int64_t, 18446744073709551615 would become -1 and pass the range check.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(u);
    }
    // Negative numbers arrive here: -2147483648 is accepted, -2147483649 is not.
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return static_cast<int32_t>(i);
    }
    return std::nullopt;
}

}  // namespace

std::string ProgressData::ToJson() const {
    Json out = Json::object();
    for (const Member& m : kMembers) {
        // ordered_json keeps insertion order, which is how table order becomes text order; the
        // library's default json type would sort the names.
        std::visit([&](auto field) { out[m.name] = this->*field; }, m.field);
    }
    return out.dump();
}

std::optional<ProgressData> ProgressData::FromJson(std::string_view text, std::string* problem,
                                                   std::vector<std::string>* replaced) {
    auto fail = [&](std::string why) -> std::optional<ProgressData> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    // Cleared before any early return, so a refused text leaves no names from a previous call.
    if (replaced) replaced->clear();
    // Declared outside the branch because `text` may be a view into it until parsing is done.
    std::string repaired;
    if (!engine::IsValidUtf8(text)) {
        repaired = engine::RepairUtf8(text);
        text = repaired;
    }
    // With exceptions off, a syntax error gives a discarded value, tested next.
    Json root = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (root.is_discarded()) return fail("not valid JSON");
    if (!root.is_object()) return fail("not a JSON object");

    ProgressData data;
    std::string found;
    for (const Member& m : kMembers) {
        auto it = root.find(m.name);
        if (it == root.end()) continue;
        const Json& v = *it;
        bool ok = std::visit(
            [&](auto field) {
                using T = std::remove_reference_t<decltype(data.*field)>;
                if constexpr (std::is_same_v<T, bool>) {
                    if (!v.is_boolean()) return false;
                    data.*field = v.get<bool>();
                } else if constexpr (std::is_same_v<T, int32_t>) {
                    auto i = AsInt32(v);
                    if (!i) return false;
                    data.*field = *i;
                } else {
                    if (!v.is_array()) return false;
                    // Built aside and moved in once all elements pass, so [1, 2, "x"] leaves the
                    // field at its fresh value rather than at [1, 2].
                    std::vector<int32_t> list;
                    list.reserve(v.size());
                    for (const Json& e : v) {
                        auto i = AsInt32(e);
                        if (!i) return false;
                        list.push_back(*i);
                    }
                    data.*field = std::move(list);
                }
                return true;
            },
            m.field);
        if (!ok) {
            std::string shown = v.dump(-1, ' ', false, Json::error_handler_t::replace);
            // Long values are cut to 60 bytes: 57 of the value and three dots.
            if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
            found += std::string(found.empty() ? "" : "; ") + "member \"" + m.name + "\" has the wrong type (" + shown + ")";
            if (replaced) replaced->push_back(m.name);
        }
    }
    // Also written on success: an empty string then means no member was replaced. The returned
    // optional, not this text, tells a refusal from a partial read.
    if (problem) *problem = found;
    return data;
}
