// The content enumerations (nail shapes, powders, stencil colours, accessories, tools, salon
// stages, item status) and their member names. A member name is also data: it names the
// resource shown for the member ("Prefab/PowderTins/" + ToString(powder)) and, for nail shapes
// and powders, maps to a localisation key. Pure values; no state, no order of calls.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Nail shapes the customer can ask for.
enum class NailShape : int32_t { Oval, Stiletto, Coffin, Lipstick, Mountain_Peak, Edge, Stiletto_Square };

// Dip powders.
enum class Powder : int32_t {
    Peach, Pink, Lavender, Pastel_Blue, Copper_Glitter, Neon_Yellow, Pink_Ombre,
    Diamond_Black, Classic_White, Midnight_Blue, Astral_Pink, Green_Escape, Beach_Vibe
};

// Stencil paint colours of regular levels; the two-word members are top-to-bottom gradients.
enum class StencilColor : int32_t {
    None, White, Orange, LightGreen, Yellow, SkyBlue, Red, Pink, DarkGreen, Black, Purple, Brown,
    Yellow_Orange_Red, Green_Yellow, White_Pink, SkyBlue_Pink, Black_Purple, DarkGreen_Black,
    Orange_Purple, Red_White
};

// Stencil palette of the decoration panel on VIP levels.
enum class VipStencilColor : int32_t {
    BlueTeal, GreenBlueWhite, PurpleBluePink, PurpleYellowPink, WhiteBlack, WhiteTeal,
    WhiteYellowOrange, YellowRed
};

// Accessories a customer can ask for; None means no accessory.
enum class Accessory : int32_t {
    Request1, Request2, Request3, Request4, Request5, Request6, Request7, Request8, Request9, Request10, None
};

// Sticker tools (tool ids 1 to 9).
enum class Sticker : int32_t { StickerA, StickerB, StickerC, StickerD, StickerE, StickerF, StickerG, StickerH, StickerI };

// Nail files (tool ids 1 to 8).
enum class Filing : int32_t { FilingA, FilingB, FilingC, FilingD, FilingE, FilingF, FilingG, FilingH };

// Drilling machines (tool ids 1 to 7).
enum class Machine : int32_t { MachineA, MachineB, MachineC, MachineD, MachineE, MachineF, MachineG };

// Salon interior stages.
enum class Interior : int32_t { InteriorA, InteriorB, InteriorC, InteriorD, InteriorE, InteriorF };

// Salon wall stages.
enum class Wall : int32_t { WallA, WallB, WallC, WallD, WallE, WallF };

// Salon floor stages.
enum class Floor : int32_t { FloorA, FloorB, FloorC, FloorD, FloorE, FloorF };

// Availability of an item or tool. Unclaimed exists for the screens but no rule produces it.
enum class ItemStatus : int32_t { Locked, Unlocked, Unclaimed };

// Member names of each content enumeration, indexed by value. Specialised below only.
template <class E>
struct EnumNames;

template <> struct EnumNames<NailShape> {
    static constexpr std::array<std::string_view, 7> kNames{
        "Oval", "Stiletto", "Coffin", "Lipstick", "Mountain_Peak", "Edge", "Stiletto_Square"};
};
template <> struct EnumNames<Powder> {
    static constexpr std::array<std::string_view, 13> kNames{
        "Peach", "Pink", "Lavender", "Pastel_Blue", "Copper_Glitter", "Neon_Yellow", "Pink_Ombre",
        "Diamond_Black", "Classic_White", "Midnight_Blue", "Astral_Pink", "Green_Escape", "Beach_Vibe"};
};
template <> struct EnumNames<StencilColor> {
    static constexpr std::array<std::string_view, 20> kNames{
        "None", "White", "Orange", "LightGreen", "Yellow", "SkyBlue", "Red", "Pink", "DarkGreen", "Black",
        "Purple", "Brown", "Yellow_Orange_Red", "Green_Yellow", "White_Pink", "SkyBlue_Pink", "Black_Purple",
        "DarkGreen_Black", "Orange_Purple", "Red_White"};
};
template <> struct EnumNames<VipStencilColor> {
    static constexpr std::array<std::string_view, 8> kNames{
        "BlueTeal", "GreenBlueWhite", "PurpleBluePink", "PurpleYellowPink", "WhiteBlack", "WhiteTeal",
        "WhiteYellowOrange", "YellowRed"};
};
template <> struct EnumNames<Accessory> {
    static constexpr std::array<std::string_view, 11> kNames{
        "Request1", "Request2", "Request3", "Request4", "Request5", "Request6", "Request7", "Request8",
        "Request9", "Request10", "None"};
};
template <> struct EnumNames<Sticker> {
    static constexpr std::array<std::string_view, 9> kNames{
        "StickerA", "StickerB", "StickerC", "StickerD", "StickerE", "StickerF", "StickerG", "StickerH", "StickerI"};
};
template <> struct EnumNames<Filing> {
    static constexpr std::array<std::string_view, 8> kNames{
        "FilingA", "FilingB", "FilingC", "FilingD", "FilingE", "FilingF", "FilingG", "FilingH"};
};
template <> struct EnumNames<Machine> {
    static constexpr std::array<std::string_view, 7> kNames{
        "MachineA", "MachineB", "MachineC", "MachineD", "MachineE", "MachineF", "MachineG"};
};
template <> struct EnumNames<Interior> {
    static constexpr std::array<std::string_view, 6> kNames{
        "InteriorA", "InteriorB", "InteriorC", "InteriorD", "InteriorE", "InteriorF"};
};
template <> struct EnumNames<Wall> {
    static constexpr std::array<std::string_view, 6> kNames{"WallA", "WallB", "WallC", "WallD", "WallE", "WallF"};
};
template <> struct EnumNames<Floor> {
    static constexpr std::array<std::string_view, 6> kNames{
        "FloorA", "FloorB", "FloorC", "FloorD", "FloorE", "FloorF"};
};
template <> struct EnumNames<ItemStatus> {
    static constexpr std::array<std::string_view, 3> kNames{"Locked", "Unlocked", "Unclaimed"};
};

// Number of members of a content enumeration (values run from 0 to EnumCount - 1).
template <class E>
constexpr int EnumCount() {
    return static_cast<int>(EnumNames<E>::kNames.size());
}

// True when `value` is one of the enumeration's members (a cast integer may not be).
template <class E>
constexpr bool IsDefined(E value) {
    const auto i = static_cast<int64_t>(value);
    return i >= 0 && i < EnumCount<E>();
}

// Member name of `value` ("Pastel_Blue"); empty for a value outside the enumeration.
template <class E>
constexpr std::string_view EnumName(E value) {
    return IsDefined(value) ? EnumNames<E>::kNames[static_cast<size_t>(value)] : std::string_view{};
}

// The member whose name is exactly `name` (case and underscores count); none otherwise.
template <class E>
constexpr std::optional<E> EnumFromName(std::string_view name) {
    for (size_t i = 0; i < EnumNames<E>::kNames.size(); ++i)
        if (EnumNames<E>::kNames[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

// Member name for log lines: the name, or the number for a value outside the enumeration.
template <class E>
std::string DescribeEnum(E value) {
    if (IsDefined(value)) return std::string(EnumName(value));
    return std::to_string(static_cast<int64_t>(value));
}

// Member name of a value, also its resource name; empty outside the enumeration.
inline constexpr std::string_view ToString(NailShape v) { return EnumName(v); }
inline constexpr std::string_view ToString(Powder v) { return EnumName(v); }
inline constexpr std::string_view ToString(StencilColor v) { return EnumName(v); }
inline constexpr std::string_view ToString(VipStencilColor v) { return EnumName(v); }
inline constexpr std::string_view ToString(Accessory v) { return EnumName(v); }
inline constexpr std::string_view ToString(Sticker v) { return EnumName(v); }
inline constexpr std::string_view ToString(Filing v) { return EnumName(v); }
inline constexpr std::string_view ToString(Machine v) { return EnumName(v); }
inline constexpr std::string_view ToString(Interior v) { return EnumName(v); }
inline constexpr std::string_view ToString(Wall v) { return EnumName(v); }
inline constexpr std::string_view ToString(Floor v) { return EnumName(v); }
inline constexpr std::string_view ToString(ItemStatus v) { return EnumName(v); }
