// A sprite drawn from code, kept by the start-up cache: its picture (premultiplied RGBA8, bit for
// bit), its texture's options and the sprite's region, borders and scale. Reading checks every
// field (sizes, lengths, finite numbers), so a damaged or foreign file gives nothing. Sprites
// of GL textures are not kept.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "engine/ui/Sprite.h"

namespace engine {

// The sprite stored under `key` in the start-up cache by this build, else make() (stored for the
// next run). A kept sprite's picture stays in the cache until it is first drawn and is read
// again only if needed after its upload (see SpriteTexture::ReleasePixels); should its entry be
// gone by then, make() draws it, so `make` must stay callable while the sprite lives (capture by
// value).
std::shared_ptr<Sprite> CachedSprite(std::string_view key, std::function<std::shared_ptr<Sprite>()> make);

}  // namespace engine
