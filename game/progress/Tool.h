// Tool: one filer, sticker or machine, or nothing (a default Tool). Also the tool families and the
// tool id (enumeration value + 1) that the progress record uses to name equipped and claimed tools.
// Plain values; no state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/progress/Enums.h"

// The three tool families.
enum class ToolFamily { Filer, Sticker, Machine };

// A filer, a sticker, a machine, or nothing.
class Tool {
public:
    // Nothing: IsValid() is false.
    constexpr Tool() = default;
    // The filer `filing`.
    constexpr explicit Tool(::Filing filing) : mFiling(filing) {}
    // The sticker `sticker`.
    constexpr explicit Tool(::Sticker sticker) : mSticker(sticker) {}
    // The machine `machine`.
    constexpr explicit Tool(::Machine machine) : mMachine(machine) {}

    // True when the tool names a filer, sticker or machine.
    constexpr bool IsValid() const { return mFiling.has_value() || mSticker.has_value() || mMachine.has_value(); }
    // True for a filer.
    constexpr bool IsFiller() const { return mFiling.has_value(); }
    // The filer; meaningful only when IsFiller() (else FilingA).
    constexpr ::Filing Filer() const { return mFiling.value_or(::Filing::FilingA); }
    // True for a sticker.
    constexpr bool IsSticker() const { return mSticker.has_value(); }
    // The sticker; meaningful only when IsSticker() (else StickerA).
    constexpr ::Sticker Sticker() const { return mSticker.value_or(::Sticker::StickerA); }
    // True for a machine.
    constexpr bool IsMachine() const { return mMachine.has_value(); }
    // The machine; meaningful only when IsMachine() (else MachineA).
    constexpr ::Machine Machine() const { return mMachine.value_or(::Machine::MachineA); }

    // The tool's family; none for nothing.
    constexpr std::optional<ToolFamily> Family() const {
        if (mFiling) return ToolFamily::Filer;
        if (mSticker) return ToolFamily::Sticker;
        if (mMachine) return ToolFamily::Machine;
        return std::nullopt;
    }
    // The tool id (enumeration value + 1); 0 for nothing.
    constexpr int Id() const {
        if (mFiling) return static_cast<int>(*mFiling) + 1;
        if (mSticker) return static_cast<int>(*mSticker) + 1;
        if (mMachine) return static_cast<int>(*mMachine) + 1;
        return 0;
    }
    // Member name of the tool ("FilingA"), also its resource name; empty for nothing.
    std::string_view Name() const;

    constexpr bool operator==(const Tool&) const = default;

private:
    std::optional<::Filing> mFiling;
    std::optional<::Sticker> mSticker;
    std::optional<::Machine> mMachine;
};

// Tool id of a member: its value + 1.
constexpr int ToolId(Filing v) { return static_cast<int>(v) + 1; }
constexpr int ToolId(Sticker v) { return static_cast<int>(v) + 1; }
constexpr int ToolId(Machine v) { return static_cast<int>(v) + 1; }

// Number of tools in a family (the highest tool id).
constexpr int ToolCount(ToolFamily family) {
    switch (family) {
        case ToolFamily::Filer: return EnumCount<Filing>();
        case ToolFamily::Sticker: return EnumCount<Sticker>();
        case ToolFamily::Machine: return EnumCount<Machine>();
    }
    return 0;
}

// The tool of `family` with tool id `toolId`; nothing when the id is outside 1..ToolCount(family).
constexpr Tool ToolFromId(ToolFamily family, int toolId) {
    if (toolId < 1 || toolId > ToolCount(family)) return Tool{};
    switch (family) {
        case ToolFamily::Filer: return Tool(static_cast<Filing>(toolId - 1));
        case ToolFamily::Sticker: return Tool(static_cast<Sticker>(toolId - 1));
        case ToolFamily::Machine: return Tool(static_cast<Machine>(toolId - 1));
    }
    return Tool{};
}

// Prefix of the family's unlock flag keys: "unlocked_filers", "unlocked_stickers", "unlocked_machines".
std::string_view UnlockFlagPrefix(ToolFamily family);
// The unlock flag key of one tool: prefix + tool id in decimal ("unlocked_filers1").
std::string UnlockFlagKey(ToolFamily family, int toolId);
// Family name for log lines ("Filer", "Sticker", "Machine").
std::string_view ToString(ToolFamily family);
