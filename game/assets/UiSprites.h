// The interface's own pictures, painted in code: the coin, the icons of the hub's buttons, the
// request bubble, the level marks, the mixing picture and the colour-dot slices of a mixing
// request. Each is painted once per process on first use and shared; nothing is loaded from disk.
#pragma once

#include <memory>

namespace engine {
class Sprite;
}

namespace UiSprites {

enum class Icon {
    Coin,        // a gold coin with a star
    Salon,       // a paint roller (decorate the salon)
    Tools,       // a nail file crossed with a brush
    Collection,  // a photo card with a heart
    Settings,    // a gear
    Play,        // a play triangle
    Video,       // a film clapper with a play mark (rewarded video)
    Crown,       // the VIP crown
    Polish,      // a polish bottle (the items list)
    Check,       // a tick
    Close,       // a cross
    Heart,       // a small heart
    Sparkle,     // a four-point sparkle
    Lock,        // a padlock
    Music,       // a pair of music notes
    Speaker,     // a speaker with sound waves (sound effects)
    Vibrate,     // a phone with shake marks (haptics)
    Save,        // an arrow down into a tray (save to the gallery)
    Shield,      // a shield with a tick (privacy)
    Page,        // a page with lines (terms of use)
};

// An icon, square, white-on-transparent where it is meant to be tinted (Salon, Tools, Collection,
// Settings, Play, Check, Close, Lock, Music, Speaker, Vibrate, Save, Shield, Page) and in its own
// colours otherwise.
std::shared_ptr<engine::Sprite> Get(Icon icon);

// The white speech bubble with its tail pointing down-left (9:8).
std::shared_ptr<engine::Sprite> Bubble();
// A level mark of the day row: an empty nail and the filled mark for a finished level.
std::shared_ptr<engine::Sprite> DayMark();
std::shared_ptr<engine::Sprite> DayMarkDone();
// The picture of a mixing request: a light splash of paint to be tinted, and its gloss.
std::shared_ptr<engine::Sprite> MixingBlob();
std::shared_ptr<engine::Sprite> MixingGloss();
// Slice `index` (0-based) of a round chip cut into `count` slices (1 to 4), white, to be tinted.
std::shared_ptr<engine::Sprite> ColorSlice(int count, int index);
// A customer's face for the VIP offer (in VIP colours).
std::shared_ptr<engine::Sprite> VipHead();

}  // namespace UiSprites
