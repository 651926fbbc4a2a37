// The frame-loop side of tweens: owns every tween record and advances them each frame by
// engine::Time::DeltaTime() in OnUpdate (after components' Update, before timers and routines).
// One per run (a per-run singleton). Install it with TweenSystem::Install(runtime); the first
// tween made while a runtime runs installs it there by itself. Tests may call Advance(dt) instead.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/anim/Ease.h"
#include "engine/anim/Tween.h"
#include "engine/core/Runtime.h"

namespace engine {

namespace detail {
// One tween or sequence: its settings, callbacks and where it has got to.
struct TweenRecord {
    using Callback = std::shared_ptr<std::function<void()>>;
    struct Item {
        float at = 0.0f;
        TweenRef child;     // a nested tween, or
        Callback callback;  // a callback at `at`
    };

    uint64_t id = 0;
    uint32_t slot = 0;
    bool isSequence = false;

    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    EaseCurve ease;
    bool autoKill = true;
    const void* target = nullptr;
    std::weak_ptr<void> link;
    bool linked = false;
    std::unique_ptr<TweenValueBase> value;
    Callback onStart, onUpdate, onStepComplete, onComplete, onKill;

    // Progress.
    float time = 0.0f;  // seconds played, delay included
    bool started = false;
    bool playing = true;
    bool completeRaised = false;
    bool killed = false;
    bool nested = false;
    uint64_t bornSerial = 0;

    // Sequences.
    std::vector<Item> items;
    float lastInsertAt = 0.0f;
    float seqPos = 0.0f;
    bool seqFresh = true;
};
}  // namespace detail

class TweenSystem : public System {
public:
    // Where tweens run among the engine's systems (before animators and the camera rig).
    static constexpr int kOrder = 10;

    TweenSystem() = default;
    ~TweenSystem() override;

    // The run's tween system (made on first use).
    static TweenSystem& Instance();
    // True when the run has made its tween system.
    static bool Exists();
    // Makes the run's tween system advance with `runtime`'s frames (once; later calls return it).
    static TweenSystem& Install(Runtime& runtime);

    void OnUpdate() override;
    // Advances every playing tween by `dt` seconds (the frame loop calls this with the frame time).
    void Advance(float dt);

    // Ease of new tweens (out-quad unless changed).
    Ease defaultEase = Ease::OutQuad;

    // Internals used by the handles.
    detail::TweenRecord* Resolve(const detail::TweenRef& ref);
    detail::TweenRef Create(bool sequence);
    void Kill(detail::TweenRecord& r, bool complete, bool silent);
    void Complete(detail::TweenRecord& r);
    int KillTarget(const void* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const void* target) const;
    int ActiveCount() const;
    bool AddToSequence(detail::TweenRecord& seq, float at, const detail::TweenRef& child, bool prepend);
    void AddCallback(detail::TweenRecord& seq, float at, std::function<void()> fn);
    void ShiftSequence(detail::TweenRecord& seq, float by);
    static float Span(const detail::TweenRecord& r);
    int CompletedLoops(const detail::TweenRecord& r) const;

private:
    void EnsureAttached();
    void Render(detail::TweenRecord& r, float t);
    void Startup(detail::TweenRecord& r);
    void ApplyTweener(detail::TweenRecord& r, int loop, float local);
    void RenderSequence(detail::TweenRecord& r, float prevT, float t);
    void SequenceMoveTo(detail::TweenRecord& r, float pos);
    void RewindSequence(detail::TweenRecord& r);
    void LoopPosition(const detail::TweenRecord& r, float t, int& loop, float& local) const;
    float TimelinePosition(const detail::TweenRecord& r, int loop, float local) const;
    bool LinkAlive(detail::TweenRecord& r);
    void Collect();

    std::vector<std::unique_ptr<detail::TweenRecord>> mSlots;
    std::vector<uint32_t> mFree;
    uint64_t mSerial = 1;
    int mAdvanceDepth = 0;
    Runtime* mRuntime = nullptr;
};

}  // namespace engine
