// Front door of the physics layer: colliders (sphere, box, capsule, mesh with texture
// coordinates), rigid bodies that follow their transform or fall, layer masks by name, the
// queries (Physics::Raycast, SphereCast, RaycastAll, OverlapSphere, ...), trigger contacts, and
// pointer callbacks on 3D objects. Install for a run with PhysicsSystem::Install(runtime) and
// PointerRaycaster::Install(runtime).
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PointerRaycaster.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Ray.h"
