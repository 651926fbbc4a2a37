// The header's coin counter: shows the coins owned (less those still flying in from a reward
// screen), at creation and on every change.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Text;
}

class HeaderUi : public engine::Component {
public:
    engine::Text* mCurrencyText = nullptr;

    // Writes the coins into the text.
    void Refresh();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Subscription mCurrencySub;
};
