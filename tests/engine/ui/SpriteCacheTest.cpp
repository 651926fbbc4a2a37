// Sprites drawn from code in the start-up cache: the picture (premultiplied, bit for bit), the
// texture's options and the sprite's region, borders and scale come back; a damaged entry is not
// used; sprites of GL textures are not kept. A kept picture is read when it is needed, and drawn
// again should its entry be gone by then.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/StartupCache.h"
#include "engine/ui/SpriteBytes.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
struct Folder {
    fs::path path = fs::temp_directory_path() / ("nailsalon-sprite-cache-" + std::to_string(::getpid()));
    Folder() {
        fs::remove_all(path);
        StartupCache::SetFolder(path);
    }
    ~Folder() {
        StartupCache::SetFolder({});
        fs::remove_all(path);
    }
};

std::shared_ptr<Sprite> Drawn(int& made) {
    ++made;
    std::vector<uint8_t> px(5 * 3 * 4);
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>(i * 37 + 11);  // alpha below 255 too
    auto s = Sprite::FromPixels(5, 3, px.data(), {.border = {1, 0, 2, 1}, .pixelsPerUnit = 2.0f, .mipmaps = true});
    s->pixelRect = {1.0f, 0.0f, 3.0f, 2.0f};
    return s;
}
}  // namespace

TEST(SpriteCache, ASpriteComesBackAsItWasDrawn) {
    if (StartupCache::ProgramId().empty()) GTEST_SKIP() << "this program has no build id";
    Folder folder;
    int made = 0;
    auto make = [&] { return Drawn(made); };
    auto first = CachedSprite("badge", make);
    auto again = CachedSprite("badge", make);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(again && again->texture);
    EXPECT_EQ(again->texture->pixels(), first->texture->pixels());
    EXPECT_EQ(again->texture->width(), 5);
    EXPECT_EQ(again->texture->height(), 3);
    EXPECT_TRUE(again->texture->premultiplied());
    EXPECT_EQ(again->texture->options().border, first->texture->options().border);
    EXPECT_TRUE(again->texture->options().mipmaps);
    EXPECT_TRUE(again->texture->options().smooth);
    EXPECT_EQ(again->pixelRect.width, 3.0f);
    EXPECT_EQ(again->border, first->border);
    EXPECT_EQ(again->pixelsPerUnit, 2.0f);

    // A damaged entry (its picture cut short, checksum and all rewritten as a valid entry) is not used.
    auto bytes = StartupCache::Load("sprite-badge");
    ASSERT_TRUE(bytes);
    bytes->resize(bytes->size() - 4);
    ASSERT_TRUE(StartupCache::Store("sprite-badge", *bytes));
    auto redrawn = CachedSprite("badge", make);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(redrawn->texture->pixels(), first->texture->pixels());

    // A sprite of a GL texture has no picture to keep.
    int gl = 0;
    auto external = [&] {
        ++gl;
        return Sprite::FromGl([] { return 0u; }, [] { return glm::ivec2(4, 4); });
    };
    (void)CachedSprite("gl", external);
    (void)CachedSprite("gl", external);
    EXPECT_EQ(gl, 2);
}

TEST(SpriteCache, APictureIsReadWhenNeededAndDrawnAgainWhenItsEntryIsGone) {
    if (StartupCache::ProgramId().empty()) GTEST_SKIP() << "this program has no build id";
    Folder folder;
    int made = 0;
    auto make = [&made] { return Drawn(made); };
    const auto drawn = Drawn(made);
    made = 0;
    const std::vector<uint8_t> picture = drawn->texture->pixels();

    // Made and stored on the first run; its copy is one the renderer may let go of.
    auto first = CachedSprite("card", make);
    EXPECT_EQ(made, 1);
    ASSERT_TRUE(first && first->texture);
    EXPECT_TRUE(first->texture->remakeable());
    EXPECT_EQ(first->texture->pixels(), picture);
    first->texture->ReleasePixels();
    EXPECT_EQ(first->texture->pixels(), picture);  // read back from the cache
    EXPECT_EQ(made, 1);

    // The next run's sprite has the size and options before its picture is read.
    auto kept = CachedSprite("card", make);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(kept->texture->width(), 5);
    EXPECT_EQ(kept->pixelRect.width, 3.0f);
    EXPECT_TRUE(kept->texture->options().mipmaps);

    // The folder emptied (another build, a cleaner) before the picture is first shown: drawn anew.
    fs::remove_all(folder.path);
    EXPECT_EQ(kept->texture->pixels(), picture);
    EXPECT_EQ(made, 2);
}
