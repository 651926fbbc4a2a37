// Front door of the audio layer: clips in memory, the run's sound device (SDL2_mixer channels,
// or a silent stand-in when no device opens), sources on channels, and the synthesis helpers
// that make clips in code. The game's audio controller builds on these.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
