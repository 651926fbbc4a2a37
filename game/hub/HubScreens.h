// Builds the hub's screens: the hub screen (day and level, unlock progress, request bubble,
// VIP offer, play and navigation buttons), the coin counter, the popup layer with the exit
// confirmation and the items list, the salon screen, the frames of the tools, settings and
// collection screens, and the fade-in overlay. Call once from the main scene builder, after
// the salon stage (the hub screen listens to its customer spawner).
#pragma once

#include <functional>

namespace engine {
class GameObject;
}

class CharacterHandler;
class CollectionUi;
class ConfirmationUi;
class HeaderUi;
class HubUi;
class HubUiEvents;
class ItemsPopupUi;
class PopupManager;
class SalonUi;
class SettingsUi;
class ToolsUi;

struct HubScreens {
    HubUi* hubUi = nullptr;
    HubUiEvents* hubUiEvents = nullptr;
    engine::GameObject* coinsObj = nullptr;  // the coin counter
    HeaderUi* header = nullptr;
    PopupManager* popupManager = nullptr;
    ConfirmationUi* confirmationUi = nullptr;
    ItemsPopupUi* itemsPopup = nullptr;
    engine::GameObject* fadeIn = nullptr;
    SalonUi* salonUi = nullptr;
    ToolsUi* toolsUi = nullptr;
    SettingsUi* settingsUi = nullptr;
    CollectionUi* collectionUi = nullptr;
};

struct HubScreensSetup {
    CharacterHandler* characterHandler = nullptr;
    // Called by the items popup's close button (it leaves the items screen as the back key does).
    std::function<void()> closeItems;
};

// Makes every hub screen in the running scene.
HubScreens BuildHubScreens(const HubScreensSetup& setup);
