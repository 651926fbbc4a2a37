// Builds the hand room of the play stage: the customer's hand resting on a soft cushion with its
// nails, the second hand and the five-finger hand of the finished design, and the powdering
// step's objects (the tin, the shaping tool with its brush, the contact marker, the sparkles and
// the hint) with their behaviours wired. Call once, after the play stage's root exists, with
// that root as `parent` (everything is placed relative to it as StageLayout's play stage says).
// The returned pointers are for the scene wiring (GameplayState, the phase states, the steps);
// nothing here runs per frame.
//
//   HandRoom room = BuildHandRoom(gameplay.gamePlayScene->transform());
//   gameplay.handModel1 = room.handModel1;            // has the child "Hand" (skin material)
//   powderingState.powderingStep = room.powderingStep; // carries PowderStepHandler + Animator
#pragma once

#include <array>
#include <vector>

#include "game/progress/Enums.h"

namespace engine {
class Animator;
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace engine

class PowderStepHandler;
class PowderingCamera;
class MoveTool;
class BrushTipView;
class AllFingersPosHandler;

struct HandRoom {
    // Scale from the hand's centimetres to the play stage's metres (the hand is shown larger
    // than life so that one nail fills a good part of the view).
    float handScale = 0.0f;

    engine::GameObject* root = nullptr;           // "HandRoom", under the play stage root
    engine::GameObject* cushion = nullptr;        // the hand rest under the working hand

    // The working hand of the steps: active while a level is played.
    engine::GameObject* handModel1 = nullptr;     // the model; its child "Hand" carries the mesh
    engine::MeshRenderer* handRenderer = nullptr; // the "Hand" child's renderer (skin material)
    // A second model of the same hand, fingers spread, inactive (GameplayState hides it).
    engine::GameObject* handModel2 = nullptr;
    // The finished-design view: a hand with nails on all five fingers (inactive). Carries the
    // AllFingersPosHandler with one child per nail shape ("Oval", "Stiletto", "Coffin", "Edge",
    // "Lipstick", "MountainPeak", "StilettoSquare"), each holding five nails, and the accessory
    // anchors accessory1 .. accessory5.
    engine::GameObject* handModelAllFingers = nullptr;
    engine::MeshRenderer* allFingersHandRenderer = nullptr;
    AllFingersPosHandler* allFingers = nullptr;

    // The nail being worked on (the middle finger's). `nailParent` is a transform on the nail's
    // seat whose local space is in nail units (NailAssets.h): a nail mesh, a worn cover or the
    // powder blob placed at its origin with no rotation and scale 1 sits on the finger.
    engine::Transform* nailParent = nullptr;
    // The clean natural nail on the working finger (under the sanding step's worn cover).
    engine::GameObject* normalNail = nullptr;
    // A second transform on the same seat, in nail units, for the filing nail (the filing step's
    // nail holder), so that the powder blob under nailParent and the filing nail never mix.
    engine::Transform* nailHolder = nullptr;
    // The natural nails of the five fingers of handModel1, thumb first (the middle one is
    // normalNail).
    std::array<engine::GameObject*, 5> fingerNails{};

    // The powdering step (inactive until its phase shows it).
    engine::GameObject* powderingStep = nullptr;       // carries PowderStepHandler and the step's Animator
    PowderStepHandler* powderStepHandler = nullptr;
    engine::Animator* powderingAnimator = nullptr;
    engine::GameObject* tin = nullptr;                 // the powder tin
    engine::MeshRenderer* tinPowder = nullptr;         // its powder surface
    engine::MeshRenderer* tinSides = nullptr;          // its walls
    engine::Transform* tool = nullptr;                 // the shaping tool (drives out along its -x)
    engine::GameObject* brush = nullptr;               // the brush (MoveTool) inside the tool
    MoveTool* moveTool = nullptr;
    BrushTipView* brushTip = nullptr;
    engine::Transform* toolRayCast = nullptr;          // the point the blob is shaped from
    engine::Transform* marker = nullptr;               // the contact marker
    engine::GameObject* tutorialLoop = nullptr;        // the shaping hint (Animator bool "fadeOut")
    std::array<engine::GameObject*, 6> glitters{};     // sparkles along the finished nail
    // Tilts the main play shot a little with the brush; put it on the shot the step is seen through.
    PowderingCamera* powderingCamera = nullptr;
};

struct HandRoomSetup {
    // The virtual camera the powdering step is seen through (the main play shot, cam1); it gets
    // the PowderingCamera tilt. Nothing is added when null.
    engine::GameObject* powderingShot = nullptr;
};

// Makes the hand room under `parent` (the play stage root) in the running scene, and registers
// the powder, brush, blob and outline resources of this run.
HandRoom BuildHandRoom(engine::Transform& parent, const HandRoomSetup& setup = {});
