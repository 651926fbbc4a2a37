// Tweens: values that move from where they are to a target over a duration along an ease, with
// delays, loops, sequences and callbacks, in the fluent style of the common tween packages:
//   Tween::Move(transform, target, 1.0f).SetEase(Ease::OutBack).OnComplete([] { ... });
// Tweens start on the TweenSystem's next update (their start value is read then, after any
// delay) and are killed automatically when they complete or when their object is destroyed.
// Not for per-frame physics or animation clips (see Animator).
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <type_traits>

#include "engine/anim/Ease.h"
#include "engine/anim/TweenValue.h"

namespace engine {

class Object;
class Transform;

// What a looping tween does at the end of each loop.
enum class LoopType {
    Restart,      // jumps back to the start value
    Yoyo,         // plays backwards (the ease mirrored), then forwards again
    Incremental,  // goes on from the end value by the same change
};

// How a rotation tween given in Euler angles turns.
enum class RotateMode {
    Fast,           // the shortest way to the target orientation
    FastBeyond360,  // the Euler angles themselves are tweened, so 720 degrees spins twice
};

namespace detail {
// A checked reference to one tween record: the slot and the unique id it must still carry.
struct TweenRef {
    uint32_t slot = 0;
    uint64_t id = 0;
};
struct TweenRecord;
TweenRecord* Resolve(const TweenRef& ref);
TweenRef CreateValueTween(std::unique_ptr<TweenValueBase> value, float duration);
}  // namespace detail

// A handle to a tween or sequence. Copies refer to the same tween; a killed or completed tween's
// handle answers IsActive() == false, and every operation on it does nothing.
class TweenHandle {
public:
    TweenHandle() = default;

    // True until the tween is killed (which happens by itself when it completes).
    bool IsActive() const;
    // True while active, not paused and not yet complete.
    bool IsPlaying() const;
    // Stops the tween; with `complete` it first jumps to its end and raises OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end value and raises OnComplete (then the tween is killed unless auto-kill is off).
    void Complete();
    // Stops advancing / advances again.
    void Pause();
    void Play();
    // Seconds played so far, delay included.
    float Elapsed() const;
    // Length of one loop (without the delay), in seconds.
    float Duration() const;
    // Loops finished so far.
    int CompletedLoops() const;
    // The id that identifies this tween (0 for an empty handle).
    uint64_t Id() const { return mRef.id; }

    const detail::TweenRef& ref() const { return mRef; }

protected:
    explicit TweenHandle(detail::TweenRef ref) : mRef(ref) {}
    detail::TweenRef mRef;
};

namespace detail {
void SetEase(const TweenRef&, EaseCurve curve);
void SetDelay(const TweenRef&, float seconds);
void SetLoops(const TweenRef&, int loops, LoopType type);
void SetRelative(const TweenRef&, bool relative);
void SetAutoKill(const TweenRef&, bool autoKill);
void SetTarget(const TweenRef&, const void* target);
void SetLink(const TweenRef&, const Object& owner);
void MakeFrom(const TweenRef&);
void SetCallback(const TweenRef&, int which, std::function<void()> fn);
enum CallbackKind { kOnStart = 0, kOnUpdate, kOnStepComplete, kOnComplete, kOnKill };
}  // namespace detail

// The fluent settings shared by tweens and sequences; each returns the handle for chaining.
template <class Self>
class TweenSettings : public TweenHandle {
public:
    // The curve of the tween (the default is Tween::DefaultEase(), out-quad unless changed).
    Self& SetEase(Ease ease) { detail::SetEase(mRef, EaseCurve{.ease = ease}); return self(); }
    // A back curve with its overshoot (1.70158 is the usual one).
    Self& SetEase(Ease ease, float overshoot) {
        detail::SetEase(mRef, EaseCurve{.ease = ease, .overshoot = overshoot});
        return self();
    }
    // An elastic curve with its amplitude and period.
    Self& SetEase(Ease ease, float amplitude, float period) {
        detail::SetEase(mRef, EaseCurve{.ease = ease, .amplitude = amplitude, .period = period});
        return self();
    }
    // A custom curve from progress [0, 1] to eased progress.
    Self& SetEase(std::function<float(float)> curve) {
        detail::SetEase(mRef, EaseCurve{.custom = std::move(curve)});
        return self();
    }
    // Waits this long before starting (once, before the first loop).
    Self& SetDelay(float seconds) { detail::SetDelay(mRef, seconds); return self(); }
    // Plays `loops` times (-1: for ever) in the given way.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) { detail::SetLoops(mRef, loops, type); return self(); }
    // Treats the target value as an offset from the start value.
    Self& SetRelative(bool relative = true) { detail::SetRelative(mRef, relative); return self(); }
    // Off: the tween stays (inactive at its end) until killed; on by default.
    Self& SetAutoKill(bool autoKill) { detail::SetAutoKill(mRef, autoKill); return self(); }
    // The object KillTweensOf(target) finds this tween by (transform tweens use their transform).
    Self& SetTarget(const void* target) { detail::SetTarget(mRef, target); return self(); }
    // Kills the tween, without callbacks, once `owner` is destroyed.
    Self& SetLink(const Object& owner) { detail::SetLink(mRef, owner); return self(); }
    // Plays from the given value to the current one (applies the given value at once).
    Self& From() { detail::MakeFrom(mRef); return self(); }
    // Called once when the tween starts (after its delay).
    Self& OnStart(std::function<void()> fn) { detail::SetCallback(mRef, detail::kOnStart, std::move(fn)); return self(); }
    // Called after every update that moved the value.
    Self& OnUpdate(std::function<void()> fn) { detail::SetCallback(mRef, detail::kOnUpdate, std::move(fn)); return self(); }
    // Called at the end of each loop.
    Self& OnStepComplete(std::function<void()> fn) {
        detail::SetCallback(mRef, detail::kOnStepComplete, std::move(fn));
        return self();
    }
    // Called once when the last loop ends (or on Complete / Kill(true)).
    Self& OnComplete(std::function<void()> fn) {
        detail::SetCallback(mRef, detail::kOnComplete, std::move(fn));
        return self();
    }
    // Called when the tween is killed in any way except by its linked object's destruction.
    Self& OnKill(std::function<void()> fn) { detail::SetCallback(mRef, detail::kOnKill, std::move(fn)); return self(); }

protected:
    using TweenHandle::TweenHandle;

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// A single tween between two values, and the factories that make them.
class Tween : public TweenSettings<Tween> {
public:
    Tween() = default;

    // World position to `target`.
    static Tween Move(Transform& t, const glm::vec3& target, float duration);
    static Tween MoveX(Transform& t, float target, float duration);
    static Tween MoveY(Transform& t, float target, float duration);
    static Tween MoveZ(Transform& t, float target, float duration);
    // Local position to `target`.
    static Tween LocalMove(Transform& t, const glm::vec3& target, float duration);
    static Tween LocalMoveX(Transform& t, float target, float duration);
    static Tween LocalMoveY(Transform& t, float target, float duration);
    static Tween LocalMoveZ(Transform& t, float target, float duration);
    // Local scale to `target` (or to a uniform scale).
    static Tween Scale(Transform& t, const glm::vec3& target, float duration);
    static Tween Scale(Transform& t, float target, float duration);
    // World / local rotation to Euler angles in degrees.
    static Tween Rotate(Transform& t, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform& t, const glm::vec3& eulerDegrees, float duration,
                             RotateMode mode = RotateMode::Fast);
    // World / local rotation to a quaternion (the shortest way).
    static Tween RotateQuaternion(Transform& t, const glm::quat& target, float duration);
    static Tween LocalRotateQuaternion(Transform& t, const glm::quat& target, float duration);

    // Any float, vec2, vec3, vec4 (colours) or quaternion, read and written through functions.
    // Set a target or link when the tween writes into an object that may go away.
    template <class T>
    static Tween To(std::function<std::type_identity_t<T>()> getter, std::function<void(std::type_identity_t<T>)> setter,
                    T target, float duration) {
        return Tween(detail::CreateValueTween(
            std::make_unique<detail::TweenValue<T>>(std::move(getter), std::move(setter), target), duration));
    }
    // A plain value from `from` to `to`, handed to `onValue` at every update.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    // Calls `fn` once after `delay` seconds (a tween without a value).
    static Tween DelayedCall(float delay, std::function<void()> fn);

    // Kills every tween whose target is `target`; returns how many. With `complete` they jump to their end first.
    static int KillTweensOf(const void* target, bool complete = false);
    // Kills every tween.
    static int KillAll(bool complete = false);
    // True when an active tween has `target` as its target.
    static bool IsTweening(const void* target);
    // Number of active tweens and sequences (nested ones included).
    static int ActiveCount();
    // The ease of new tweens (out-quad by default) and of new sequences (linear).
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();

private:
    friend class Sequence;
    explicit Tween(detail::TweenRef ref) : TweenSettings(ref) {}
};

// A timeline of tweens, intervals and callbacks played as one tween. Build it before its first
// update; a tween added to a sequence is played by it (and may not be added anywhere else).
class Sequence : public TweenSettings<Sequence> {
public:
    Sequence() = default;
    // A new empty sequence (it starts on the next update, like a tween).
    static Sequence Create();

    // Adds `t` at the end of the timeline.
    Sequence& Append(const TweenHandle& t);
    // Adds `t` at the same start as the previously added tween.
    Sequence& Join(const TweenHandle& t);
    // Adds `t` starting at `time` seconds.
    Sequence& Insert(float time, const TweenHandle& t);
    // Adds `t` at the start, moving everything else later by its length.
    Sequence& Prepend(const TweenHandle& t);
    // Adds an empty wait at the end / at the start.
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    // Calls `fn` when the timeline reaches its current end / reaches `time`.
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float time, std::function<void()> fn);

private:
    explicit Sequence(detail::TweenRef ref) : TweenSettings(ref) {}
};

}  // namespace engine
