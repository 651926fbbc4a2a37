/*
 * Turns the held enumeration member into text, either as a display name with spaces or as the raw
 * member name.
 */
#include "game/progress/Item.h"

#include <algorithm>

namespace {
std::string WithSpaces(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '_', ' ');
    return s;
}
}  // namespace

std::string Item::NailName() const { return mNailShape ? WithSpaces(ToString(*mNailShape)) : std::string(); }

std::string Item::PowderName() const { return mPowder ? WithSpaces(ToString(*mPowder)) : std::string(); }

// The view points into a static name table, so it outlives the item.
std::string_view Item::Name() const {
    if (mNailShape) return ToString(*mNailShape);
    if (mPowder) return ToString(*mPowder);
    return {};
}
