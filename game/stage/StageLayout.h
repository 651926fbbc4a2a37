// Where things stand in the world (metres; +x right, +y up, +z away from the hub camera): the
// salon room, its nail table and the customer's chair, the customer's entrance, the camera shots
// of the salon, and the play stage where a level's hand sits with the play shots around it. One
// place, so that the salon, the customers and the later play steps agree. Values only.
#pragma once

#include <glm/vec3.hpp>

namespace StageLayout {

// The salon room: floor at y = 0 between the side walls, back wall at +z.
inline constexpr float kRoomHalfWidth = 3.0f;
inline constexpr float kRoomBack = 3.0f;
inline constexpr float kRoomFront = -4.0f;
inline constexpr float kWallHeight = 4.6f;

// The nail table (centre of its top) and the customer's chair (centre of its seat).
inline constexpr glm::vec3 kTableTop{0.0f, 0.78f, 0.25f};
inline constexpr glm::vec3 kTableSize{1.7f, 0.06f, 0.8f};
inline constexpr glm::vec3 kChairSeat{0.0f, 0.46f, 1.02f};

// The tall plant bought as the third interior look stands on the floor by the window.
inline constexpr glm::vec3 kBigPlant{-1.15f, 0.0f, 2.0f};

// The customer spawner stands in the entrance door at the left of the back wall; figures move in
// its space, so that a customer is seen walking in from the door to the chair.
inline constexpr glm::vec3 kEntrance{-1.65f, 0.0f, 2.8f};
inline constexpr float kDoorWidth = 0.9f;
inline constexpr float kDoorHeight = 2.1f;

// Salon shots: customer standing, customer seated, the salon screen's view.
inline constexpr glm::vec3 kStandingShotPos{0.0f, 1.72f, -2.75f};
inline constexpr glm::vec3 kStandingShotTarget{-0.1f, 1.2f, 0.9f};
inline constexpr glm::vec3 kSeatedShotPos{0.0f, 1.52f, -2.05f};
inline constexpr glm::vec3 kSeatedShotTarget{0.0f, 0.98f, 0.95f};
inline constexpr float kStandingFieldOfView = 50.0f;
inline constexpr float kSeatedFieldOfView = 48.0f;
// The salon screen covers the lower half of the view, so its shot looks down on the room and
// keeps the back wall, where the decorations go, in the upper half.
inline constexpr glm::vec3 kSalonShotPos{0.55f, 2.45f, -3.1f};
inline constexpr glm::vec3 kSalonShotTarget{-0.05f, 0.55f, 1.7f};
inline constexpr float kSalonFieldOfView = 58.0f;

// True for a point inside the salon room (between its walls, under the ceiling, no further out
// at the front than the hub's and the salon's shots stand).
constexpr bool InsideRoom(glm::vec3 p) {
    return p.x > -kRoomHalfWidth && p.x < kRoomHalfWidth && p.z < kRoomBack && p.z > kRoomFront && p.y > 0.0f &&
           p.y < kWallHeight;
}

// The play stage: the hand of a level lies here (palm down, fingers towards +z), far from the salon.
inline constexpr glm::vec3 kPlayStage{0.0f, 0.0f, 40.0f};
// The nail being worked on, relative to the play stage.
inline constexpr glm::vec3 kPlayNail{0.0f, 0.86f, 0.12f};

// Play shots, relative to the play stage: position and the point looked at.
struct Shot {
    glm::vec3 position;
    glm::vec3 target;
    float fieldOfView;
};
inline constexpr Shot kCam1{{0.0f, 1.32f, -0.28f}, {0.0f, 0.84f, 0.16f}, 40.0f};        // main play shot
inline constexpr Shot kCam2{{0.0f, 1.55f, -0.55f}, {0.0f, 0.84f, 0.1f}, 45.0f};         // a wider play shot
inline constexpr Shot kCam3{{0.04f, 1.26f, -0.2f}, {0.0f, 0.85f, 0.16f}, 38.0f};      // filing, first side; the decoration close-up
inline constexpr Shot kCam4{{-0.04f, 1.26f, -0.2f}, {0.0f, 0.85f, 0.16f}, 38.0f};       // filing, second side
inline constexpr Shot kCam5{{0.0f, 1.2f, -0.12f}, {0.0f, 0.85f, 0.14f}, 38.0f};         // after the decoration
inline constexpr Shot kCam5_1{{0.0f, 1.17f, -0.66f}, {0.0f, 0.88f, 0.2f}, 42.0f};        // celebration
// Scoring: from far enough that the raised hand and its arm lie wholly behind the scoring card.
inline constexpr Shot kCam6{{0.0f, 1.68f, -1.16f}, {0.0f, 0.79f, 0.17f}, 46.0f};
inline constexpr Shot kCamPainting{{0.0f, 1.16f, 0.0f}, {0.0f, 0.86f, 0.14f}, 32.0f};   // polish painting
inline constexpr Shot kCamMarble{{0.32f, 1.25f, -0.18f}, {0.22f, 0.82f, 0.16f}, 38.0f}; // marble painting

}  // namespace StageLayout
