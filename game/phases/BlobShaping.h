// The powder blob on the customer's nail and how the brush shapes it. ManipulateNailBlob sits on
// the blob object: each vertex carries a progress triple (one per axis, 0..1) that moves it from
// the first key shape (the blob) through an optional middle one to the last (the finished nail).
// The brush pushes the triples forward where it touches (a sphere cast from the brush's cast
// point onto the "Nail" layer), fast strokes make the blob flow back for a while, and from 90 %
// on the blob finishes itself while the finger is down. Progress is the mean of all triples.
// Call order: the powder step spawns the blob (hidden), hands it the marker, brush and cast
// point, shows it and sets IS_READY_FOR_POWDER; it reads CalculatePercantage() and calls
// CompleteNail() at the end. Not for: the brush's motion (MoveTool) or the step's flow.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
struct AudioClip;
class Mesh;
class MeshCollider;
class MeshRenderer;
class Transform;
}  // namespace engine
class HapticsManager;

// A curve through keys (time, value), smooth between keys (cubic through the neighbours' slopes)
// and held flat before the first and after the last key. No keys evaluates to 0.
struct BlobCurve {
    std::vector<glm::vec2> keys;

    float Evaluate(float t) const;
    // Evaluate for many values in a row, with the slopes at the keys worked out once (the same
    // numbers). The curve must outlive it and keep its keys meanwhile.
    class Sampler {
    public:
        explicit Sampler(const BlobCurve& curve);
        float operator()(float t) const;

    private:
        const std::vector<glm::vec2>& mKeys;
        std::vector<float> mSlopes;
    };
    // One value everywhere (keys at 0 and 1).
    static BlobCurve Constant(float value);
    // A straight line from (0, from) to (1, to).
    static BlobCurve Line(float from, float to);
};

class ManipulateNailBlob : public engine::Component {
public:
    static constexpr float _hapticFeedbackMinTime = 0.1f;
    static constexpr float _hapticFeedbackMinForceToTrigger = 0.05f;
    static constexpr float _animationDelay = 1.0f;
    // The physics layer the blob's collider is on, and the only one the brush casts against.
    static constexpr const char* kNailLayer = "Nail";

    // A blob was shown and started; it finished (progress reached 1); the progress of every frame
    // with the finger down.
    static engine::Event<ManipulateNailBlob*>& Spawned();
    static engine::Event<float>& ProgressChanged();
    static engine::Event<ManipulateNailBlob*>& Finished();

    // Tuning (set on the blob templates).
    std::vector<std::shared_ptr<const engine::Mesh>> _interpolatedMeshes;  // 2 or 3 key shapes
    float _radius = 0.0f;
    float _strength = 0.0f;
    BlobCurve _falloffCurve;
    engine::Transform* _toolRaycastPoint = nullptr;
    engine::Transform* _marker = nullptr;
    engine::Transform* _brush = nullptr;
    float _horizontalStrength = 0.0f;
    float _verticalStrength = 0.0f;
    float _horizontalFlow = 0.0f;
    float _verticalFlow = 0.0f;
    float _perlinOffset = 0.2f;
    float _perlinFrequency = 6.0f;
    float _perlinMagnitude = 0.1f;
    BlobCurve _perlinPowerPerDistance;
    float _progressWaveMagnitude = 0.2f;
    BlobCurve _progressWaveCurve;
    float _distanceToPowerRatio = 3.0f;
    float _progressToPowerRatio = 1.0f;
    float _retractionActivateMaxStrength = 0.3f;
    float _retractionTime = 2.0f;
    float _retractionForce = 40.0f;
    BlobCurve _retractionForceToDistance;
    float _autocompletePercentage = 0.9f;
    float _autocompleteSpeed = 0.6f;
    BlobCurve _startFalloff = BlobCurve::Constant(1.0f);
    std::shared_ptr<engine::AudioClip> audioClip;

    // Set by the powder step when the blob is shown, cleared at completion.
    bool IS_READY_FOR_POWDER = false;
    HapticsManager* vibration = nullptr;

    // One held frame of the finger (the input manager's gated drag callback).
    void Manipulate(glm::vec2 currentPos);
    // Listeners of the input manager's drag start and end.
    void OnDragStarted();
    void OnDragEnded();
    // The progress, 0..1 (1 once finished).
    float CalculatePercantage() const;
    // Snaps to the finished shape (no noise, no wave), stops haptics and the brushing sound.
    void CompleteNail();
    // Hides the contact marker.
    void DisableMarker();
    // Moves every vertex's progress by a push at `pos` (see the file's top comment).
    void MovePoints(glm::vec3 pos, const BlobCurve& curve, float strength, float vertInfluence, float horInfluence,
                    bool flowing, bool autofinish);
    // A push at the contact point: MovePoints with the falloff, the strength and the push weights.
    void ManipulatePoints(glm::vec3 hitPos, float strenghtFactor);

    // Builds the per-vertex tables and raises Spawned; runs once, when the blob is first shown
    // (Start). Exposed so that tools and tests can prepare a blob without a frame.
    void Prepare();
    // One frame of the finger-down work (delay, flow-back, self-finishing, progress, haptics).
    void Step(float dt);

    // Looking at the blob (tests, autoplay, benchmarks).
    bool prepared() const { return mPrepared; }
    bool isAutocompleting() const { return _isAutocompleting; }
    bool isComplete() const { return _isComplete; }
    bool finished() const { return _finished; }
    bool dragEnabled() const { return mDragEnabled; }
    bool manipulating() const { return _manipulating; }
    float retractionTimer() const { return _retractionTimer; }
    float currentManipulateForce() const { return _currentManipulateForce; }
    float animationDelayTimer() const { return _animationDelayTimer; }
    const std::vector<glm::vec3>& pointsNormalizedPos() const { return _pointsNormalizedPos; }
    float distanceToStrength(int vertex) const { return _distanceToStrength[static_cast<size_t>(vertex)]; }
    const std::shared_ptr<engine::Mesh>& mesh() const { return _mesh; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Retouch();
    void MoveMarkerAndBrush(glm::vec3 hit);
    // Raises ProgressChanged, and Finished the first time the progress reaches 1.
    void ReportProgress();

    float _animationDelayTimer = 0.0f;
    float _currentManipulateForce = 0.0f;
    std::vector<float> _distanceToStrength;
    bool _finished = false;
    bool _hapticEnabled = false;
    float _hapticFeedbackTimer = 0.0f;
    std::vector<const std::vector<glm::vec3>*> _interpolatedVerticies;
    bool _isAutocompleting = false;
    bool _isComplete = false;
    glm::vec3 _lastHitPos{0.0f};
    bool _manipulating = false;
    std::shared_ptr<engine::Mesh> _mesh;
    engine::MeshCollider* _meshCollider = nullptr;
    std::vector<glm::vec3> _pointsNormalizedPos;
    std::vector<glm::vec3> _progressWaveNormals;
    // Per vertex: the progress triple and the mean progress its place was last made from (bit
    // for bit; NaN before the first time).
    std::vector<glm::vec4> _shapedFrom;
    // Per vertex: the noise's two arguments last time (bit for bit) and what it gave then.
    std::vector<glm::vec3> _noiseAt;
    float _retractionTimer = 0.0f;
    glm::vec3 _startPos{0.0f};
    bool mDragEnabled = false;
    bool mPrepared = false;
    engine::Subscriptions mSubscriptions;
};
