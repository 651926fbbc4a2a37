/*
 * Presents one unlocked item and raises an event when the player continues. ShowData picks the
 * nail shape or the powder picture, hides the other, and sets the name. The item's name serves
 * both as the last part of the sprite path and as the input for localisation.
 */
#include "game/rewards/ItemUnlockUi.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/progress/ProgressUtils.h"
#include "game/services/AudioController.h"
#include "game/services/HapticsManager.h"
#include "game/services/SoundBank.h"

void ItemUnlockUi::Awake() {
    if (btn_continue)
        mClicks += btn_continue->onClick.Subscribe([this] {
            // Later presses are ignored until OnEnable clears the flag; ShowData does not clear
            // it, so showing another item alone does not rearm the button.
            if (mEnded) return;
            mEnded = true;
            PhaseEndRequested.Raise(false);
        });
}

void ItemUnlockUi::OnEnable() { mEnded = false; }

void ItemUnlockUi::ShowData(const Item& item) {
    shownItem = item;
    const std::string name(item.Name());
    // A shape named "Oval" loads "Prefab/NailShapeImages/Oval" into the child "img", while a
    // powder's sprite goes straight onto img_powder.
    if (item.IsNailShape()) {
        if (img_nail) {
            img_nail->SetActive(true);
            if (engine::GameObject* img = img_nail->FindChild("img"))
                if (auto* image = img->GetComponent<engine::Image>())
                    image->sprite = engine::Resources::Load<engine::Sprite>("Prefab/NailShapeImages/" + name);
        }
        if (img_powder) img_powder->gameObject().SetActive(false);
        if (txt_unlockedItem) txt_unlockedItem->SetText(ProgressUtils::GetLocalisedName(name));
    } else if (item.IsPowder()) {
        if (img_nail) img_nail->SetActive(false);
        if (img_powder) {
            img_powder->gameObject().SetActive(true);
            img_powder->sprite = engine::Resources::Load<engine::Sprite>("Prefab/PowderTins/" + name);
        }
        if (txt_unlockedItem) txt_unlockedItem->SetText(ProgressUtils::GetLocalisedName(name));
    }
    // Runs for whatever item is passed; one that is neither shape nor powder leaves pictures and
    // text as they were.
    if (vibration) vibration->TriggerHeavyImpact();
    if (AudioController::instance) AudioController::instance->PlayAudio2(SoundBank::Unlock);
}
