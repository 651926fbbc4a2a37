// Data on each filing nail template ("Prefab/NailShapesPrefabs/Filing/" + a NailShape name):
// where the file starts and travels to on each filing position (right side, left side, tip),
// the nail mesh whose blend shapes 0, 1, 2 file those sides away, the marker that shows where to
// file, how many positions the shape has (1 to 3) and how slowly the file travels.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

class FilingNailData : public engine::Component {
public:
    engine::Transform* startPosR = nullptr;
    engine::Transform* endPosR = nullptr;
    engine::Transform* startPosL = nullptr;
    engine::Transform* endPosL = nullptr;
    engine::Transform* startPosU = nullptr;
    engine::Transform* endPosU = nullptr;
    engine::MeshRenderer* skinnedMeshRenderer = nullptr;  // blend shapes: 0 right, 1 left, 2 tip
    engine::GameObject* marker = nullptr;                 // animator with the bool "markerOut"
    int32_t total_filingPositions = 1;                    // 1 to 3
    float filingSpeed = 1.0f;                             // higher: the file travels slower
};
