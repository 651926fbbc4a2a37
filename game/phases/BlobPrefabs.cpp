/*
 * Builds the blob and outline objects for a nail shape and registers a factory for each under a
 * path ending in the shape's name. RegisterAll has to run before those paths are used. BuildBlob
 * assembles mesh, collider and tuning, and ManipulateNailBlob then does the shaping.
 */
#include "game/phases/BlobPrefabs.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/assets/NailAssets.h"
#include "game/assets/PowderAssets.h"
#include "game/phases/BlobShaping.h"
#include "game/phases/DippingStep.h"
#include "game/services/SoundBank.h"

namespace BlobPrefabs {

namespace {
constexpr int kNailLayerNumber = 8;

// ManipulateNailBlob finds its sphere cast mask by this same layer name, so the name is assigned
// to layer 8 when it has none yet. If that fails, the blob goes on layer 0.
int NailLayer() {
    int layer = engine::LayerMask::NameToLayer(ManipulateNailBlob::kNailLayer);
    if (layer < 0 && engine::LayerMask::SetLayerName(kNailLayerNumber, ManipulateNailBlob::kNailLayer))
        layer = kNailLayerNumber;
    return layer < 0 ? 0 : layer;
}
}  // namespace

BlobTuning TuningOf(NailShape shape) {
    BlobTuning t;
    // Long shapes have more to spread: a wider brush and a firmer push.
    const float len = NailAssets::Length(shape);
    // A length of 2 gives radius 0.71 and strength 20.8; the other fields keep their defaults.
    t.radius = 0.55f + 0.08f * len;
    t.strength = 16.0f + 2.4f * len;
    return t;
}

engine::GameObject& BuildBlob(NailShape shape, engine::Transform* parent) {
    auto keys = NailAssets::BlobKeyShapes(shape);
    engine::GameObject& go = engine::CreateGameObject(std::string(EnumName(shape)), parent);
    go.layer = NailLayer();
    // The mesh is a copy because keys[0] also serves as the start shape for blending and must not
    // be deformed.
    auto& renderer = go.AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(*keys[0]),
                                                           PowderAssets::PowderMaterial(Powder::Peach));
    renderer.castShadows = true;
    go.AddComponent<engine::MeshCollider>().SetMesh(renderer.mesh);

    // World-sized tuning from the nail units of the parent.
    const float unit = parent ? std::max(1e-6f, parent->lossyScale().x) : 1.0f;
    const BlobTuning t = TuningOf(shape);
    // Awake looks up the renderer and collider, so both are added first. The fields below are
    // filled after this call, and Prepare reads them later, from Start.
    auto& blob = go.AddComponent<ManipulateNailBlob>();
    blob._interpolatedMeshes = {keys[0], keys[1], keys[2]};
    blob._radius = t.radius * unit;
    blob._strength = t.strength;
    blob._horizontalStrength = t.horizontalStrength;
    blob._verticalStrength = t.verticalStrength;
    blob._horizontalFlow = t.horizontalFlow;
    blob._verticalFlow = t.verticalFlow;
    // At a parent scale of 0.1 the ratio is 3 / 0.1 = 30, so a contact moving 0.033 world units
    // reaches full force.
    blob._distanceToPowerRatio = t.distanceToPowerPerUnit / unit;
    // This curve is read by closeness to the contact, 1 at the centre and 0 at the rim; the next
    // three are read by a vertex's own progress.
    blob._falloffCurve = BlobCurve{{{0.0f, 0.0f}, {0.45f, 0.62f}, {1.0f, 1.0f}}};
    blob._perlinPowerPerDistance = BlobCurve{{{0.0f, 1.0f}, {0.6f, 0.35f}, {1.0f, 0.0f}}};
    // Zero at both ends, so the wave bends neither the untouched nor the finished shape.
    blob._progressWaveCurve = BlobCurve{{{0.0f, 0.0f}, {0.45f, 0.5f}, {1.0f, 0.0f}}};
    blob._retractionForceToDistance = BlobCurve{{{0.0f, 0.12f}, {0.7f, 0.08f}, {1.0f, 0.02f}}};
    blob.audioClip = SoundBank::Get(SoundBank::Scrape);
    return go;
}

engine::GameObject& BuildOutline(NailShape shape, engine::Transform* parent) {
    engine::GameObject& go = engine::CreateGameObject("Outline_" + std::string(EnumName(shape)), parent);
    auto& r = go.AddComponent<engine::MeshRenderer>(NailAssets::OutlineRibbon(shape), NailAssets::OutlineMaterial());
    r.castShadows = false;
    r.sortingOrder = 5;
    go.AddComponent<PowderingOutlineView>();
    return go;
}

void RegisterAll() {
    auto& reg = engine::Resources::Registry();
    for (int i = 0; i < EnumCount<NailShape>(); ++i) {
        auto shape = static_cast<NailShape>(i);
        const std::string name(EnumName(shape));
        // The lambdas capture shape by value because they run long after the loop variable is
        // gone.
        reg.RegisterPrefab(PowderStepHandler::kPowderPath + name,
                           [shape](engine::Transform* parent) -> engine::GameObject& { return BuildBlob(shape, parent); });
        reg.RegisterPrefab(PowderStepHandler::kOutlinePath + name,
                           [shape](engine::Transform* parent) -> engine::GameObject& { return BuildOutline(shape, parent); });
    }
}

}  // namespace BlobPrefabs
