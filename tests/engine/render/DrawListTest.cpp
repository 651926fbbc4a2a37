// What a camera draws and in which order: layers, activity, visibility, frustum; opaque near to
// far, transparent far to near, sorting orders on top of distance.
#include <gtest/gtest.h>

#include <algorithm>

#include "RenderFixture.h"

using namespace engine;
namespace PM = engine::ProceduralMesh;

namespace {

// A camera at z = -10 looking along +z, with one cube mesh and two materials shared by the objects
// a test adds. The CpuRun base is constructed before the members and the constructor body, so the
// run exists by the time the camera object is created.
struct Stage : rendertest::CpuRun {
    Camera* cam = nullptr;
    std::shared_ptr<Mesh> cube = std::make_shared<Mesh>(PM::RoundedBox({.size = {1, 1, 1}}));
    std::shared_ptr<Material> opaque = std::make_shared<Material>("Lit");
    std::shared_ptr<Material> glass = std::make_shared<Material>("LitTransparent");

    Stage() {
        auto& go = CreateGameObject("Cam");
        go.transform().SetPosition({0, 0, -10});
        cam = &go.AddComponent<Camera>();
    }
    // With the camera where the constructor puts it, an object's distance along the view is z +
    // 10.
    MeshRenderer& Add(const char* name, float z, std::shared_ptr<Material> m, float x = 0.0f) {
        auto& go = CreateGameObject(name);
        go.transform().SetPosition({x, 0, z});
        return go.AddComponent<MeshRenderer>(cube, std::move(m));
    }
    // Runs both stages: CollectDrawItems decides what is drawn and SortDrawItems in which order.
    // Names are then read through each item's renderer.
    std::vector<std::string> Order() {
        auto items = CollectDrawItems(*cam);
        SortDrawItems(items);
        std::vector<std::string> names;
        for (auto& i : items) names.push_back(i.renderer->gameObject().name);
        return names;
    }
};

}  // namespace

TEST(DrawList, OpaqueNearToFarThenTransparentFarToNear) {
    Stage s;
    s.Add("GlassNear", 1, s.glass);
    s.Add("OpaqueFar", 8, s.opaque);
    s.Add("GlassFar", 6, s.glass);
    s.Add("OpaqueNear", 0, s.opaque);
    s.Add("GlassMid", 3, s.glass);
    // The objects were added in mixed order, so creation order can't pass. Opaque depths rise from
    // 10 to 18, then the transparent ones fall from 16 through 13 to 11.
    EXPECT_EQ(s.Order(), (std::vector<std::string>{"OpaqueNear", "OpaqueFar", "GlassFar", "GlassMid", "GlassNear"}));
}

TEST(DrawList, TransparentOrderFollowsTheCameraWhenItMoves) {
    Stage s;
    s.Add("Left", 0, s.glass, -3);
    s.Add("Right", 0, s.glass, 3);
    s.cam->transform().SetPosition({-10, 0, 0});
    s.cam->transform().SetEulerAngles({0, 90, 0});  // looking along +x: Right is farther
    // From x = -10 Left is 7 away and Right 13; from x = 10 the distances swap, and so must the
    // order.
    EXPECT_EQ(s.Order(), (std::vector<std::string>{"Right", "Left"}));
    s.cam->transform().SetPosition({10, 0, 0});
    s.cam->transform().SetEulerAngles({0, -90, 0});
    EXPECT_EQ(s.Order(), (std::vector<std::string>{"Left", "Right"}));
}

TEST(DrawList, SortingOrderAndQueueComeBeforeDistance) {
    Stage s;
    auto& sticker = s.Add("Sticker", 5, s.glass);
    s.Add("Polish", 1, s.glass);
    sticker.sortingOrder = 1;  // drawn over the polish although it is farther
    auto overlay = std::make_shared<Material>("Unlit");
    overlay->renderQueue = RenderQueue::Overlay;
    s.Add("Overlay", 9, overlay);
    auto background = std::make_shared<Material>("Unlit");
    background->renderQueue = RenderQueue::Background;
    // At distance 10 the backdrop is the nearest object, yet its queue puts it first; the overlay
    // goes last for the same reason.
    s.Add("Backdrop", 0, background);
    EXPECT_EQ(s.Order(), (std::vector<std::string>{"Backdrop", "Polish", "Sticker", "Overlay"}));
}

TEST(DrawList, SkipsHiddenInactiveMaskedAndOutOfView) {
    Stage s;
    s.Add("Shown", 0, s.opaque);
    s.Add("Invisible", 0, s.opaque).visible = false;
    s.Add("Disabled", 0, s.opaque).SetEnabled(false);
    s.Add("Inactive", 0, s.opaque).gameObject().SetActive(false);
    auto& parent = CreateGameObject("Parent");
    auto& child = s.Add("ChildOfInactive", 0, s.opaque);
    // The child stays active itself; it is its parent's inactive state that must hide it.
    child.transform().SetParent(&parent.transform());
    parent.SetActive(false);
    // The camera is at z = -10, so this cube is 10 units behind it.
    s.Add("Behind", -20, s.opaque);
    s.Add("FarLeft", 0, s.opaque, -100);
    auto& ui = s.Add("OtherLayer", 0, s.opaque);
    ui.gameObject().layer = 5;
    s.Add("NoMaterial", 0, nullptr);
    s.cam->cullingMask = ~(1 << 5);
    EXPECT_EQ(s.Order(), (std::vector<std::string>{"Shown"}));

    s.cam->cullingMask = 1 << 5;
    EXPECT_EQ(s.Order(), (std::vector<std::string>{"OtherLayer"}));
    s.cam->cullingMask = -1;
    // Just the count is checked: Shown and OtherLayer are equally far away, so their order isn't
    // settled by distance.
    EXPECT_EQ(s.Order().size(), 2u);
}

TEST(DrawList, EachSubmeshDrawsWithItsMaterialSlot) {
    Stage s;
    auto two = std::make_shared<Mesh>(PM::Extrude({.outline = PM::RoundedRectOutline({1, 1}, 0.2f), .capSubmesh = 1}));
    auto& go = CreateGameObject("Nail");
    auto& r = go.AddComponent<MeshRenderer>(two, s.opaque);
    // Slots match submeshes by index: slot 0 is the material given to AddComponent and slot 1 is
    // this one.
    r.materials.push_back(s.glass);
    auto items = CollectDrawItems(*s.cam);
    SortDrawItems(items);
    ASSERT_EQ(items.size(), 2u);
    // Submesh 0 comes first because its material is opaque and the other's is transparent.
    EXPECT_EQ(items[0].submesh, 0);
    EXPECT_EQ(items[0].material, s.opaque.get());
    EXPECT_EQ(items[1].submesh, 1);
    EXPECT_EQ(items[1].material, s.glass.get());
}
