/*
 * Keeps the frame clock in file-local variables that SetFrame() fills and the accessors read; the
 * fixed-step flag only picks what DeltaTime() returns, so the frame's own delta survives
 * underneath.
 */
#include "engine/core/Time.h"

namespace engine::Time {
namespace {
float gDelta = 0.0f;
double gSince = 0.0;
uint64_t gFrame = 0;
bool gInFixed = false;
}  // namespace

float DeltaTime() { return gInFixed ? kFixedStep : gDelta; }
float FixedDeltaTime() { return kFixedStep; }
double SinceStart() { return gSince; }
uint64_t FrameCount() { return gFrame; }
float UnscaledDeltaTime() { return gDelta; }
void SetFrame(float delta, double sinceStart, uint64_t frame) {
    gDelta = delta;
    gSince = sinceStart;
    gFrame = frame;
}
void SetInFixedStep(bool inFixed) { gInFixed = inFixed; }

}  // namespace engine::Time
