// The mesh toolkit the game's assets are built from: rounded boxes, spheres, capsules, cylinders,
// tori, lathes (a 2D profile revolved about y), extrusions of 2D outlines with rounded bevels,
// tubes along paths, planes and quads; plus merging, transforming and deforming meshes. Every
// shape is centred on the origin unless said otherwise, closed where it has a volume, wound so
// its normals face outwards, with smooth normals and UVs in 0..1. Pure CPU; no GL needed.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine::ProceduralMesh {

// A box with rounded edges and corners; radius 0 gives a sharp box (flat faces, split normals).
struct RoundedBoxSettings {
    glm::vec3 size{1.0f};
    float radius = 0.1f;  // clamped to half the smallest side
    int segments = 4;     // steps per rounded quarter
};
Mesh RoundedBox(const RoundedBoxSettings& s = {});

// A UV sphere (u around from +x, v from the bottom pole to the top).
struct SphereSettings {
    float radius = 0.5f;
    int segments = 32;  // around
    int rings = 16;     // pole to pole
};
Mesh Sphere(const SphereSettings& s = {});

// A capsule along y: a cylinder with hemispherical ends. `height` is the whole length.
struct CapsuleSettings {
    float radius = 0.25f;
    float height = 1.0f;
    int segments = 32;
    int rings = 8;  // per hemisphere
};
Mesh Capsule(const CapsuleSettings& s = {});

// A cylinder or cone along y, from -height/2 to +height/2, with optional rounded rims.
struct CylinderSettings {
    float radiusTop = 0.5f;
    float radiusBottom = 0.5f;
    float height = 1.0f;
    int segments = 32;
    float bevel = 0.0f;  // radius of the rounded rim (0: sharp rim)
    int bevelSegments = 4;
    bool capTop = true;
    bool capBottom = true;
};
Mesh Cylinder(const CylinderSettings& s = {});

// A ring in the xz plane around the y axis.
struct TorusSettings {
    float radius = 0.5f;       // centre of the tube
    float tubeRadius = 0.15f;
    int segments = 32;         // around the ring
    int sides = 16;            // around the tube
};
Mesh Torus(const TorusSettings& s = {});

// A profile revolved about the y axis. Points are (radius, height), listed bottom to top; a point
// with radius 0 closes the surface at the axis. Corners sharper than `creaseAngle` get split normals.
struct LatheSettings {
    std::vector<glm::vec2> profile;
    int segments = 32;
    float creaseAngle = 40.0f;  // degrees
    bool capBottom = true;      // flat disc when the first point is off the axis
    bool capTop = true;         // flat disc when the last point is off the axis
};
Mesh Lathe(const LatheSettings& s);

// A closed 2D outline (x, y; either winding; no holes) extruded along z from -depth/2 to +depth/2
// with a rounded bevel around both faces. The front face looks along -z (towards a camera that
// looks along +z). Caps map UVs over the outline's bounding box.
struct ExtrudeSettings {
    std::vector<glm::vec2> outline;
    float depth = 0.1f;
    float bevel = 0.02f;   // how far the rounding reaches in and across (0: sharp edges)
    int bevelSegments = 3;
    bool frontCap = true;
    bool backCap = true;
    int capSubmesh = 0;    // material slot of the two faces
    int sideSubmesh = 0;   // material slot of the sides and bevels
};
Mesh Extrude(const ExtrudeSettings& s);

// A tube of circular section along a path of points, with optional flat end caps.
struct TubeSettings {
    std::vector<glm::vec3> path;
    float radius = 0.05f;
    int sides = 12;
    bool caps = true;
};
Mesh Tube(const TubeSettings& s);

// A flat rectangle in the xz plane facing +y, divided into a grid.
struct PlaneSettings {
    glm::vec2 size{1.0f};
    glm::ivec2 subdivisions{1, 1};
};
Mesh Plane(const PlaneSettings& s = {});

// A flat rectangle in the xy plane facing -z (towards a camera looking along +z).
struct QuadSettings {
    glm::vec2 size{1.0f};
};
Mesh Quad(const QuadSettings& s = {});

// 2D outlines for Extrude and Lathe.
// A rectangle with rounded corners, counter-clockwise, centred on the origin.
std::vector<glm::vec2> RoundedRectOutline(glm::vec2 size, float radius, int cornerSegments = 6);
// An ellipse, counter-clockwise, centred on the origin.
std::vector<glm::vec2> EllipseOutline(glm::vec2 radii, int segments = 48);
// A smooth closed curve through the points (centripetal Catmull-Rom), `perSpan` points per span.
std::vector<glm::vec2> SmoothClosedOutline(const std::vector<glm::vec2>& points, int perSpan = 8);
// A smooth open curve through the points (for lathe profiles), ends kept.
std::vector<glm::vec2> SmoothOpenCurve(const std::vector<glm::vec2>& points, int perSpan = 8);

// Editing.
// Moves every vertex by the matrix (normals by its inverse transpose; winding flips for mirrors).
void Transform(Mesh& mesh, const glm::mat4& m);
// Appends `src` moved by `m`; its submesh i goes to slot i, or all to `submesh` when >= 0.
// Blend shapes of `src` are not carried over.
void Append(Mesh& dst, const Mesh& src, const glm::mat4& m = glm::mat4(1.0f), int submesh = -1);
// One mesh made of the parts (each moved by its matrix, into its slot or its own slots when -1).
struct MeshPart {
    const Mesh* mesh = nullptr;
    glm::mat4 transform{1.0f};
    int submesh = -1;
};
Mesh Merge(const std::vector<MeshPart>& parts);
// Sets every vertex colour.
void SetColor(Mesh& mesh, glm::vec4 color);
// Turns every face inside out.
void FlipFaces(Mesh& mesh);
// Moves every vertex through `fn`; normals follow the deformation (its local Jacobian), so UV
// seams and creases stay as they were.
void Deform(Mesh& mesh, const std::function<glm::vec3(glm::vec3)>& fn);

}  // namespace engine::ProceduralMesh
