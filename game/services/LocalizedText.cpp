/*
 * Sets the engine::Text beside it to the translation of its key. Attach adds the component and
 * stores the key; Start then calls Apply, which may also be called by hand after the key changes.
 */
#include "game/services/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/base/DebugLogger.h"
#include "game/base/LocalizationLookup.h"
#include "game/services/LocalizationManager.h"

LocalizedText& LocalizedText::Attach(engine::Text& text, std::string key) {
    auto& view = text.gameObject().AddComponent<LocalizedText>();
    view.key = std::move(key);
    return view;
}

void LocalizedText::Apply() {
    auto* text = gameObject().GetComponent<engine::Text>();
    if (!text) {
        DebugLogger::Log("LocalizedText", "no text on the object", "object", gameObject().name);
        return;
    }
    // Without a manager the static look-up answers instead.
    text->text = LocalizationManager::instance ? LocalizationManager::instance->GetLocalizedValue(key)
                                               : LocalizationLookup::Get(key);
}
