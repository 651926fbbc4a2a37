/*
 * Forwards each call to the run's AudioDevice on this source's channel; clip and loop are handed
 * over only in Play, so changing them during playback takes effect at the next Play.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioDevice.h"

namespace engine {

void AudioSource::Play() { AudioDevice::Get().Play(mChannel, clip, loop); }
void AudioSource::Pause() { AudioDevice::Get().Pause(mChannel); }
void AudioSource::UnPause() { AudioDevice::Get().Resume(mChannel); }
void AudioSource::Stop() { AudioDevice::Get().Stop(mChannel); }
bool AudioSource::isPlaying() const { return AudioDevice::Get().IsPlaying(mChannel); }
void AudioSource::SetVolume(float volume) { AudioDevice::Get().SetVolume(mChannel, volume); }
float AudioSource::volume() const { return AudioDevice::Get().Volume(mChannel); }

}  // namespace engine
