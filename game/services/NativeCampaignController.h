// The native-campaign overlay: a background and a picture the publisher can fill with a house
// ad. This build has no campaigns, so it stays hidden; Hide_NC() clears the picture and hides
// the background, and runs whenever the object is disabled. One per run, kept across scene
// loads (GameServices::Start makes it); a later one removes itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

class NativeCampaignController : public engine::Component {
public:
    static inline NativeCampaignController* instance = nullptr;
    static constexpr const char* kObjectName = "NativeCampaign";

    engine::Handle<engine::GameObject> NativeCampaignBg;     // the background object
    engine::Handle<engine::Image> NativeCampaignRawImage;    // the campaign picture

    // Builds the overlay (its own canvas, below the SDK's overlay) with the campaign hidden.
    static NativeCampaignController& Create();
    // Sets the picture's alpha to 0 and hides the background.
    void Hide_NC();

    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    bool mIsInstance = false;
};
