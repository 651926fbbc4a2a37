/*
 * Text forms of tools and families: names for display or lookup, and the string keys of unlock
 * flags.
 */
#include "game/progress/Tool.h"

// Each constructor fills at most one member, so the order of these tests does not matter.
std::string_view Tool::Name() const {
    if (mFiling) return ToString(*mFiling);
    if (mSticker) return ToString(*mSticker);
    if (mMachine) return ToString(*mMachine);
    return {};
}

std::string_view UnlockFlagPrefix(ToolFamily family) {
    switch (family) {
        case ToolFamily::Filer: return "unlocked_filers";
        case ToolFamily::Sticker: return "unlocked_stickers";
        case ToolFamily::Machine: return "unlocked_machines";
    }
    return "unlocked_unknown";
}

// The id is not range-checked: Sticker with 3 gives "unlocked_stickers3" whether or not such a
// tool exists.
std::string UnlockFlagKey(ToolFamily family, int toolId) {
    return std::string(UnlockFlagPrefix(family)) + std::to_string(toolId);
}

std::string_view ToString(ToolFamily family) {
    switch (family) {
        case ToolFamily::Filer: return "Filer";
        case ToolFamily::Sticker: return "Sticker";
        case ToolFamily::Machine: return "Machine";
    }
    return "Unknown";
}
