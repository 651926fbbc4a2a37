// The pieces the hands-on steps' panels share: the progress card under the step dots (a round
// badge with the tool icon beside a soft track that fills as the step goes), and the hint near
// the bottom of the screen (a pill with a line of text; the gesture itself is shown by the
// gesture hints' hand, on the spot). Each step gives its own colours and words. Building code only.
#pragma once

#include <string>

#include <glm/glm.hpp>

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace StepPanel {

struct CardLook {
    glm::vec4 border;       // of the card
    glm::vec4 badge;        // the badge's fill
    glm::vec4 badgeBorder;
    glm::vec4 track;        // the empty track
    glm::vec4 fill;         // what fills it
};

// The card ("ProgressCard") at the top of `panel`; returns the filling image, "ProgressFiller",
// empty at first.
engine::Image& ProgressCard(engine::Transform* panel, const CardLook& look);

// The filling image of a panel's progress card, or nullptr when it has none.
engine::Image* ProgressFiller(engine::GameObject* panel);

struct HintLook {
    float pillWidth = 640.0f;
    float textSize = 42.0f;
};

// The hint element `name` near the bottom of `panel`, with its pill saying the text of `key`
// (`fallback` when the language has none).
engine::RectTransform& Hint(engine::Transform* panel, const std::string& name, const std::string& key,
                            const std::string& fallback, const HintLook& look);

}  // namespace StepPanel
