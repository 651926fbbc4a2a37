/*
 * Records each requested impulse first and then tries to play it, so counts and history are the
 * same with or without a device. On desktop a windowed run holds at most one open rumble gamepad,
 * which Impulse() drops when it is unplugged and looks for again at intervals. In the browser the
 * same call becomes a vibration of the chosen length.
 */
#include "engine/haptics/Haptics.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <SDL.h>
#endif

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"

namespace engine {

Haptics& Haptics::Get() { return Single<Haptics>::Get(); }

Haptics::Haptics() {
    // Only a windowed run looks for gamepads: headless runs and tests stay off the device layer.
    Runtime* rt = Runtime::Current();
    mUsePads = rt && !rt->platform().Headless();
#ifdef __EMSCRIPTEN__
    // In the browser, impulses go to the phone's vibration (where the browser offers it).
#else
    if (mUsePads) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            mSdlInit = true;
            FindGamepad();
        } else {
            Log::Write(std::string("Haptics: no gamepad support (") + SDL_GetError() + "); impulses are only recorded");
            mUsePads = false;
        }
    }
#endif
}

Haptics::~Haptics() {
    // The pad is closed while its subsystem is still running, and the subsystem is quit only if
    // the constructor started it.
    CloseGamepad();
#ifndef __EMSCRIPTEN__
    if (mSdlInit) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
#endif
}

#ifdef __EMSCRIPTEN__
void Haptics::CloseGamepad() { mPad = nullptr; }
void Haptics::FindGamepad() {}
#else
void Haptics::CloseGamepad() {
    if (mPad) SDL_GameControllerClose(static_cast<SDL_GameController*>(mPad));
    mPad = nullptr;
}

void Haptics::FindGamepad() {
    // Stamped before the search, so a scan that finds nothing also starts the wait until the next
    // one.
    mLastScan = static_cast<double>(SDL_GetTicks64()) / 1000.0;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerOpen(i);
        if (!pad) continue;
        if (SDL_GameControllerHasRumble(pad)) {
            mPad = pad;
            Log::Write(std::string("Haptics: impulses go to the gamepad \"") + SDL_GameControllerName(pad) + "\"");
            return;
        }
        // A pad without rumble is closed again and the loop goes on, so a non-null mPad means one
        // that can play impulses.
        SDL_GameControllerClose(pad);
    }
}
#endif

void Haptics::Impulse(HapticImpact impact) {
    ++mCounts[static_cast<size_t>(impact)];
    mRecent.push_back({impact, Time::SinceStart()});
    while (mRecent.size() > mSettings.historySize) mRecent.pop_front();

    if (!mUsePads) return;
#ifdef __EMSCRIPTEN__
    // The browser call takes a duration only, so the strength settings have no effect here.
    uint32_t webMs = impact == HapticImpact::Heavy ? mSettings.heavyMs
                     : impact == HapticImpact::Medium ? mSettings.mediumMs : mSettings.lightMs;
    EM_ASM({ if (navigator.vibrate) navigator.vibrate($0); }, webMs);
#else
    // Checked before the scan below, so the impulse that notices a lost pad can already move to
    // another one if gamepadScanSeconds have passed since the last search.
    if (mPad && !SDL_GameControllerGetAttached(static_cast<SDL_GameController*>(mPad))) CloseGamepad();
    if (!mPad && static_cast<double>(SDL_GetTicks64()) / 1000.0 - mLastScan >= mSettings.gamepadScanSeconds) FindGamepad();
    if (!mPad) return;

    float strength = mSettings.lightStrength;
    uint32_t ms = mSettings.lightMs;
    if (impact == HapticImpact::Medium) strength = mSettings.mediumStrength, ms = mSettings.mediumMs;
    if (impact == HapticImpact::Heavy) strength = mSettings.heavyStrength, ms = mSettings.heavyMs;
    // The 0 to 1 strength is scaled to the 16-bit motor range. At the defaults a light impulse
    // gives 16383 on the high motor and 5461 on the low one, while a medium one gives 36044 on
    // both.
    auto level = static_cast<Uint16>(strength * 65535.0f);
    // The low-frequency motor carries the weight of heavier impulses, the high one the tick.
    auto low = static_cast<Uint16>(impact == HapticImpact::Light ? level / 3 : level);
    if (SDL_GameControllerRumble(static_cast<SDL_GameController*>(mPad), low, level, ms) != 0) {
        Log::Write(std::string("Haptics: the gamepad refused the impulse (") + SDL_GetError() + ")");
    }
#endif
}

void Haptics::ResetCounts() {
    mCounts = {};
    mRecent.clear();
}

}  // namespace engine
