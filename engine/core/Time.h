// Game time, read by components: the frame time, the fixed step and the time since start.
// The runtime advances it; inside FixedUpdate, DeltaTime() is the fixed step.
#pragma once

#include <cstdint>

namespace engine::Time {

// Seconds since the previous frame (the fixed step while FixedUpdate runs).
float DeltaTime();
// The fixed step, 0.02 s.
float FixedDeltaTime();
// Game seconds since the run started (does not advance while paused).
double SinceStart();
// Frames run so far.
uint64_t FrameCount();
// Real seconds of the previous frame, whatever the game does with time.
float UnscaledDeltaTime();

// Set by the runtime.
void SetFrame(float delta, double sinceStart, uint64_t frame);
void SetInFixedStep(bool inFixed);

inline constexpr float kFixedStep = 0.02f;

}  // namespace engine::Time
