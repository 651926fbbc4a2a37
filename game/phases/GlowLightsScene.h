// The glow powder's night view, put into the play stage: a day/night light (GlowNailLight) on the
// finished hand's skin and one on the backdrop, with a glow overlay over every nail of the
// five-finger hand (shown at night, in the nail's own glow colour). The reward phases switch
// them (the celebration's day and night buttons, the scoring screen's return to day). Call once,
// after the hand room and the backdrop exist; nothing here runs per frame except the lights.
#pragma once

namespace engine {
class MeshRenderer;
}
class AllFingersPosHandler;
class GlowNailLight;

struct GlowLights {
    GlowNailLight* hand = nullptr;        // on the five-finger hand's skin; owns the nail overlays
    GlowNailLight* background = nullptr;  // on the backdrop
};

struct GlowLightsSetup {
    AllFingersPosHandler* fiveFingers = nullptr;  // the finished hand with its nail sets
    engine::MeshRenderer* handSkin = nullptr;     // that hand's skin
    engine::MeshRenderer* backdrop = nullptr;     // the play stage's backdrop
};

GlowLights BuildGlowLights(const GlowLightsSetup& setup);
