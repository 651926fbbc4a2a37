/*
 * Builds the night glow by hanging two nested see-through shells on the nails of the five-finger
 * hand and putting a light component on the skin and on the backdrop. The skin's light collects
 * the inner shells in its list, so it has to exist before the nails are walked. The caller gets
 * both lights back.
 */
#include "game/phases/GlowLightsScene.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/phases/DippingStep.h"

namespace {
// A soft glowing shell over a nail: drawn unlit and see-through, a little larger than the nail.
engine::GameObject& Overlay(const std::string& name, engine::Transform& parent, engine::MeshRenderer& nail, float scale, float alpha) {
    engine::GameObject& go = engine::CreateGameObject(name, &parent);
    // Local y is stretched further than x and z: a scale of 1.02 gives (1.02, 1.632, 1.02).
    go.transform().SetLocalScale(glm::vec3(scale, scale * 1.6f, scale));
    auto material = std::make_shared<engine::Material>("UnlitTransparent");
    material->name = "NailGlow";
    auto& renderer = go.AddComponent<engine::MeshRenderer>(nail.mesh, material);
    renderer.castShadows = false;
    renderer.receiveShadows = false;
    auto& overlay = go.AddComponent<GlowOverlay>();
    overlay.nail = &nail;
    overlay.alpha = alpha;
    return go;
}
}  // namespace

GlowLights BuildGlowLights(const GlowLightsSetup& setup) {
    GlowLights out;
    // Without a skin there is no light to hold the shells, so `fiveFingers` is then ignored and
    // `out.hand` stays null.
    if (setup.handSkin) {
        auto& light = setup.handSkin->gameObject().AddComponent<GlowNailLight>();
        light.meshRenderer = setup.handSkin;
        if (AllFingersPosHandler* hand = setup.fiveFingers) {
            for (NailShape shape : {NailShape::Oval, NailShape::Stiletto, NailShape::Coffin, NailShape::Lipstick,
                                    NailShape::Mountain_Peak, NailShape::Edge, NailShape::Stiletto_Square}) {
                engine::GameObject* set = hand->ShapeObject(shape);
                if (!set) continue;
                // Shells go under each nail, not under the set, so the list being walked does not
                // change.
                for (engine::Transform* child : set->transform().children()) {
                    auto* nail = child->gameObject().GetComponent<engine::MeshRenderer>();
                    if (!nail) continue;
                    // The glow hugging the nail, and a wider halo round it.
                    engine::GameObject& glow = Overlay("Glow", nail->transform(), *nail, 1.02f, 0.75f);
                    // As a child of the glow, the halo is hidden along with it and multiplies its
                    // scale: 1.02 * 1.2 = 1.224 across the nail.
                    Overlay("Halo", glow.transform(), *nail, 1.2f, 0.22f);
                    glow.SetActive(false);
                    light.glowNail.push_back(&glow);
                }
            }
        }
        out.hand = &light;
    }
    if (setup.backdrop) {
        auto& light = setup.backdrop->gameObject().AddComponent<GlowNailLight>();
        light.meshRenderer = setup.backdrop;
        out.background = &light;
    }
    return out;
}
