// One offer slot of the mini shop and the store popup: a tool picture and its three buttons.
// A slot whose claimed button is shown counts as claimed.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/progress/Tool.h"

struct UnlockableItem {
    engine::GameObject* itemObject = nullptr;  // the slot's picture group
    engine::Image* image = nullptr;            // the tool icon
    engine::Button* coins_button = nullptr;
    engine::Button* rv_button = nullptr;
    engine::Button* claimed_button = nullptr;

    bool Claimed() const { return claimed_button && claimed_button->gameObject().activeSelf(); }
};

// The slots' families, in slot order.
inline constexpr std::array<ToolFamily, 3> kShopFamilies{ToolFamily::Filer, ToolFamily::Sticker, ToolFamily::Machine};
// The analytics name of a family's offer.
constexpr std::string_view ShopItemName(ToolFamily family) {
    switch (family) {
        case ToolFamily::Filer: return "nailFile";
        case ToolFamily::Sticker: return "sticker";
        case ToolFamily::Machine: return "nailDrill";
    }
    return "";
}
// The icon folder of a family.
constexpr std::string_view ToolIconPath(ToolFamily family) {
    switch (family) {
        case ToolFamily::Filer: return "Prefab/Tools/FilerIcons/";
        case ToolFamily::Sticker: return "Prefab/Tools/StickerIcons/";
        case ToolFamily::Machine: return "Prefab/Tools/MachineIcons/";
    }
    return "";
}
