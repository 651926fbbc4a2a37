// The sanding step's panel: the progress bar ("ProgressFiller") and the end messages under
// `endMessagesParent`, one of which is shown at random when the nail is clean.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class Transform;
}

class SandingUiHandler : public engine::Component {
public:
    engine::Transform* endMessagesParent = nullptr;  // its children are the end messages

    // Shows one end message, chosen uniformly.
    void ShowEndMessage();
    // The end message shown, or nullptr.
    engine::GameObject* shownMessage() const;

    // Hides every end message.
    void OnEnable() override;
};
