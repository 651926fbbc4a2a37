/*
 * Small scene components, each driven by one engine callback, call or event and sharing no state
 * with the others. A missing sprite, renderer, drop counter or tool makes them skip the step that
 * needs it, and all but the missing tool are logged.
 */
#include "game/services/SmallViews.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Sprite.h"
#include "game/base/DebugLogger.h"

void AnimationDeativator::Deactivate() { gameObject().SetActive(false); }

void Rotter::Update() {
    // One turn a minute is 360 / 60 = 6 degrees a second, so rotSpeed 10 gives 60 degrees a second
    // at any frame rate.
    float degrees = rotSpeed * 6.0f * engine::Time::DeltaTime();
    transform().SetLocalRotation(transform().localRotation() *
                                 glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f)));
}

void ResizeQuadToSprite::Start() {
    if (!spriteToUse) {
        DebugLogger::Log("ResizeQuadToSprite", "Please assign a sprite to 'spriteToUse' in the Inspector.");
        return;
    }
    glm::vec2 size = spriteToUse->pixelSize();
    auto* renderer = gameObject().GetComponent<engine::MeshRenderer>();
    // Checked before the division below, which needs a height above zero.
    if (size.y <= 0.0f || !renderer) {
        DebugLogger::Log("ResizeQuadToSprite", "Start: no quad to size or an empty sprite", "object", gameObject().name);
        return;
    }
    float a = size.x / size.y;
    // The mesh may be shared with other quads: this quad gets its own copy.
    auto mesh = renderer->mesh ? std::make_shared<engine::Mesh>(*renderer->mesh) : std::make_shared<engine::Mesh>();
    // The height stays 1 and the width becomes the aspect: a 200 x 100 sprite gives a = 2, so x
    // runs from -1 to 1. The order is bottom left, bottom right, top left, top right, which the
    // default UVs and triangle indices below rely on.
    mesh->vertices = {{-a / 2, -0.5f, 0.0f}, {a / 2, -0.5f, 0.0f}, {-a / 2, 0.5f, 0.0f}, {a / 2, 0.5f, 0.0f}};
    if (mesh->uv.size() != 4) mesh->uv = {{0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}};
    if (mesh->normals.size() != 4) mesh->normals.assign(4, glm::vec3(0.0f, 0.0f, -1.0f));
    if (!mesh->colors.empty() && mesh->colors.size() != 4) mesh->colors.clear();
    if (mesh->submeshes.empty() || mesh->triangleCount() != 2) mesh->submeshes = {{0, 2, 1, 2, 3, 1}};
    mesh->RecalculateBounds();
    mesh->MarkDirty();
    renderer->mesh = mesh;
    // The vertices carry the aspect already; the scale stays as set (scaling x by the aspect
    // as well would stretch the picture to aspect squared).
}

void DisintegrateDrop::OnTriggerEnter(engine::Collider& other) {
    // The flag makes the catch happen once, so later contacts neither reparent the drop nor count
    // it again.
    if (startDisintegrating || other.gameObject().tag != kBrushTipTag || gameObject().name == "droplet") return;
    startDisintegrating = true;
    transform().SetParent(&other.transform());
    if (auto* counter = other.gameObject().GetComponentInParent<DropCounter>()) counter->AddDrop();
    else DebugLogger::Log("DisintegrateDrop", "the brush tip has no drop counter", "tip", other.gameObject().name);
}

void HitPointFollower::Follow(engine::Event<glm::vec3>& hits) {
    mHits = hits.Subscribe([this](glm::vec3 point) {
        // The handle is resolved at every hit, so `tool` may be set after Follow, and hits without
        // one are ignored.
        if (auto* t = tool.Get()) t->transform().SetPosition(point);
    });
}
