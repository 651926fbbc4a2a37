/*
 * Builds the salon from simple meshes in code and hands back a SalonStage of pointers to the
 * pieces that get switched or driven later. BuildSalonStage is the way in: it makes the cameras
 * first, then the light, room, furniture, decorations, customer spawner and confetti, and hides
 * the hub scene last. The helpers at the top give each mesh a key, so equal shapes ask for the
 * same key. The back wall lies at the larger z, so a smaller z means nearer to the room. Furniture
 * nodes mostly stand at floor level, which makes their children's y a height above the floor.
 */
#include "game/stage/SalonStage.h"

#include <cmath>
#include <string>

#include "engine/camera/CameraRig.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Particles.h"
#include "engine/render/ProceduralMesh.h"
#include "game/assets/Palette.h"
#include "game/assets/SalonAssets.h"
#include "game/stage/CameraManager.h"
#include "game/stage/CharacterHandler.h"
#include "game/stage/CustomerFigure.h"
#include "game/stage/StageKit.h"
#include "game/stage/StageLayout.h"

namespace {
using engine::GameObject;
using engine::Transform;
using glm::vec2;
using glm::vec3;
using glm::vec4;
namespace PM = engine::ProceduralMesh;
using StageKit::Node;
using StageKit::Part;
using StageKit::Shared;
using namespace StageLayout;

// The key carries each number the shape depends on, printed to three decimals. Sizes that differ
// by less than that can end up with the same key, so keep dimensions to whole thousandths. The
// fixed segment count is not in the key; if it becomes a parameter, it must go in.
std::shared_ptr<engine::Mesh> Box(vec3 size, float radius) {
    char key[96];
    std::snprintf(key, sizeof key, "box_%.3f_%.3f_%.3f_%.3f", size.x, size.y, size.z, radius);
    return Shared(key, [=] { return PM::RoundedBox({.size = size, .radius = radius, .segments = 4}); });
}

std::shared_ptr<engine::Mesh> Ball(float radius) {
    char key[48];
    std::snprintf(key, sizeof key, "ball_%.3f", radius);
    return Shared(key, [=] { return PM::Sphere({.radius = radius, .segments = 28, .rings = 16}); });
}

// The bevel is part of the key because the same cylinder is asked for with and without one.
// Callers place the result by its middle: a post of height h that stands on the floor goes at y =
// h / 2.
std::shared_ptr<engine::Mesh> Cyl(float rTop, float rBottom, float height, float bevel = 0.0f) {
    char key[96];
    std::snprintf(key, sizeof key, "cyl_%.3f_%.3f_%.3f_%.3f", rTop, rBottom, height, bevel);
    return Shared(key, [=] {
        return PM::Cylinder({.radiusTop = rTop, .radiusBottom = rBottom, .height = height, .segments = 32, .bevel = bevel});
    });
}

// The shadow stand-ins of the small, finely rounded props: see StageKit::ShadowFrom.
using StageKit::kShadowSegments;
using StageKit::ShadowFrom;
using StageKit::SphereShadow;

// Takes the same four sizes as Cyl but builds with fewer segments, so it needs its own key prefix;
// under the plain "cyl_" prefix the coarse and the fine mesh would claim the same key. Pass
// exactly the sizes given to the visible part, or shadow and object no longer match.
std::shared_ptr<engine::Mesh> CylShadow(float rTop, float rBottom, float height, float bevel = 0.0f) {
    char key[96];
    std::snprintf(key, sizeof key, "cyl_shadow_%.3f_%.3f_%.3f_%.3f", rTop, rBottom, height, bevel);
    return Shared(key, [=] {
        return PM::Cylinder({.radiusTop = rTop, .radiusBottom = rBottom, .height = height, .segments = kShadowSegments,
                             .bevel = bevel, .bevelSegments = 1});
    });
}

// A look-at rotation (Euler degrees) for an object at `from` facing `to` along its +z.
vec3 LookEuler(vec3 from, vec3 to) {
    // The two points must differ, since a zero vector cannot be normalized.
    vec3 d = glm::normalize(to - from);
    float yaw = glm::degrees(std::atan2(d.x, d.z));
    // A positive pitch tips +z downwards, hence the minus sign: from (0, 1, 0) to (0, 0, 1) d.y is
    // about -0.707 and the pitch comes out at +45 degrees with yaw 0. The clamp keeps a d.y that
    // rounding has pushed just past 1 from turning asin into NaN.
    float pitch = glm::degrees(-std::asin(glm::clamp(d.y, -1.0f, 1.0f)));
    return {pitch, yaw, 0.0f};
}

// Makes one virtual camera aimed once, at build time; it does not follow the target afterwards.
// Both pos and target are read in the parent's space, so the aim holds only while they are given
// in the same space.
GameObject& Shot(const std::string& name, Transform* parent, vec3 pos, vec3 target, float fov, bool active) {
    GameObject& go = Node(name, parent, pos, LookEuler(pos, target));
    go.AddComponent<engine::VirtualCamera>().fieldOfView = fov;
    go.SetActive(active);
    return go;
}

// ---- Room ------------------------------------------------------------------------------------

void BuildRoom(Transform* root, SalonStage& out) {
    auto& room = Node("Room", root);
    // The subtraction relies on kRoomBack being larger than kRoomFront; depth and midZ then size
    // and centre the floor, side walls and side skirting together.
    const float depth = kRoomBack - kRoomFront;
    const float midZ = (kRoomBack + kRoomFront) * 0.5f;
    auto floorMesh = Shared("salon_floor", [=] { return PM::Plane({.size = {kRoomHalfWidth * 2.0f, depth}}); });
    // Both floors share one mesh and lie in exactly the same plane, so only one should be active
    // at a time; with both on, their surfaces would fight for the same pixels. The second starts
    // hidden.
    out.floor1 = &Part("floor1", &room.transform(), floorMesh, SalonAssets::BaseFloor(), {0, 0, midZ});
    out.floor2 = &Part("floor2", &room.transform(), floorMesh, SalonAssets::FloorLook(Floor::FloorC), {0, 0, midZ});
    out.floor2->SetActive(false);

    auto wallMat = SalonAssets::BaseWall();
    // Each wall is 0.1 thick and centred 0.05 outside the room's edge, so its inner face falls
    // exactly on kRoomBack or kRoomHalfWidth and the floor meets it without a gap.
    auto& back = Part("wall_back", &room.transform(), Box({kRoomHalfWidth * 2.0f, kWallHeight, 0.1f}, 0.0f), wallMat,
                      {0, kWallHeight * 0.5f, kRoomBack + 0.05f});
    auto& left = Part("wall_left", &room.transform(), Box({0.1f, kWallHeight, depth}, 0.0f), wallMat,
                      {-kRoomHalfWidth - 0.05f, kWallHeight * 0.5f, midZ});
    auto& right = Part("wall_right", &room.transform(), Box({0.1f, kWallHeight, depth}, 0.0f), wallMat,
                       {kRoomHalfWidth + 0.05f, kWallHeight * 0.5f, midZ});
    // The renderers are kept in the order back, left, right, so that the wall look can be changed
    // after the build.
    for (GameObject* w : {&back, &left, &right}) out.walls.push_back(StageKit::RendererOf(*w));

    // Skirting and a cornice in cream.
    auto trim = SalonAssets::Lit(Palette::Cream, 0.45f);
    // The strip is 0.04 deep and centred 0.01 inside the wall line, so 0.03 shows and 0.01 is sunk
    // into the wall. That overlap avoids a seam and two faces in one plane.
    Part("skirting_back", &room.transform(), Box({kRoomHalfWidth * 2.0f, 0.12f, 0.04f}, 0.015f), trim,
         {0, 0.06f, kRoomBack - 0.01f});
    Part("skirting_left", &room.transform(), Box({0.04f, 0.12f, depth}, 0.015f), trim, {-kRoomHalfWidth + 0.01f, 0.06f, midZ});
    Part("skirting_right", &room.transform(), Box({0.04f, 0.12f, depth}, 0.015f), trim, {kRoomHalfWidth - 0.01f, 0.06f, midZ});
    Part("dado_back", &room.transform(), Box({kRoomHalfWidth * 2.0f, 0.05f, 0.03f}, 0.012f), trim,
         {0, 0.95f, kRoomBack - 0.01f});

    // The entrance: a door in the back wall with warm light beyond and a little awning.
    auto& door = Node("entrance", &room.transform(), {kEntrance.x, 0, kRoomBack - 0.02f});
    Part("door_light", &door.transform(), Box({kDoorWidth, kDoorHeight, 0.02f}, 0.0f),
         SalonAssets::Glow(Palette::Rgb(255, 246, 228)), {0, kDoorHeight * 0.5f, 0.04f});
    // Each jamb's centre is half the door width plus 0.05 from the middle, and the jamb is 0.1
    // wide, so its inner edge lands exactly on the edge of the opening whatever kDoorWidth is.
    for (float dx : {-0.5f, 0.5f})
        Part("door_jamb", &door.transform(), Box({0.1f, kDoorHeight + 0.1f, 0.1f}, 0.02f), trim,
             {dx * (kDoorWidth + 0.1f), (kDoorHeight + 0.1f) * 0.5f, 0});
    Part("door_head", &door.transform(), Box({kDoorWidth + 0.3f, 0.12f, 0.12f}, 0.02f), trim, {0, kDoorHeight + 0.1f, 0});
    Part("door_mat", &door.transform(), Box({kDoorWidth, 0.015f, 0.5f}, 0.007f),
         SalonAssets::Lit(Palette::Rgb(236, 170, 190), 0.1f), {0, 0.008f, -0.35f});

    // A window on the back wall with a pale sky and soft curtains.
    auto& window = Node("window", &room.transform(), {1.6f, 1.75f, kRoomBack - 0.02f});
    // The sky panel's face stands 0.01 in front of the wall, and the frame bars, centred on the
    // node, reach 0.035 further into the room, so they read as bars across the view.
    Part("window_sky", &window.transform(), Box({1.0f, 1.1f, 0.02f}, 0.0f), SalonAssets::Glow(Palette::Rgb(214, 238, 255)),
         {0, 0, 0.02f});
    Part("window_frame_h", &window.transform(), Box({1.1f, 0.06f, 0.05f}, 0.015f), trim, {0, 0.56f, 0});
    // The sill is deeper than the other bars and shifted by -0.04, so it juts out into the room
    // rather than into the wall.
    Part("window_frame_b", &window.transform(), Box({1.2f, 0.07f, 0.12f}, 0.02f), trim, {0, -0.57f, -0.04f});
    Part("window_frame_m", &window.transform(), Box({0.04f, 1.1f, 0.05f}, 0.01f), trim, {0, 0, 0});
    Part("window_frame_x", &window.transform(), Box({1.0f, 0.04f, 0.05f}, 0.01f), trim, {0, 0, 0});
    for (float dx : {-0.53f, 0.53f})
        Part("window_frame_v", &window.transform(), Box({0.06f, 1.2f, 0.05f}, 0.015f), trim, {dx, 0, 0});
    auto curtain = SalonAssets::Lit(Palette::Rgb(255, 200, 214), 0.15f);
    for (float dx : {-0.66f, 0.66f})
        Part("curtain", &window.transform(), Box({0.24f, 1.4f, 0.08f}, 0.1f), curtain, {dx, -0.05f, -0.08f});

    // A soft round rug under the table.
    Part("rug", root, Cyl(1.3f, 1.3f, 0.02f, 0.01f), SalonAssets::Lit(Palette::Rgb(255, 214, 226), 0.1f), {0, 0.01f, 0.6f}, {},
         {1.0f, 1.0f, 0.75f});
}

// ---- Nail table ------------------------------------------------------------------------------

// A polish bottle's body; `shadow` the stand-in its shadow is drawn from.
std::shared_ptr<engine::Mesh> Bottle(bool shadow = false) {
    // The flag picks the key as well as the detail, because the two versions differ in curve steps
    // and segments. The profile lists radius and height from the base at 0 to the top at 0.066; it
    // starts and ends at radius 0, which closes the bottle, and its origin is the point it stands
    // on.
    return Shared(shadow ? "polish_bottle_shadow" : "polish_bottle", [shadow] {
        return PM::Lathe({.profile = PM::SmoothOpenCurve({{0.0f, 0.0f}, {0.026f, 0.0f}, {0.03f, 0.012f}, {0.03f, 0.045f},
                                                          {0.022f, 0.06f}, {0.011f, 0.066f}, {0.0f, 0.066f}},
                                                         shadow ? 2 : 4),
                          .segments = shadow ? kShadowSegments : 24});
    });
}

// The origin is the bottom of the bottle, so pos is a point on the surface it stands on. The cap
// is 0.07 high around y = 0.098, so it starts at 0.063 and grips the last 0.003 of the glass.
// Scale sits on the node and so grows glass and cap together: 0.133 high at scale 1, about 0.2 at
// 1.5.
void PolishBottle(Transform* parent, vec3 pos, vec4 color, float scale = 1.0f) {
    auto& b = Node("polish", parent, pos, {}, vec3(scale));
    ShadowFrom(Part("glass", &b.transform(), Bottle(), SalonAssets::Lit(color, 0.85f)), Bottle(true));
    ShadowFrom(Part("cap", &b.transform(), Cyl(0.012f, 0.014f, 0.07f, 0.004f), SalonAssets::Lit(Palette::Rgb(70, 52, 70), 0.7f),
                    {0, 0.098f, 0}),
               CylShadow(0.012f, 0.014f, 0.07f, 0.004f));
}

void BuildTable(Transform* root) {
    auto& table = Node("NailTable", root, {kTableTop.x, 0, kTableTop.z});
    const float topY = kTableTop.y;
    auto top = SalonAssets::Lit(Palette::TableTop, 0.6f);
    auto cabinet = SalonAssets::Lit(Palette::Rgb(255, 196, 214), 0.35f);
    auto drawer = SalonAssets::Lit(Palette::Rgb(255, 222, 232), 0.4f);
    auto gold = SalonAssets::Lit(Palette::Gold, 0.8f, 0.8f);
    // Lowered by half its thickness so that the upper surface is exactly topY, the height all the
    // things on the table are placed from.
    Part("top", &table.transform(), Box(kTableSize, 0.025f), top, {0, topY - kTableSize.y * 0.5f, 0});
    // The height and the extra 0.06 in y make the body run from 0.06 above the floor, where the
    // plinth ends, to 0.06 below the table's surface.
    Part("cabinet", &table.transform(), Box({kTableSize.x - 0.1f, topY - 0.12f, kTableSize.z - 0.12f}, 0.04f), cabinet,
         {0, (topY - 0.12f) * 0.5f + 0.06f, 0.02f});
    // Three columns at x = -0.5, 0 and 0.5, each with a drawer above a door. The fronts are 0.44
    // wide, which leaves a 0.06 gap between columns; a drawer ends 0.3 below topY and its door
    // begins at 0.34.
    for (int i = 0; i < 3; ++i) {
        float x = -0.5f + 0.5f * static_cast<float>(i);
        Part("drawer", &table.transform(), Box({0.44f, 0.2f, 0.03f}, 0.02f), drawer, {x, topY - 0.2f, -kTableSize.z * 0.5f + 0.05f});
        ShadowFrom(Part("knob", &table.transform(), Ball(0.022f), gold, {x, topY - 0.2f, -kTableSize.z * 0.5f + 0.03f}),
                   SphereShadow(0.022f));
        Part("door", &table.transform(), Box({0.44f, 0.36f, 0.03f}, 0.02f), drawer, {x, topY - 0.52f, -kTableSize.z * 0.5f + 0.05f});
        ShadowFrom(Part("knob", &table.transform(), Ball(0.02f), gold, {x + 0.16f, topY - 0.52f, -kTableSize.z * 0.5f + 0.03f}),
                   SphereShadow(0.02f));
    }
    Part("plinth", &table.transform(), Box({kTableSize.x - 0.16f, 0.06f, kTableSize.z - 0.2f}, 0.02f),
         SalonAssets::Lit(Palette::Rgb(226, 160, 186), 0.3f), {0, 0.03f, 0.02f});
    StageKit::ContactShadow(&table.transform(), {0, 0, 0.02f}, {2.1f, 1.1f});

    // Hand cushion and a folded towel.
    Part("cushion", &table.transform(), Shared("cushion", [] { return PM::Capsule({.radius = 0.07f, .height = 0.36f}); }),
         SalonAssets::Lit(Palette::Mint, 0.25f), {0, topY + 0.05f, 0.02f}, {90, 0, 0}, {1.0f, 1.0f, 0.65f});
    Part("towel", &table.transform(), Box({0.3f, 0.035f, 0.22f}, 0.015f), SalonAssets::Lit(Palette::White, 0.1f),
         {-0.5f, topY + 0.018f, 0.05f}, {0, 12, 0});
    // Rests on the first towel, whose top is at about topY + 0.0355, while this one's underside is
    // at topY + 0.035. The different turn keeps the pair from looking like one block.
    Part("towel2", &table.transform(), Box({0.28f, 0.03f, 0.2f}, 0.014f), SalonAssets::Lit(Palette::PinkLight, 0.1f),
         {-0.5f, topY + 0.05f, 0.05f}, {0, 4, 0});

    // A finger bowl and a nail file next to the cushion.
    auto bowl = Shared("finger_bowl", [] {
        // The profile climbs the outside, turns over the rim and comes back down the inside to the
        // axis at height 0.03, which gives the bowl a wall thickness and a raised inner floor.
        return PM::Lathe({.profile = {{0.0f, 0.0f}, {0.05f, 0.0f}, {0.075f, 0.03f}, {0.085f, 0.06f}, {0.078f, 0.062f},
                                      {0.066f, 0.035f}, {0.0f, 0.03f}},
                          .segments = 32});
    });
    Part("finger_bowl", &table.transform(), bowl, SalonAssets::Lit(Palette::Rgb(190, 226, 255), 0.9f), {0.27f, topY, -0.06f});
    // At this height the bowl's inside is about 0.072 in radius, so a disc of 0.064 stays clear of
    // the wall. Its x and z must match the bowl's.
    Part("water", &table.transform(), Cyl(0.064f, 0.064f, 0.004f), SalonAssets::Glass(Palette::Rgb(220, 244, 255), 0.7f),
         {0.27f, topY + 0.048f, -0.06f});
    Part("nail_file", &table.transform(), Box({0.03f, 0.008f, 0.2f}, 0.004f), SalonAssets::Lit(Palette::Rgb(255, 170, 120), 0.3f),
         {-0.24f, topY + 0.004f, -0.1f}, {0, -28, 0});

    // A tray of polish at the back right.
    auto& tray = Node("polish_tray", &table.transform(), {0.45f, topY, 0.22f});
    Part("tray", &tray.transform(), Box({0.34f, 0.02f, 0.16f}, 0.008f), SalonAssets::Lit(Palette::Rgb(255, 236, 214), 0.5f),
         {0, 0.01f, 0});
    const vec4 colors[5] = {Palette::Rgb(255, 92, 150), Palette::Rgb(186, 140, 255), Palette::Rgb(255, 170, 120),
                            Palette::Rgb(110, 204, 196), Palette::Rgb(255, 220, 110)};
    // Bottles are 0.06 wide and 0.065 apart, so they nearly touch; the odd ones are set 0.035
    // further back for a zigzag row. Their y of 0.02 is the tray's upper face.
    for (int i = 0; i < 5; ++i)
        PolishBottle(&tray.transform(), {-0.13f + 0.065f * static_cast<float>(i), 0.02f, (i % 2) * 0.035f - 0.015f}, colors[i]);

    // The desk lamp on the left: weighted base, bent arm, shade and a warm bulb.
    auto& lamp = Node("lamp", &table.transform(), {-0.62f, topY, 0.28f}, {0, 25, 0});
    auto white = SalonAssets::Lit(Palette::White, 0.7f);
    Part("base", &lamp.transform(), Cyl(0.08f, 0.095f, 0.03f, 0.01f), white, {0, 0.015f, 0});
    auto arm = Shared("lamp_arm", [] {
        return PM::Tube({.path = {{0, 0, 0}, {0, 0.22f, 0}, {0.04f, 0.38f, -0.02f}, {0.16f, 0.46f, -0.06f}, {0.28f, 0.44f, -0.09f}},
                         .radius = 0.012f});
    });
    Part("arm", &lamp.transform(), arm, SalonAssets::Lit(Palette::Gold, 0.8f, 0.7f), {0, 0.03f, 0});
    // The underside is left uncapped so that the bulb can be seen; it hangs 0.015 below the rim.
    auto shade = Shared("lamp_shade", [] {
        return PM::Lathe({.profile = {{0.0f, 0.06f}, {0.03f, 0.06f}, {0.05f, 0.03f}, {0.085f, -0.02f}, {0.09f, -0.03f}},
                          .segments = 32, .capBottom = false});
    });
    // Sits at the tip of the arm: the tube ends at (0.28, 0.44, -0.09) and is raised 0.03 by the
    // base, giving y = 0.47. If the arm's path changes, move this node with it.
    auto& head = Node("head", &lamp.transform(), {0.29f, 0.46f, -0.09f}, {0, 0, -25});
    Part("shade", &head.transform(), shade, SalonAssets::Lit(Palette::Pink, 0.6f));
    Part("bulb", &head.transform(), Ball(0.035f), SalonAssets::Glow(Palette::Rgb(255, 246, 214)), {0, -0.01f, 0});
}

// ---- Chair ------------------------------------------------------------------------------------

void BuildChair(Transform* root) {
    auto& chair = Node("CustomerChair", root, {kChairSeat.x, 0, kChairSeat.z});
    auto velvet = SalonAssets::Lit(Palette::Chair, 0.25f);
    auto gold = SalonAssets::Lit(Palette::Gold, 0.8f, 0.8f);
    // Thick enough to end 0.01 above kChairSeat.y and to reach down 0.11 below it, so the post,
    // which stops 0.1 below, runs slightly into the cushion and shows no gap.
    Part("seat", &chair.transform(), Box({0.58f, 0.12f, 0.52f}, 0.06f), velvet, {0, kChairSeat.y - 0.05f, 0.02f});
    Part("back", &chair.transform(), Box({0.6f, 0.62f, 0.12f}, 0.06f), velvet, {0, kChairSeat.y + 0.34f, 0.3f}, {-8, 0, 0});
    for (float dx : {-0.31f, 0.31f})
        Part("arm", &chair.transform(), Box({0.08f, 0.22f, 0.46f}, 0.04f), velvet, {dx, kChairSeat.y + 0.08f, 0.06f});
    Part("post", &chair.transform(), Cyl(0.035f, 0.035f, kChairSeat.y - 0.1f), gold, {0, (kChairSeat.y - 0.1f) * 0.5f, 0.04f});
    Part("foot", &chair.transform(), Cyl(0.22f, 0.25f, 0.04f, 0.015f), gold, {0, 0.02f, 0.04f});
    StageKit::ContactShadow(&chair.transform(), {0, 0, 0.04f}, {0.9f, 0.8f});
}

// ---- Shelves and plants -----------------------------------------------------------------------

void Plant(Transform* parent, const std::string& name, vec3 pos, float scale) {
    // The whole plant is modelled at full size and scaled here, so the shelf (0.34), the corner
    // (1.0) and the decoration (1.15) use the same pot and leaves.
    auto& plant = Node(name, parent, pos, {}, vec3(scale));
    auto pot = Shared("plant_pot", [] {
        return PM::Lathe({.profile = {{0.0f, 0.0f}, {0.14f, 0.0f}, {0.18f, 0.3f}, {0.2f, 0.32f}, {0.18f, 0.33f}, {0.0f, 0.33f}},
                          .segments = 32});
    });
    Part("pot", &plant.transform(), pot, SalonAssets::Lit(Palette::Pot, 0.45f));
    // Radius 0.5 gives a ball one unit across, so the scale passed to each leaf is directly its
    // width, height and depth before the plant's own scale. The shadow mesh must keep the same
    // radius for that to hold.
    auto leafMesh = Shared("plant_leaf", [] { return PM::Sphere({.radius = 0.5f, .segments = 20, .rings = 12}); });
    auto leafShadow = SphereShadow(0.5f);
    auto leaf = SalonAssets::Lit(Palette::Leaf, 0.4f);
    auto leafDark = SalonAssets::Lit(Palette::LeafDark, 0.4f);
    // Each row is a leaf's centre, tilt and size, then its shade of green. The upright one fills
    // the middle, four lean out to the sides, front and back, and a small one tops it off.
    const struct {
        vec3 at, euler, size;
        bool dark;
    } leaves[] = {
        {{0.0f, 0.62f, 0.0f}, {0, 0, 0}, {0.26f, 0.42f, 0.26f}, false},
        {{-0.16f, 0.5f, 0.02f}, {0, 0, 38}, {0.16f, 0.38f, 0.1f}, true},
        {{0.17f, 0.52f, -0.02f}, {0, 0, -40}, {0.16f, 0.38f, 0.1f}, false},
        {{0.02f, 0.52f, -0.16f}, {-40, 0, 0}, {0.14f, 0.36f, 0.1f}, true},
        {{-0.05f, 0.54f, 0.17f}, {38, 0, 0}, {0.14f, 0.34f, 0.1f}, false},
        {{0.08f, 0.8f, 0.04f}, {0, 0, -12}, {0.14f, 0.3f, 0.12f}, true},
    };
    for (auto& l : leaves)
        ShadowFrom(Part("leaf", &plant.transform(), leafMesh, l.dark ? leafDark : leaf, l.at, l.euler, l.size), leafShadow);
    StageKit::ContactShadow(&plant.transform(), {0, 0, 0}, {0.6f, 0.6f});
}

void BuildShelves(Transform* root) {
    // This node is raised by 0.12, so the heights below are not floor heights: the boards at 1.28
    // and 1.70 end up at 1.40 and 1.82.
    auto& shelves = Node("Shelves", root, {0.55f, 0.12f, kRoomBack - 0.14f});
    auto wood = SalonAssets::Lit(Palette::WoodLight, 0.35f);
    const vec4 tints[] = {Palette::Rgb(255, 110, 160), Palette::Rgb(255, 180, 120), Palette::Rgb(160, 130, 240),
                          Palette::Rgb(120, 210, 190), Palette::Rgb(255, 214, 100), Palette::Rgb(250, 130, 130),
                          Palette::Rgb(140, 190, 250)};
    for (int s = 0; s < 2; ++s) {
        float y = 1.28f + 0.42f * static_cast<float>(s);
        Part("shelf", &shelves.transform(), Box({0.9f, 0.035f, 0.2f}, 0.012f), wood, {0, y, 0});
        for (int i = 0; i < 7; ++i) {
            // The upper board stops after four bottles, the last at x = 0, to leave its right end
            // free for the plant at x = 0.3.
            if (s == 1 && i >= 4) break;
            float x = -0.36f + 0.12f * static_cast<float>(i);
            // The offset of 0.018 is half the board's thickness, so the bottles stand on it. The
            // upper row starts three tints further on, using entries 3 to 6, so the two rows do
            // not repeat each other column by column.
            PolishBottle(&shelves.transform(), {x, y + 0.018f, 0.0f}, tints[(i + s * 3) % 7], 1.5f);
        }
    }
    // A little plant and a stack of towels on the top shelf.
    Plant(&shelves.transform(), "shelf_plant", {0.3f, 1.72f, 0.0f}, 0.34f);
    Part("towels", &shelves.transform(), Box({0.2f, 0.05f, 0.15f}, 0.02f), SalonAssets::Lit(Palette::Cream, 0.1f),
         {0.12f, 1.3f + 0.03f, 0});
    Part("towels2", &shelves.transform(), Box({0.2f, 0.05f, 0.15f}, 0.02f), SalonAssets::Lit(Palette::PinkLight, 0.1f),
         {0.12f, 1.3f + 0.08f, 0});
}

// ---- Interior decorations ----------------------------------------------------------------------

GameObject& Decoration(Transform* root, const std::string& name, vec3 pos, vec3 euler = {}, vec3 scale = vec3(1.0f)) {
    // Returns the node for the caller to fill. The sparkles are attached before it returns, which
    // is what keeps them at child index 0; parts added later come after them.
    auto& deco = Node(name, root, pos, euler, scale);
    // Child 0 is the burst shown when the decoration is bought.
    auto& sparkle = Node("upgrade_sparkles", &deco.transform(), {0, 0.3f, 0});
    auto& ps = sparkle.AddComponent<engine::ParticleSystem>(engine::ParticlePreset::Sparkles);
    // One burst of 30 without looping, and no start on its own, so that showing a decoration does
    // not by itself set off the sparkles; they have to be played on purpose.
    ps.settings.loop = false;
    ps.settings.playOnAwake = false;
    ps.settings.duration = 0.6f;
    ps.settings.burstCount = 30;
    ps.settings.emitterRadius = 0.45f;
    return deco;
}

std::shared_ptr<engine::Mesh> HeartTube() {
    return Shared("neon_heart", [] {
        std::vector<vec3> path;
        // The 65 points include both t = 0 and a full turn, so the last point meets the first and
        // the loop closes. That is why the tube needs no end caps.
        for (int i = 0; i <= 64; ++i) {
            float t = 6.2831853f * static_cast<float>(i) / 64.0f;
            // The cube keeps the sine's sign, which gives the left half of the heart. The exponent
            // has to stay a whole number, as pow returns NaN for a negative base with a fractional
            // one.
            float x = 16.0f * std::pow(std::sin(t), 3.0f);
            float y = 13.0f * std::cos(t) - 5.0f * std::cos(2 * t) - 2.0f * std::cos(3 * t) - std::cos(4 * t);
            // Scales the curve to fit the backplate: x runs to 16, so the heart is about 0.35
            // wide, and its lowest point, -17 at half a turn, lands at about -0.19.
            path.push_back(vec3(x, y, 0) * 0.011f);
        }
        return PM::Tube({.path = path, .radius = 0.014f, .sides = 10, .caps = false});
    });
}

// Each block appends its decoration to out.interior, so the order of the blocks is the unlock
// order: index 0 belongs to level 2 and index 4 to level 6. A block inserted in between shifts all
// that follow.
void BuildInterior(Transform* root, SalonStage& out) {
    // Where each decoration goes was chosen against both shots that show the salon: none sits
    // behind the hub screen's widgets (day card, unlock progress, coins, request bubble, buttons)
    // or the salon screen's title and sheet.
    // Level 2: a glowing neon heart on the back wall, above the customer's head.
    {
        auto& d = Decoration(root, "InteriorB", {-0.3f, 1.62f, kRoomBack - 0.04f}, {}, vec3(0.85f));
        Part("backplate", &d.transform(), Box({0.5f, 0.44f, 0.02f}, 0.05f), SalonAssets::Glass(Palette::White, 0.35f), {0, 0, 0.01f});
        Part("neon", &d.transform(), HeartTube(), SalonAssets::Glow(Palette::Rgb(255, 120, 190)), {0, 0.02f, -0.02f});
        out.interior.push_back(&d);
    }
    // Level 3: a tall flowering plant by the window.
    {
        auto& d = Decoration(root, "InteriorC", kBigPlant);
        Plant(&d.transform(), "big_plant", {0, 0, 0}, 1.15f);
        auto flower = SalonAssets::Lit(Palette::Rgb(255, 150, 190), 0.3f);
        for (vec3 at : {vec3(-0.1f, 0.95f, -0.08f), vec3(0.12f, 0.85f, -0.1f), vec3(0.02f, 1.02f, 0.05f)})
            Part("flower", &d.transform(), Ball(0.045f), flower, at);
        out.interior.push_back(&d);
    }
    // Level 4: two pendant globe lamps hanging on either side behind the customer.
    {
        auto& d = Decoration(root, "InteriorD", {0, 1.78f, 1.5f});
        for (float dx : {-0.62f, 0.62f}) {
            Part("cord", &d.transform(), Cyl(0.006f, 0.006f, 1.3f), SalonAssets::Lit(Palette::Rgb(90, 70, 90), 0.3f),
                 {dx, 0.65f, 0});
            Part("cap", &d.transform(), Cyl(0.035f, 0.055f, 0.05f, 0.01f), SalonAssets::Lit(Palette::Gold, 0.8f, 0.8f), {dx, 0.0f, 0});
            // The globe's top is at -0.01 and the cap's lower edge at -0.025, so the glass tucks
            // into the cap instead of floating under it.
            Part("globe", &d.transform(), Ball(0.1f), SalonAssets::Glow(Palette::Rgb(255, 244, 222)), {dx, -0.11f, 0});
        }
        out.interior.push_back(&d);
    }
    // Level 5: a gold-framed round mirror with bulbs, on the back wall at the left.
    {
        auto& d = Decoration(root, "InteriorE", {-0.92f, 1.32f, kRoomBack - 0.04f}, {}, vec3(0.8f));
        // Ring and glass are made lying flat, so both are turned 90 degrees about x to face the
        // room.
        Part("frame", &d.transform(), Shared("mirror_ring", [] { return PM::Torus({.radius = 0.3f, .tubeRadius = 0.032f}); }),
             SalonAssets::Lit(Palette::Gold, 0.85f, 0.85f), {}, {90, 0, 0});
        // The radius of 0.29 lies between the ring's inner edge at 0.268 and its centre line at
        // 0.3, which hides the rim of the glass inside the frame.
        Part("glass", &d.transform(), Cyl(0.29f, 0.29f, 0.01f), SalonAssets::Lit(Palette::Rgb(220, 236, 250), 0.95f, 0.3f),
             {0, 0, 0.005f}, {90, 0, 0});
        auto bulb = SalonAssets::Glow(Palette::Rgb(255, 240, 200));
        // Eight bulbs 45 degrees apart on the ring's own radius; i = 2 gives the one at the top.
        // They are placed in the upright node's space, not the turned ring's, hence x and y.
        for (int i = 0; i < 8; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / 8.0f;
            Part("bulb", &d.transform(), Ball(0.028f), bulb, {std::cos(a) * 0.3f, std::sin(a) * 0.3f, -0.03f});
        }
        out.interior.push_back(&d);
    }
    // Level 6: a low polish display rack full of colours, under the window.
    {
        auto& d = Decoration(root, "InteriorF", {1.2f, 0, kRoomBack - 0.2f});
        auto wood = SalonAssets::Lit(Palette::Rgb(255, 236, 240), 0.4f);
        // Stands on the floor, 1.22 high, with its front face at z = -0.06. The ledges reach 0.04
        // into it, and the bottles at z = -0.1 just clear it.
        Part("rack", &d.transform(), Box({0.7f, 1.22f, 0.22f}, 0.03f), wood, {0, 0.61f, 0.05f});
        const vec4 tints[] = {Palette::Rgb(255, 100, 150), Palette::Rgb(255, 170, 110), Palette::Rgb(255, 220, 100),
                              Palette::Rgb(120, 210, 170), Palette::Rgb(120, 180, 250), Palette::Rgb(180, 130, 250)};
        // Each row starts one tint later, so the colours run diagonally: in row 3 the last bottle
        // takes (5 + 3) % 6 = 2.
        for (int row = 0; row < 4; ++row) {
            float y = 0.22f + 0.3f * static_cast<float>(row);
            Part("ledge", &d.transform(), Box({0.64f, 0.025f, 0.12f}, 0.01f), wood, {0, y, -0.08f});
            for (int i = 0; i < 6; ++i)
                PolishBottle(&d.transform(), {-0.25f + 0.1f * static_cast<float>(i), y + 0.012f, -0.1f}, tints[(i + row) % 6], 1.3f);
        }
        StageKit::ContactShadow(&d.transform(), {0, 0, 0}, {0.9f, 0.5f});
        out.interior.push_back(&d);
    }
    // Hidden only once all are built, so a fresh stage shows none of them until they are switched
    // on one by one.
    for (GameObject* d : out.interior) d->SetActive(false);
}

// ---- Cameras ------------------------------------------------------------------------------------

void BuildCameras(SalonStage& out) {
    auto& main = engine::CreateGameObject("MainCamera");
    main.tag = "MainCamera";
    auto& cam = main.AddComponent<engine::Camera>();
    cam.fieldOfView = 50.0f;
    cam.nearClipPlane = 0.05f;
    cam.farClipPlane = 120.0f;
    cam.backgroundColor = Palette::Rgb(255, 228, 236);
    // A blend time of zero makes changes between shots cut at once unless another blend is asked
    // for.
    main.AddComponent<engine::CameraBrain>().SetDefaultBlend(0.0f);
    // Gives the camera a sensible view of the seated customer from the start, before a virtual
    // camera drives it.
    main.transform().SetPosition(kSeatedShotPos);
    main.transform().SetEulerAngles(LookEuler(kSeatedShotPos, kSeatedShotTarget));
    out.mainCamera = &main;

    // The play shots around the play stage; cam1 is live whenever no salon shot is.
    auto& play = engine::CreateGameObject("PlayCameras");
    // Position and target get the same offset, so moving kPlayStage moves the shots without
    // changing where they point. The parent stays at its default transform, which keeps these
    // values usable as they are.
    auto shot = [&](const char* name, const StageLayout::Shot& s, bool active) {
        return &Shot(name, &play.transform(), kPlayStage + s.position, kPlayStage + s.target, s.fieldOfView, active);
    };
    auto* cm = &engine::CreateGameObject("CameraManager").AddComponent<CameraManager>();
    cm->cam1 = shot("cam1", kCam1, true);
    cm->cam2 = shot("cam2", kCam2, false);
    cm->cam3 = shot("cam3", kCam3, false);
    cm->cam4 = shot("cam4", kCam4, false);
    cm->cam5 = shot("cam5", kCam5, false);
    cm->cam5_1 = shot("cam5_1", kCam5_1, false);
    cm->cam6 = shot("cam6", kCam6, false);
    cm->camPainting = shot("camPainting", kCamPainting, false);
    cm->camMarblePainting = shot("camMarblePainting", kCamMarble, false);

    // The hub's shots: standing and seated customer, in one group the hub shows and hides.
    auto& hub = engine::CreateGameObject("HubCameras");
    // Active inside a group that is switched off below: showing the group therefore brings up the
    // standing shot at once, with the seated one waiting.
    cm->character_cam1 = &Shot("character_cam1", &hub.transform(), kStandingShotPos, kStandingShotTarget, kStandingFieldOfView, true);
    cm->character_cam2 = &Shot("character_cam2", &hub.transform(), kSeatedShotPos, kSeatedShotTarget, kSeatedFieldOfView, false);
    cm->mainCamera = &main;
    hub.SetActive(false);
    out.hubCamera = &hub;
    // Has no parent, so neither the hub camera group nor the hub scene affects it; it must be
    // switched by itself.
    out.salonCamera = &Shot("SalonCamera", nullptr, kSalonShotPos, kSalonShotTarget, kSalonFieldOfView, false);
    out.cameraManager = cm;
}
}  // namespace

// Call once per stage, as each call makes a new set of objects. The result only points at them,
// and several members are also held by the CameraManager or the CharacterHandler.
SalonStage BuildSalonStage() {
    SalonStage out;
    // Has to come before the spawner below, which copies out.cameraManager.
    BuildCameras(out);

    // Kept outside MainHubScene, like the cameras, so hiding the salon does not switch the light
    // off.
    auto& sun = engine::CreateGameObject("KeyLight");
    sun.transform().SetEulerAngles({48.0f, 28.0f, 0.0f});
    auto& light = sun.AddComponent<engine::Light>();
    light.color = Palette::Rgb(255, 244, 226);
    light.intensity = 1.0f;

    auto& root = engine::CreateGameObject("MainHubScene");
    root.AddComponent<CameraState>();
    BuildRoom(&root.transform(), out);
    BuildTable(&root.transform());
    BuildChair(&root.transform());
    BuildShelves(&root.transform());
    Plant(&root.transform(), "corner_plant", {-2.35f, 0, kRoomBack - 0.45f}, 1.0f);
    BuildInterior(&root.transform(), out);

    auto& spawner = Node("CharacterHandler", &root.transform(), kEntrance);
    auto& handler = spawner.AddComponent<CharacterHandler>();
    // Only the paths are stored here. The templates behind them are registered by
    // CustomerFigure::RegisterPrefabs, which this function does not call.
    handler.pf_character = CustomerFigure::kCustomerPrefab;
    handler.pf_vipCharacter = CustomerFigure::kVipCustomerPrefab;
    handler.cameraManager = out.cameraManager;
    out.characterHandler = &handler;

    // Placed 0.9 above the seat and 0.45 towards the table, in front of the seated customer. It
    // starts inactive, and the handler and the returned stage point to the same object.
    auto& confetti = Node("HappyConfetti", &root.transform(), kChairSeat + vec3(0, 0.9f, -0.45f));
    confetti.AddComponent<engine::ParticleSystem>(engine::ParticlePreset::Confetti);
    confetti.SetActive(false);
    handler.happyConfetti = &confetti;

    // Hides everything parented to the root in one step, after the build is complete. Parts that
    // were set inactive above stay so when the root is shown again.
    root.SetActive(false);
    out.mainHubScene = &root;
    out.happyConfetti = &confetti;
    return out;
}
