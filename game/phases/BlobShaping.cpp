// The vertex pass runs up to twice a frame over every vertex of the blob; keep it fast in debug
// builds too.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("O2")
#endif

#include "game/phases/BlobShaping.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <stb_perlin.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/phases/InputManager.h"
#include "game/progress/Progress.h"
#include "game/services/AudioController.h"
#include "game/base/DebugLogger.h"
#include "game/services/HapticsManager.h"

// ---- BlobCurve ---------------------------------------------------------------------------------

namespace {
// The curve at t, with slope(k) giving the slope at key k.
template <class Slope>
float EvaluateCurve(const std::vector<glm::vec2>& keys, float t, Slope&& slope) {
    // Keys must be sorted by ascending x. An empty curve gives 0, and outside the key range the
    // end value holds, so past these returns t lies strictly between the first and last x.
    if (keys.empty()) return 0.0f;
    if (t <= keys.front().x) return keys.front().y;
    if (t >= keys.back().x) return keys.back().y;
    size_t i = 1;
    while (i < keys.size() && keys[i].x < t) ++i;
    const glm::vec2 a = keys[i - 1], b = keys[i];
    const float span = b.x - a.x;
    // Two keys at practically the same x act as a step: the later value wins and the division
    // below is avoided.
    if (span <= 1e-6f) return b.y;
    const float u = (t - a.x) / span;
    const float u2 = u * u, u3 = u2 * u;
    // Slopes are per unit of t while the cubic runs on u in 0..1, hence the scaling by span. With
    // keys (0,0) and (1,1), both flat, t = 0.25 gives 3 * 0.0625 - 2 * 0.015625 = 0.156.
    const float m0 = slope(i - 1) * span, m1 = slope(i) * span;
    return (2 * u3 - 3 * u2 + 1) * a.y + (u3 - 2 * u2 + u) * m0 + (-2 * u3 + 3 * u2) * b.y + (u3 - u2) * m1;
}

// Slopes from the neighbours (flat at the ends), as a smooth curve editor would give.
float KeySlope(const std::vector<glm::vec2>& keys, size_t k) {
    if (k == 0 || k + 1 >= keys.size()) return 0.0f;
    // The slope at an inner key is that of the chord between its two neighbours: for (0,0),
    // (0.5,1), (1,1) the middle key gets 1.
    float dx = keys[k + 1].x - keys[k - 1].x;
    return dx > 1e-6f ? (keys[k + 1].y - keys[k - 1].y) / dx : 0.0f;
}
}  // namespace

// Works out the two slopes it needs on each call, which suits single lookups; loops over many
// points should build a Sampler.
float BlobCurve::Evaluate(float t) const {
    return EvaluateCurve(keys, t, [&](size_t k) { return KeySlope(keys, k); });
}

// Computes every key's slope once up front, so the per-vertex lookups in MovePoints only read
// them. Results equal those of Evaluate.
BlobCurve::Sampler::Sampler(const BlobCurve& curve) : mKeys(curve.keys) {
    mSlopes.resize(mKeys.size());
    for (size_t k = 0; k < mKeys.size(); ++k) mSlopes[k] = KeySlope(mKeys, k);
}

float BlobCurve::Sampler::operator()(float t) const {
    return EvaluateCurve(mKeys, t, [&](size_t k) { return mSlopes[k]; });
}

BlobCurve BlobCurve::Constant(float value) { return BlobCurve{{{0.0f, value}, {1.0f, value}}}; }
// Both end slopes are flat, so the value eases out of `from` and into `to`; only the ends and the
// midpoint lie on the straight line.
BlobCurve BlobCurve::Line(float from, float to) { return BlobCurve{{{0.0f, from}, {1.0f, to}}}; }

// ---- Events ----------------------------------------------------------------------------------

engine::Event<ManipulateNailBlob*>& ManipulateNailBlob::Spawned() {
    // Created on the first call and shared by all blobs, so a listener can subscribe before any
    // blob exists.
    static engine::Event<ManipulateNailBlob*> e;
    return e;
}
engine::Event<float>& ManipulateNailBlob::ProgressChanged() {
    static engine::Event<float> e;
    return e;
}
engine::Event<ManipulateNailBlob*>& ManipulateNailBlob::Finished() {
    static engine::Event<ManipulateNailBlob*> e;
    return e;
}

// ---- Lifecycle -----------------------------------------------------------------------------------

void ManipulateNailBlob::Awake() {
    // Drag positions arrive only if the input manager already exists at this point; the start and
    // end events are static and are subscribed either way.
    if (InputManager::inst) mSubscriptions += InputManager::inst->OnDragCallback.Subscribe([this](glm::vec2 p) { Manipulate(p); });
    mSubscriptions += InputManager::MouseDragStarted().Subscribe([this](glm::vec2) { OnDragStarted(); });
    mSubscriptions += InputManager::MouseDragEnded().Subscribe([this](glm::vec2) { OnDragEnded(); });
    // The blob's own mesh: an instance of what the renderer shows, so the template stays as it is.
    if (auto* renderer = gameObject().GetComponent<engine::MeshRenderer>()) {
        if (renderer->mesh) {
            _mesh = std::make_shared<engine::Mesh>(*renderer->mesh);
            renderer->mesh = _mesh;
        }
    }
    _meshCollider = gameObject().GetComponent<engine::MeshCollider>();
    // The collider gets the blob's own copy, so the sphere cast in Manipulate meets the surface
    // being shaped and not the template's.
    if (_meshCollider && _mesh) _meshCollider->SetMesh(_mesh);
}

void ManipulateNailBlob::Start() { Prepare(); }

// The handlers capture this object, so they must not outlive it.
void ManipulateNailBlob::OnDestroy() { mSubscriptions.Clear(); }

void ManipulateNailBlob::Prepare() {
    // Only a successful run sets the flag. After a failed one the blob ignores touch and steps,
    // and Prepare can be called again once the meshes are in place.
    if (mPrepared) return;
    if (!_mesh || _interpolatedMeshes.size() < 2) {
        DebugLogger::Log("ManipulateNailBlob", "Prepare -> missing mesh or key shapes = " +
                                                   std::to_string(_interpolatedMeshes.size()));
        return;
    }
    const size_t count = _mesh->vertices.size();
    _interpolatedVerticies.clear();
    for (const auto& key : _interpolatedMeshes) {
        // MovePoints blends the shapes index by index, so every key shape needs exactly the blob's
        // vertex count.
        if (!key || key->vertices.size() != count) {
            DebugLogger::Log("ManipulateNailBlob", "Prepare -> key shape does not match the blob, vertices = " +
                                                       std::to_string(count));
            return;
        }
        // Only a pointer to the key shape's vertices is kept: those meshes must stay alive and
        // keep their size while the blob is in use.
        _interpolatedVerticies.push_back(&key->vertices);
    }
    // One progress value per axis and vertex: 0 is the first key shape, 1 the last.
    _pointsNormalizedPos.assign(count, glm::vec3(0.0f));
    // Vertices that travel furthest move at factor 1, those that hardly move at factor 5.
    const auto& first = *_interpolatedVerticies.front();
    const auto& last = *_interpolatedVerticies.back();
    std::vector<float> d(count);
    float lo = 1e30f, hi = -1e30f;
    for (size_t i = 0; i < count; ++i) {
        d[i] = glm::length(last[i] - first[i]);
        lo = std::min(lo, d[i]);
        hi = std::max(hi, d[i]);
    }
    _distanceToStrength.resize(count);
    for (size_t i = 0; i < count; ++i) {
        // If all vertices travel equally far, h is 0 and each gets factor 5, without dividing by
        // zero. Otherwise, with lo = 0.2 and hi = 1.0, a travel of 0.6 gives h = 0.5 and factor 3.
        float h = hi > lo ? std::clamp((d[i] - lo) / (hi - lo), 0.0f, 1.0f) : 0.0f;
        _distanceToStrength[i] = 5.0f - 4.0f * h;
    }
    if (_marker) _marker->SetLocalScale(glm::vec3(_radius));
    _hapticEnabled = true;
    if (!vibration) vibration = HapticsManager::Find();
    // NaN marks a vertex as not yet shaped: it matches no computed place, so the first pass writes
    // them all.
    _shapedFrom.assign(count, glm::vec4(std::numeric_limits<float>::quiet_NaN()));
    // Taken before any shaping, since Retouch recalculates the mesh normals; the wave thus keeps a
    // fixed direction per vertex.
    _progressWaveNormals = _mesh->normals;
    if (_progressWaveNormals.size() != count) _progressWaveNormals.assign(count, glm::vec3(0, 1, 0));
    _animationDelayTimer = _animationDelay;
    mPrepared = true;
    // Raised last, so listeners receive a blob that is ready to be shaped.
    Spawned().Raise(this);
}

void ManipulateNailBlob::Update() { Step(engine::Time::DeltaTime()); }

void ManipulateNailBlob::Step(float dt) {
    // With the finger up everything here pauses, including the flow-back, the self-finishing and
    // the progress events.
    if (!mPrepared || !mDragEnabled) return;
    // 1. Only time with the finger down opens the gate.
    if (_animationDelayTimer > 0.0f) {
        _animationDelayTimer -= dt;
        if (_animationDelayTimer <= 0.0f && InputManager::inst) InputManager::inst->IS_READY_TO_MOVE = true;
    }
    // Once the step has snapped the blob to its shape it stays so, even under a finger still down.
    if (_isComplete) {
        ReportProgress();
        return;
    }
    // 2. Flow-back after a fast stroke, weaker as it runs out.
    if (!_isAutocompleting && _retractionTimer > 0.0f) {
        // The negative strength moves vertices around the last contact back towards the first
        // shape. With half the retraction time left it pulls at half force.
        MovePoints(_lastHitPos, _startFalloff, -_retractionForce * _retractionTimer / _retractionTime, _verticalFlow,
                   _horizontalFlow, true, false);
        _retractionTimer -= dt;
    }
    // 3. The last tenth finishes itself.
    if (!_isAutocompleting && CalculatePercantage() >= _autocompletePercentage) {
        // This latches: from here on Manipulate ignores the finger, and the fill below starts in
        // this same step.
        _isAutocompleting = true;
        _hapticEnabled = false;
    }
    // The position and falloff curve have no effect here, because autofinish makes MovePoints give
    // every vertex the full influence.
    if (_isAutocompleting)
        MovePoints(glm::vec3(0.0f), _falloffCurve, _strength * _autocompleteSpeed, _verticalStrength, _horizontalStrength,
                   false, true);
    // 4. Progress.
    ReportProgress();
    // 5. A light tick at most every 0.1 s while the brush really pushes.
    if (_hapticEnabled && !_isComplete) {
        // The timer also runs down during weak pushes, so the first strong one after a pause ticks
        // at once.
        _hapticFeedbackTimer -= dt;
        if (_hapticFeedbackTimer < 0.0f && _currentManipulateForce >= _hapticFeedbackMinForceToTrigger) {
            _hapticFeedbackTimer = _hapticFeedbackMinTime;
            if (vibration) vibration->TriggerLightImpact();
        }
    }
}

void ManipulateNailBlob::ReportProgress() {
    const float progress = CalculatePercantage();
    ProgressChanged().Raise(progress);
    if (!_finished && progress >= 1.0f) {
        // Set before raising, so Finished fires once per blob even if a listener causes another
        // report; CalculatePercantage returns 1 from then on.
        _finished = true;
        Finished().Raise(this);
    }
}

// ---- Touch ---------------------------------------------------------------------------------------

void ManipulateNailBlob::OnDragStarted() {
    _hapticEnabled = true;
    mDragEnabled = true;
}

void ManipulateNailBlob::OnDragEnded() {
    _hapticEnabled = false;
    mDragEnabled = false;
    if (Progress::Instance().SoundStatus() && AudioController::instance) AudioController::instance->PauseAudio();
}

void ManipulateNailBlob::MoveMarkerAndBrush(glm::vec3 hit) {
    if (_marker) _marker->SetPosition(hit);
    if (_brush) {
        glm::vec3 p = _brush->position();
        // The brush takes only the contact's height; its x and z are left to whatever moves it.
        _brush->SetPosition(glm::vec3(p.x, hit.y, p.z));
    }
}

void ManipulateNailBlob::Manipulate(glm::vec2) {
    // The pointer position is unused: the drag event only triggers the cast, which starts at the
    // tool's raycast point and follows its forward direction.
    if (!mPrepared || _isAutocompleting || _isComplete || !_toolRaycastPoint) return;
    // If the layer is not defined the mask is 0, and the call is handled like a miss.
    const int nailMask = engine::LayerMask::NameToLayer(kNailLayer) >= 0 ? engine::LayerMask::GetMask({kNailLayer}) : 0;
    // The cast widens as the nail fills: at progress 0.5 with a ratio of 0.4 it is 1.2 times
    // _radius. The falloff in MovePoints still uses plain _radius.
    const float radius = _radius * (1.0f + CalculatePercantage() * _progressToPowerRatio);
    engine::RaycastHit hit;
    const bool found = nailMask != 0 && engine::Physics::SphereCast(_toolRaycastPoint->position(), radius,
                                                                    _toolRaycastPoint->forward(), hit,
                                                                    engine::Physics::Infinity, nailMask);
    if (!found) {
        // A miss ends the stroke, so coming back onto the nail starts from a new contact instead
        // of pushing for the whole gap.
        _manipulating = false;
        _currentManipulateForce = 0.0f;
        return;
    }
    if (!_manipulating) {
        _manipulating = true;
        // The first contact has no earlier point to measure travel from, so it only records the
        // place and pushes nothing.
        _startPos = _lastHitPos = hit.point;
        MoveMarkerAndBrush(hit.point);
        return;
    }
    // Force follows the world distance since the last contact: with a ratio of 3, moving 0.1 gives
    // 0.3 and moving 0.5 is capped at 1. A resting finger pushes nothing.
    const float force = std::clamp(glm::length(hit.point - _lastHitPos) * _distanceToPowerRatio, 0.0f, 1.0f);
    _currentManipulateForce = force;
    ManipulatePoints(hit.point, force);
    MoveMarkerAndBrush(hit.point);
    _lastHitPos = hit.point;
    // Drag events keep coming during a stroke, so the clip is started only when it is not already
    // playing.
    if (Progress::Instance().SoundStatus() && AudioController::instance && !AudioController::instance->IsPlaying())
        AudioController::instance->PlayAudio(audioClip);
    // A fast stroke refills the flow-back timer that Step runs down; slower ones leave it as it
    // is.
    if (force >= _retractionActivateMaxStrength) _retractionTimer = _retractionTime;
}

void ManipulateNailBlob::ManipulatePoints(glm::vec3 hitPos, float strenghtFactor) {
    MovePoints(hitPos, _falloffCurve, _strength * strenghtFactor, _verticalStrength, _horizontalStrength, false, false);
}

// ---- The vertex pass -------------------------------------------------------------------------

void ManipulateNailBlob::MovePoints(glm::vec3 pos, const BlobCurve& curve, float strength, float vertInfluence,
                                    float horInfluence, bool flowing, bool autofinish) {
    if (!mPrepared || !_mesh) return;
    const auto& keys = _interpolatedVerticies;
    // Two key shapes blend directly. With three or more, the second serves as the halfway shape
    // and any between it and the last are not used.
    const bool three = keys.size() >= 3;
    const auto& first = *keys.front();
    const auto& middle = three ? *keys[1] : first;
    const auto& last = *keys.back();
    const glm::mat4& toWorld = transform().localToWorldMatrix();
    const float invRadius = _radius > 0.0f ? 1.0f / _radius : 0.0f;
    std::vector<glm::vec3>& verts = _mesh->vertices;
    const size_t count = verts.size();
    const BlobCurve::Sampler falloff(curve), retraction(_retractionForceToDistance),
        perlinPower(_perlinPowerPerDistance), wave(_progressWaveCurve);
    if (_noiseAt.size() != count) _noiseAt.assign(count, glm::vec3(std::numeric_limits<float>::quiet_NaN()));
    for (size_t i = 0; i < count; ++i) {
        glm::vec3& n = _pointsNormalizedPos[i];
        // The mean progress before this pass; it drives the retraction, the noise and the wave,
        // and is part of the key that tells whether the vertex must be rebuilt.
        const float c = (n.x + n.y + n.z) / 3.0f;
        const float s = flowing ? retraction(c) * strength : strength;
        float a, b;
        if (autofinish) {
            a = horInfluence;
            b = vertInfluence;
        } else {
            const glm::vec3 w = glm::vec3(toWorld * glm::vec4(verts[i], 1.0f));
            const float d = glm::length(pos - w);
            // The curve is read at 1 on the contact point and at 0 from the radius outwards: with
            // radius 0.5, a vertex 0.2 away reads it at 0.6.
            const float f = falloff(std::clamp(1.0f - d * invRadius, 0.0f, 1.0f));
            a = f * horInfluence;
            b = f * vertInfluence;
        }
        const float k = _distanceToStrength[i] * 0.001f;
        // With a = 0.5, s = 20 and a distance factor of 3, one pass adds 0.5 * 20 * 0.003 = 0.03.
        // The clamp stops pushes at the last shape and flow-back at the first.
        n.x = std::clamp(n.x + a * s * k, 0.0f, 1.0f);
        n.z = std::clamp(n.z + a * s * k, 0.0f, 1.0f);
        n.y = std::clamp(n.y + b * s * k, 0.0f, 1.0f);
        // The place follows from the new triple and the old mean alone: when both are what made
        // the vertex's place last time (a vertex out of the brush's reach, or one held at an
        // end), it is already there.
        const glm::vec4 made(n, c);
        if (std::memcmp(&_shapedFrom[i], &made, sizeof made) == 0) continue;
        _shapedFrom[i] = made;
        // Each axis has its own t, so a vertex can be further along in height than sideways. With
        // three shapes, t = 0.75 lies halfway between middle and last.
        auto blend = [&](int axis, float t) {
            if (!three) return first[i][axis] + (last[i][axis] - first[i][axis]) * t;
            if (t < 0.5f) return first[i][axis] + (middle[i][axis] - first[i][axis]) * (2.0f * t);
            return middle[i][axis] + (last[i][axis] - middle[i][axis]) * (2.0f * t - 1.0f);
        };
        float X = blend(0, n.x), Y = blend(1, n.y), Z = blend(2, n.z);
        // The noise depends on X and Y alone, which often stay while Z moves.
        const float nx = (X + _perlinOffset) * _perlinFrequency, ny = Y * _perlinFrequency;
        // Holds the two noise inputs in x and y and their result, shifted to about 0..1, in z.
        glm::vec3& kept = _noiseAt[i];
        if (std::memcmp(&kept.x, &nx, sizeof nx) != 0 || std::memcmp(&kept.y, &ny, sizeof ny) != 0)
            kept = glm::vec3(nx, ny, 0.5f + 0.5f * stb_perlin_noise3(nx, ny, 0.0f, 0, 0, 0));
        const float noise = kept.z;
        Z += noise * _perlinMagnitude * std::clamp(perlinPower(c), 0.0f, 1.0f);
        const float q = wave(c);
        const glm::vec3& m = _progressWaveNormals[i];
        // The wave shifts the vertex along its stored normal turned a quarter about X: the
        // normal's y part goes to Z and its z part comes off Y. For a (0,1,0) normal only Z moves.
        Z += q * _progressWaveMagnitude * m.y;
        Y -= q * _progressWaveMagnitude * m.z;
        verts[i] = glm::vec3(X, Y, Z);
    }
    Retouch();
}

void ManipulateNailBlob::Retouch() {
    // Normals and bounds come from the new vertices, so this follows every vertex change; the
    // collider is then given the mesh again so later casts can meet the new shape.
    _mesh->RecalculateNormals();
    _mesh->RecalculateBounds();
    _mesh->MarkDirty();
    if (_meshCollider) _meshCollider->SetMesh(_mesh);
}

float ManipulateNailBlob::CalculatePercantage() const {
    if (_finished) return 1.0f;
    // Before Prepare there are no points, which counts as no progress and avoids dividing by zero.
    if (_pointsNormalizedPos.empty()) return 0.0f;
    double sum = 0.0;
    // Each vertex counts equally with the mean of its axes: one at (1, 1, 1) and one at (0.5, 0,
    // 0.1) give (1 + 0.2) / 2 = 0.6.
    for (const glm::vec3& n : _pointsNormalizedPos) sum += (n.x + n.y + n.z) / 3.0f;
    return std::clamp(static_cast<float>(sum / static_cast<double>(_pointsNormalizedPos.size())), 0.0f, 1.0f);
}

void ManipulateNailBlob::CompleteNail() {
    // The snap needs a last key shape with the same vertex count; without one the mesh stays as it
    // is, but the blob is still closed to touch below.
    if (_mesh && !_interpolatedMeshes.empty() && _interpolatedMeshes.back() &&
        _interpolatedMeshes.back()->vertices.size() == _mesh->vertices.size()) {
        _mesh->vertices = _interpolatedMeshes.back()->vertices;
        // The vertices no longer come from the stored triples, so the record of what shaped them
        // is voided.
        _shapedFrom.assign(_shapedFrom.size(), glm::vec4(std::numeric_limits<float>::quiet_NaN()));
        Retouch();
    }
    _hapticEnabled = false;
    _isComplete = true;
    if (AudioController::instance) AudioController::instance->StopAudio();
}

void ManipulateNailBlob::DisableMarker() {
    if (_marker) _marker->gameObject().SetActive(false);
}
