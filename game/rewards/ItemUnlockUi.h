// The item-unlock screen: the nail shape or powder that the level just played made available,
// with its picture and localised name, a heavy haptic impulse and a sound, over two turning ray
// images. The item-unlock phase enables it and calls ShowData; its continue button asks to end
// the phase.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/progress/Item.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

class HapticsManager;

class ItemUnlockUi : public engine::Component {
public:
    engine::GameObject* img_nail = nullptr;  // its child "img" carries the picture
    engine::Image* img_powder = nullptr;
    engine::Text* txt_unlockedItem = nullptr;
    engine::Button* btn_continue = nullptr;
    HapticsManager* vibration = nullptr;

    // The item shown last.
    Item shownItem;

    // true: through the post-level interstitial; false: directly.
    engine::Event<bool> PhaseEndRequested;

    // Fills the screen for `item` (an invalid item changes nothing but still gives the impulse and sound).
    void ShowData(const Item& item);

    void Awake() override;
    void OnEnable() override;

private:
    engine::Subscriptions mClicks;
    bool mEnded = false;
};
