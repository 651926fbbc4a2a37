// The Animator component: plays an AnimatorController on its object. Game code sets parameters
// (SetBool, SetTrigger, ...) and listens to clip events by name; the animator advances its
// state, takes transitions, cross-fades and writes the clips' values every frame in the
// AnimatorSystem's OnUpdate (after components' Update, after tweens). When the animator is
// disabled it forgets its state and parameters (unless keepStateOnDisable) and starts again in
// the default state when re-enabled.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace engine {

class GameObject;

class Animator : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller) { SetController(std::move(controller)); }

    // Plays `controller` from its default state (parameters at their defaults).
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return mController; }

    // Playback speed of every state (1 = as authored).
    float speed = 1.0f;
    // Keeps state and parameters while disabled (off by default: a re-enabled animator starts over).
    bool keepStateOnDisable = false;

    // Parameters. Unknown names log a line and change nothing (getters return 0 / false).
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // Sets a trigger: it stays set until a transition that needs it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Switches to a state at the next update, at a normalised time (0 = its start).
    void Play(std::string_view state, float normalizedTime = 0.0f);
    // Cross-fades to a state over `seconds`, starting at the next update.
    void CrossFade(std::string_view state, float seconds);

    // The state playing (the one faded from, during a cross-fade); "" before the first update.
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view state) const { return CurrentStateName() == state; }
    // How far the current state has played: 1 per pass of its clip (beyond 1 once a clip has ended).
    float NormalizedTime() const;
    // True during a cross-fade; NextStateName() is the state faded to.
    bool IsInTransition() const { return mFading; }
    std::string_view NextStateName() const;

    // Raised with the event's name each time playback passes a clip event.
    Event<std::string_view> ClipEvent;
    // Calls `fn` each time the clip event `eventName` is raised; lasts as long as the subscription.
    [[nodiscard]] Subscription OnEvent(std::string eventName, std::function<void()> fn);
    // Raised with the state's name when a state is entered (at the start of a cross-fade into it).
    Event<std::string_view> StateEntered;

    // Moves playback on by `dt` seconds and writes the pose (the AnimatorSystem calls this).
    void Advance(float dt);
    // Forgets the objects the tracks were bound to (call after rebuilding the animated children).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct ParamValue {
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };
    struct Playback {
        int state = -1;
        float time = 0.0f;  // seconds since the state was entered (state speed applied)
    };
    struct Binding {
        TrackKind kind;
        std::string path;
        std::string property;
        Handle<GameObject> target;
        bool warned = false;
    };
    struct PoseSlot {
        glm::vec4 value{0.0f};
        float weight = 0.0f;
        const AnimationTrack* track = nullptr;
    };
    struct Pending {
        int state = -1;
        float normalizedTime = 0.0f;
        float fade = -1.0f;  // < 0: Play
    };

    void ResetParameters();
    ParamValue* Param(std::string_view name, AnimatorParameterType type, const char* op);
    const ParamValue* Param(std::string_view name, AnimatorParameterType type, const char* op) const;
    const AnimationClip* ClipOf(int state) const;
    float StateSpeed(int state) const;
    void Enter(Playback& pb, int state, float normalizedOffset);
    void BeginFade(int state, float seconds, float normalizedOffset);
    void FireEvents(const Playback& pb, float from, float to, bool inclusiveStart);
    void RaiseEvent(const std::string& name);
    const AnimatorTransition* FindTransition(float prevTime) const;
    bool Passes(const AnimatorTransition& t, float prevTime) const;
    void Consume(const AnimatorTransition& t);
    void ApplyPose();
    void Accumulate(const AnimationClip& clip, float time, float weight);
    int BindingOf(const AnimationTrack& track);
    GameObject* Target(Binding& b);
    float SampleTime(const Playback& pb) const;

    std::shared_ptr<const AnimatorController> mController;
    std::vector<ParamValue> mParams;
    Playback mCurrent, mNext;
    bool mFading = false;
    float mFadeElapsed = 0.0f, mFadeDuration = 0.0f;
    bool mEntered = false;
    std::optional<Pending> mPending;
    uint64_t mEpoch = 0;
    std::vector<Binding> mBindings;
    std::unordered_map<const AnimationTrack*, int> mTrackBinding;
    std::vector<PoseSlot> mPose;
    std::map<std::string, std::unique_ptr<Event<>>, std::less<>> mNamedEvents;
};

// Advances every enabled Animator each frame by engine::Time::DeltaTime(). One per run; install
// with AnimatorSystem::Install(runtime) (an animator enabled while a runtime runs installs it).
class AnimatorSystem : public System {
public:
    // After tweens, before the camera rig.
    static constexpr int kOrder = 20;

    ~AnimatorSystem() override;
    // The run's system (made on first use; joins the running runtime, if any).
    static AnimatorSystem& Instance();
    // True when the run has made it.
    static bool Exists();
    // Registers the run's system with `runtime` (once; later calls return it).
    static AnimatorSystem& Install(Runtime& runtime);

    void OnUpdate() override;
    // Advances every registered animator by `dt` (the frame loop passes the frame time).
    void Advance(float dt);

    // Called by animators as they are enabled and disabled.
    void Add(Animator& a);
    void Remove(Animator& a);
    size_t Count() const;

private:
    std::vector<Animator*> mAnimators;
    bool mIterating = false;
    Runtime* mRuntime = nullptr;
};

}  // namespace engine
