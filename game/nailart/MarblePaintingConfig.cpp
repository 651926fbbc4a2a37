/*
 * Gives the sub-steps their log names, evaluates the animation curves and supplies the default
 * polish colours.
 */
#include "game/nailart/MarblePaintingConfig.h"

#include <algorithm>

const char* MarblePaintingSubStateName(MarblePaintingSubState s) {
    switch (s) {
        case MarblePaintingSubState::None: return "None";
        case MarblePaintingSubState::Pouring: return "Pouring";
        case MarblePaintingSubState::Dipping: return "Dipping";
        case MarblePaintingSubState::Stiring: return "Stiring";
    }
    return "?";
}

// Keys must be sorted by ascending time, since the first key at or after t ends the search. An
// empty curve gives 0.
float MarbleCurve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].x) {
            // For the keys (0, 0), (0.35, 0.6), (1, 1) and t = 0.675, a is the second key and b
            // the third: 0.6 + 0.4 * 0.325 / 0.65 = 0.8.
            const glm::vec2 a = keys[i - 1], b = keys[i];
            float span = b.x - a.x;
            return span <= 0.0f ? b.y : a.y + (b.y - a.y) * (t - a.x) / span;
        }
    }
    return keys.back().y;
}

std::vector<PouringColorConfig> DefaultMarbleColors() {
    return {
        {nullptr, {0.96f, 0.47f, 0.66f, 1.0f}, "Rose"},
        {nullptr, {1.0f, 0.98f, 0.96f, 1.0f}, "Pearl"},
        {nullptr, {0.45f, 0.64f, 0.95f, 1.0f}, "Sky"},
        {nullptr, {0.99f, 0.80f, 0.42f, 1.0f}, "Honey"},
        {nullptr, {0.62f, 0.48f, 0.90f, 1.0f}, "Lilac"},
    };
}
