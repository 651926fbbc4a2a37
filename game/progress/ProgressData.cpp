/*
 * Converts the player's record to one compact JSON text and back. Both directions walk the same
 * table, which pairs each stored name with a pointer to its field, so writing and reading cannot
 * disagree on names. Reading works in a fixed order: bytes that are not UTF-8 are repaired,
 * members nested too deeply are swapped for a short text, the result is parsed, and each known
 * member is then type-checked and copied over a fresh record. Text that is not an object ends the
 * read, while a member of the wrong type costs only itself.
 */
#include "game/progress/ProgressData.h"

#include <algorithm>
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
    // The alternative held here decides the JSON type: std::visit hands the pointer to a generic
    // lambda, which is compiled once for each of the three field types.
    std::variant<int32_t ProgressData::*, bool ProgressData::*, std::vector<int32_t> ProgressData::*> field;
};

// A field without a row here is neither written nor read, so a new field needs both a row and a
// higher count. The count must equal the number of rows, since a larger one would leave entries
// with a null name.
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
    // The unsigned test comes first because is_number_integer() is also true for unsigned values.
    // Read as int64_t, 18446744073709551615 would turn into -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return std::nullopt;
        return static_cast<int32_t>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max()) return std::nullopt;
        return static_cast<int32_t>(i);
    }
    // A number written with a fraction or exponent is stored as floating point, so even 1.0 ends
    // here.
    return std::nullopt;
}

// Deeper than this no member of a record can be (a list of numbers is two deep); JSON nested far
// deeper would overflow the stack of the JSON library's recursive copies and dumps.
constexpr int kMaxMemberDepth = 64;

// `text` with the value of every top-level member that nests deeper than kMaxMemberDepth replaced
// by a short text, found by one pass over the characters (strings and escapes respected), so
// such a member costs only itself. Anything that is not a plain object is returned unchanged
// for the parser to judge.
std::string WithoutTooDeepMembers(std::string_view text, int& deepest) {
    std::string out;
    deepest = 0;
    // Everything before this index has already been copied to `out` or replaced; 0 means that
    // nothing has been replaced yet.
    size_t copied = 0;
    int depth = 0;
    bool inString = false, escaped = false;
    size_t valueStart = std::string_view::npos;  // where the current top-level value begins
    int valueDepth = 0;                          // the deepest nesting inside it
    bool afterColon = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Inside a string only the closing quote matters. The character after a backslash is
            // skipped, so \" does not end the string, and brackets, commas and colons in it are
            // not counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        // This runs before the bracket handling below, so a value's own opening bracket is still
        // seen at depth 1 and then counts towards valueDepth. In {"a":[[1]]} the value starts at
        // the first [ and valueDepth reaches 2, while `deepest` reaches 3 because it includes the
        // outer brace.
        if (depth == 1 && afterColon && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            afterColon = false;
            valueStart = i;
            valueDepth = 0;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
            deepest = std::max(deepest, depth);
            if (valueStart != std::string_view::npos) valueDepth = std::max(valueDepth, depth - 1);
        } else if (c == '}' || c == ']') {
            --depth;
            // A closing bracket without an opening one means the nesting can no longer be
            // followed, so any replacements made so far are dropped.
            if (depth < 0) return std::string(text);
        } else if (c == ':' && depth == 1) {
            afterColon = true;
        }
        // A top-level value ends at a comma on depth 1 or at the brace that closes the object.
        // Commas inside nested lists are seen at depth 2 or more and do not count.
        const bool valueEnds = valueStart != std::string_view::npos && depth <= 1 && (c == ',' || (c == '}' && depth == 0));
        if (valueEnds) {
            if (valueDepth > kMaxMemberDepth) {
                out.append(text.substr(copied, valueStart - copied));
                out.append("\"nested more than " + std::to_string(kMaxMemberDepth) + " deep\"");
                // Copying resumes at the comma or brace that ended the value, which keeps the JSON
                // well formed: {"x":<too deep>,"y":1} becomes {"x":"nested more than 64
                // deep","y":1}. If x is a known member, the text then fails its type check and is
                // reported like any other wrong type.
                copied = i;
            }
            valueStart = std::string_view::npos;
        }
    }
    if (copied == 0) return std::string(text);
    out.append(text.substr(copied));
    return out;
}

}  // namespace

std::string ProgressData::ToJson() const {
    // ordered_json keeps insertion order, so the members come out in table order; the plain json
    // type would sort them by name.
    Json out = Json::object();
    for (const Member& m : kMembers) {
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
    // Cleared before anything can fail, so names from an earlier call do not remain after a
    // refused text.
    if (replaced) replaced->clear();
    std::string repaired;
    if (!engine::IsValidUtf8(text)) {
        repaired = engine::RepairUtf8(text);
        // `text` now views `repaired`, which is declared outside this block so that it outlives
        // the view.
        text = repaired;
    }
    int deepest = 0;
    const std::string bounded = WithoutTooDeepMembers(text, deepest);
    const size_t first = bounded.find_first_not_of(" \t\n\r");
    // The extra 1 is the outer brace, which `deepest` includes. Only objects get their deep
    // members replaced, so a deeply nested text starting with anything else, such as 66 opening
    // square brackets, is refused before it is parsed.
    if (deepest > kMaxMemberDepth + 1 && (first == std::string::npos || bounded[first] != '{'))
        return fail("not a JSON object");
    // With exceptions off, a syntax error gives a discarded value, which has to be tested before
    // the object check to report the right reason.
    Json root = Json::parse(bounded.begin(), bounded.end(), nullptr, /*allow_exceptions=*/false);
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
                    // The list is built aside and moved in only when complete, so [3, "4"] leaves
                    // the field at its fresh value instead of half filled.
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
            // A short form that never walks a nested value (one can be nested deeper than the stack).
            const bool flat = !v.is_structured() ||
                              std::none_of(v.begin(), v.end(), [](const Json& e) { return e.is_structured(); });
            std::string shown = flat ? v.dump(-1, ' ', false, Json::error_handler_t::replace)
                                     : (v.is_array() ? "an array holding arrays or objects" : "an object holding arrays or objects");
            // Limits each entry to 60 bytes, 57 of the value plus the dots, so a long list cannot
            // swamp the message.
            if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
            found += std::string(found.empty() ? "" : "; ") + "member \"" + m.name + "\" has the wrong type (" + shown + ")";
            if (replaced) replaced->push_back(m.name);
        }
    }
    // Set on success too: a returned record with a non-empty `problem` has fresh values in place
    // of some stored ones, and an empty `problem` means every known member present was accepted.
    if (problem) *problem = found;
    return data;
}
