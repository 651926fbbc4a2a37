// Start-up of the services every scene relies on, in one call: the localisation manager, the
// game's sounds, the SDK wrapper and its remote-configuration relay, the A/B-test flags, the
// audio controller, the haptics object ("HapticsManager"), the native-campaign overlay and the
// SDK's simulated-video overlay.
// The scene objects among them are kept across scene loads. Safe to call more than once (the
// splash scene calls it, and the main scene may call it again when a run starts there).
#pragma once

namespace GameServices {

// Makes whatever of the run's services does not exist yet.
void Start();

}  // namespace GameServices
