// Item: one unlockable nail shape or powder, or nothing (a default Item, which the progression
// rules return to mean "no item"). A plain value; compare with ==.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "game/progress/Enums.h"

// A nail shape, a powder, or nothing.
class Item {
public:
    // Nothing: IsValid() is false.
    constexpr Item() = default;
    // The nail shape `shape`.
    constexpr explicit Item(::NailShape shape) : mNailShape(shape) {}
    // The powder `powder`.
    constexpr explicit Item(::Powder powder) : mPowder(powder) {}

    // True when the item names a nail shape or a powder.
    constexpr bool IsValid() const { return mNailShape.has_value() || mPowder.has_value(); }
    // True when the item is a nail shape.
    constexpr bool IsNailShape() const { return mNailShape.has_value(); }
    // The nail shape; meaningful only when IsNailShape() (else the first shape, Oval).
    constexpr ::NailShape NailShape() const { return mNailShape.value_or(::NailShape::Oval); }
    // True when the item is a powder.
    constexpr bool IsPowder() const { return mPowder.has_value(); }
    // The powder; meaningful only when IsPowder() (else the first powder, Peach).
    constexpr ::Powder Powder() const { return mPowder.value_or(::Powder::Peach); }

    // Display name of the nail shape with "_" turned into spaces ("Mountain Peak"); empty if not a shape.
    std::string NailName() const;
    // Display name of the powder with "_" turned into spaces ("Pastel Blue"); empty if not a powder.
    std::string PowderName() const;
    // Member name of whichever value is held ("Mountain_Peak", "Peach"); empty for nothing.
    std::string_view Name() const;

    constexpr bool operator==(const Item&) const = default;

private:
    std::optional<::NailShape> mNailShape;
    std::optional<::Powder> mPowder;
};
