// What the runtime needs from the machine: events, a clock, a drawable surface and the user's
// languages. The SDL desktop backend and the headless backend implement it (engine/platform).
#pragma once

#include <algorithm>
#include <filesystem>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace engine {

// What happened since the last poll.
struct PlatformEvents {
    std::vector<PointerEvent> pointer;
    std::vector<bool> back;  // back key transitions: true down, false up
    bool quit = false;
    int quitSignal = 0;  // the signal that asked to quit (SIGINT, SIGTERM), 0 for none
    int focus = 0;  // +1 gained, -1 lost, 0 unchanged
};

// How a file was handed over to the player outside the game (OfferFile).
enum class OfferedAs { NotOffered, Download, ShareSheet };

// The game view inside the drawable surface (see FitPortrait).
struct ViewRect {
    int x = 0, y = 0, width = 540, height = 960;
};

class Platform {
public:
    virtual ~Platform() = default;
    // Collects the events since the last call.
    virtual void Poll(PlatformEvents& out) = 0;
    // Shows the frame just drawn (swaps buffers in a window; nothing headless).
    virtual void Present() {}
    // True when a GL context is current and frames can be drawn.
    virtual bool HasGraphics() const = 0;
    // Size of the whole drawable surface in pixels.
    virtual glm::ivec2 DrawableSize() const = 0;
    // Where the game view sits in the drawable surface.
    virtual ViewRect View() const = 0;
    // Real seconds from an arbitrary start.
    virtual double Seconds() const = 0;
    // True for the headless backend (fixed frame time).
    virtual bool Headless() const = 0;
    // The user's preferred languages, most preferred first ("ja", "zh-Hans", "en-GB", ...).
    virtual std::vector<std::string> PreferredLanguages() const { return {}; }
    // The GL version of the context (e.g. 43 for 4.3), 0 without graphics.
    virtual int GlVersion() const { return 0; }
    // The most samples per pixel worth drawing with on this screen: 1 where its pixels are
    // already small enough that multisampling only costs time.
    virtual int MultisampleLimit() const { return 4; }
    // Hands a file of the game's own folders to the player, named `name` of media type `type`:
    // a browser offers it to the share sheet where it has one for files, else downloads it.
    // NotOffered where the platform has no such way (the desktop keeps files itself).
    virtual OfferedAs OfferFile(const std::filesystem::path& file, const std::string& name, const std::string& type) {
        return OfferedAs::NotOffered;
    }
    // Opens a page (an address, or one relative to the game's own) beside the game: a browser
    // tab, the desktop's browser. False when it cannot.
    virtual bool OpenAddress(const std::string& address) { return false; }
};

// The shape the game is laid out for (width / height): a 9:16 portrait screen.
inline constexpr float kPortraitAspect = 9.0f / 16.0f;
// The tallest view the game fills (9:21, the tallest phones); a taller surface gets bars.
inline constexpr float kTallestAspect = 9.0f / 21.0f;

// The game view in a surface of the given size, centred: the whole surface when its shape lies
// between 9:16 and 9:21 (a tall phone is filled: the scene and the interface reach its real
// height), a 9:16 rectangle with bars at the sides on a wider surface, and a 9:21 one with bars
// above and below on a taller surface. A 9:16 surface (540 x 960) gets exactly itself.
inline ViewRect FitPortrait(int surfaceWidth, int surfaceHeight) {
    ViewRect r;
    if (surfaceWidth <= 0 || surfaceHeight <= 0) return r;
    if (surfaceWidth * 16 > surfaceHeight * 9) {
        r.height = surfaceHeight;
        r.width = surfaceHeight * 9 / 16;
    } else {
        r.width = surfaceWidth;
        r.height = std::min(surfaceHeight, surfaceWidth * 21 / 9);
    }
    r.x = (surfaceWidth - r.width) / 2;
    r.y = (surfaceHeight - r.height) / 2;
    return r;
}

}  // namespace engine
