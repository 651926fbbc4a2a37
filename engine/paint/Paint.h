// Front door of the paint layer: painting into the textures of meshes as the player touches them.
// Not a drawing toolkit for the interface; it paints mesh textures only.
//
// The pieces, all components:
//   Paintable          on an object with a MeshRenderer: makes its mesh paintable and ray-castable
//   PaintableTexture   on the same object: one painted texture (size, material slot, property)
//   PaintSphere        a painter: paints everything within a world sphere around the stroke
//   PaintDecal         a painter: paints a disc projected onto the surface along the hit normal
//   HitScreen          a hitter: paints where the pointer meets a paintable as the main camera sees it
//   HitBetween         a hitter: paints where the segment between two points meets a paintable
//   HitPosition        a hitter: paints at its own position
// Hitters hand their strokes to the painters on their own object.
//
// Call order:
//   1. Paintable + PaintableTexture on the mesh object; set texture.width / height (or SetSize).
//   2. paintable.Activate() (or leave it to the first paint / Clear): the material is copied, the
//      render texture starts from the material's "_MainTex" (or `color`) and replaces it.
//   3. A hitter and a painter on a tool object: set painter colour, radius, hardness, blend;
//      enable the hitter while painting (it paints in Update), disable it to stop.
//   4. Listen to HitScreen::HitPainted / HitBetween::HitPainted to follow the hits (world point).
//   5. texture.Clear() back to the clean surface; texture.ReadPixels() only to save or test.
//
// Recipes:
//   polish on a nail   HitScreen + PaintDecal (SetPremultiplied(), radius, hardness, colour)
//   blur pass          HitBetween (SetPoints on the brush's two points) + PaintDecal (SetBlur(1))
//   a follower         subscribe to HitScreen::HitPainted and move to hit.point
//   a brush that dabs  HitPosition + PaintSphere on the moving brush object
//   fill through mask  painter.mask = {texture, scale, offset}; painter.PaintEverywhere(paintable)
//                      (blend Erase or Restore with a mask dissolves colour away)
//
// Painting runs on the GPU when the run has GL, else on the CPU with the same texels
// (PaintableTexture::backend chooses; see docs/engine.md for how each paints).
#pragma once

#include "engine/paint/Hitters.h"
#include "engine/paint/PaintTypes.h"
#include "engine/paint/Paintable.h"
#include "engine/paint/PaintableTexture.h"
#include "engine/paint/Painter.h"
