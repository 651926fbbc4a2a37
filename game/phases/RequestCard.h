// Whom the player is serving and what she asked for, at the start of every level: a card over
// the hand with the customer's portrait and her request (the picture the hub's bubble showed,
// with its name), which after a moment (or at the player's first touch) flies to the top right
// corner and stays there as a small badge for the rest of the level. The badge steps aside while a step shows the request its own
// way (the powder panel's bubble, the design step's badge in that corner). Nothing here takes a touch: every picture lets touches through.
// Starts each time its canvas is shown, which comes and goes with the gameplay interface (a level
// starts, a level ends).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Sprite;
class Text;
class Transform;
}  // namespace engine

class RequestCard;
// Builds the card and its badge on a canvas of their own, drawn over the steps' panels (whose own
// request pictures the card may cover for its moment); hidden until shown with a level.
RequestCard& BuildRequestCard();

class RequestCard : public engine::Component {
public:
    // Seconds from the level's start: the card comes in, stays, then flies to its corner.
    static constexpr float kDelay = 0.35f;
    static constexpr float kPopSeconds = 0.35f;
    static constexpr float kShowSeconds = 2.6f;  // fully shown
    static constexpr float kFlySeconds = 0.5f;

    enum class Stage { Waiting, Shown, Flying, Docked };

    // How the customer looks, for her portrait.
    struct CustomerLook {
        glm::vec4 skin{0.97f, 0.8f, 0.7f, 1.0f};
        glm::vec4 hair{0.42f, 0.26f, 0.2f, 1.0f};
        glm::vec4 top{1.0f, 0.6f, 0.72f, 1.0f};
    };

    // Scene references (set by the builder).
    engine::RectTransform* card = nullptr;      // the big card
    engine::Image* portrait = nullptr;          // the customer on the card
    engine::Image* picture = nullptr;           // the request on the card
    engine::Image* pictureChip = nullptr;       // a mixing request's colour chip on the card
    engine::Text* caption = nullptr;            // the request's name on the card
    engine::RectTransform* badge = nullptr;     // the docked badge
    engine::Image* badgePicture = nullptr;      // the request on the badge
    engine::Image* badgePortrait = nullptr;     // the customer on the badge
    // The steps' own request pictures (the powder panel's bubble, the design step's badge): while
    // one of them shows, the badge steps aside.
    std::vector<engine::GameObject*> stepBadges;
    // The hair and top of the customer now being served (empty: a default look); her skin is
    // always taken from the list below.
    std::function<std::optional<CustomerLook>()> customerLook;
    // The skin colours of the customers, indexed by the next customer's skin colour.
    std::vector<glm::vec4> skinColors;
    // The goal colour of a mixing request being served (empty when there is none).
    std::function<std::optional<glm::vec4>()> mixingGoal;

    Stage stage() const { return mStage; }
    // What the card says and shows for this level (for tests and tools).
    const std::string& requestName() const { return mName; }
    std::shared_ptr<engine::Sprite> requestPicture() const;

    void OnEnable() override;
    void Update() override;

private:
    void Fill();
    void Place(float t);

    Stage mStage = Stage::Waiting;
    float mTime = 0.0f;
    float mFlyStart = 0.0f, mDockedAt = 0.0f;
    std::string mName;
    glm::vec2 mCardHome{0.0f};
};
