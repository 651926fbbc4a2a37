/*
 * Keeps one process-wide list of enabled lights. OnEnable adds a light once, OnDisable and the
 * destructor take it out, and main() and all() read that list, which holds plain pointers and owns
 * nothing.
 */
#include "engine/render/Light.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Singleton.h"

namespace engine {

namespace {
std::vector<Light*>& LightRegistry() {
    static std::vector<Light*> lights;
    return lights;
}
void Unregister(Light* l) {
    auto& r = LightRegistry();
    r.erase(std::remove(r.begin(), r.end(), l), r.end());
}
}  // namespace

Light::Light() = default;
Light::~Light() { Unregister(this); }

void Light::OnEnable() {
    auto& r = LightRegistry();
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void Light::OnDisable() { Unregister(this); }

glm::vec3 Light::direction() const { return transform().forward(); }

Light* Light::main() {
    Light* best = nullptr;
    // The strict comparison keeps the light listed earlier on a tie: intensities 1, 2, 2 give the
    // second.
    for (Light* l : LightRegistry())
        if (!best || l->intensity > best->intensity) best = l;
    return best;
}

const std::vector<Light*>& Light::all() { return LightRegistry(); }

RenderSettings& RenderSettings::Get() { return Single<RenderSettings>::Get(); }

}  // namespace engine
