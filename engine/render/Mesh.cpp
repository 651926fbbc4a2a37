/*
 * Holds triangle mesh data on the CPU and tracks when GPU copies of it go stale. SetTriangles,
 * Clear, RecalculateNormals and copy assignment take a fresh number from one shared counter, which
 * a renderer compares with the number it uploaded; code that writes the public arrays directly has
 * to call MarkDirty itself. Blend shapes are stored as offsets and mixed into the caller's arrays,
 * so the base vertices stay unchanged. Fill the vertices before adding shapes, because sizes are
 * checked against them.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GpuMesh.h"

namespace engine {

// A default box is a point at the origin, so growing it with (2, 0, 0) gives centre (1, 0, 0) and
// extents (1, 0, 0), with the origin still inside.
void Bounds::Encapsulate(const glm::vec3& p) {
    glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    *this = FromMinMax(lo, hi);
}

bool Bounds::Contains(const glm::vec3& p) const {
    glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const glm::mat4& m) const {
    // Arvo's method: the new half size is |M| times the old one.
    glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::mat3 a(m);
    glm::vec3 e(0.0f);
    // GLM indexes columns first, so a[j][i] is row i, column j. The absolute values stop terms of
    // opposite sign from cancelling: a quarter turn about z takes extents (1, 2, 3) to (2, 1, 3).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(a[j][i]) * extents[j];
    return {c, e};
}

namespace {
uint64_t NextVersion() {
    // Numbers start at 1, and the atomic keeps them unique when meshes are made on several
    // threads.
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}
}  // namespace

Mesh::Mesh() : mVersion(NextVersion()) {}

void Mesh::MarkDirty() { mVersion = NextVersion(); }
// Defined here, where GpuMesh.h is included, because unique_ptr needs the complete type to delete
// it.
Mesh::~Mesh() = default;

// mGpu stays empty and the version is new, so the copy shares no buffers with its source.
Mesh::Mesh(const Mesh& o)
    : name(o.name), vertices(o.vertices), normals(o.normals), uv(o.uv), colors(o.colors), submeshes(o.submeshes),
      bounds(o.bounds), mBlendShapes(o.mBlendShapes), mVersion(NextVersion()) {}

Mesh& Mesh::operator=(const Mesh& o) {
    if (this == &o) return *this;
    name = o.name;
    vertices = o.vertices;
    normals = o.normals;
    uv = o.uv;
    colors = o.colors;
    submeshes = o.submeshes;
    bounds = o.bounds;
    mBlendShapes = o.mBlendShapes;
    MarkDirty();
    return *this;
}

// The version travels with the GPU buffers, so they still match the moved data. The source gets a
// new number because its contents are gone.
Mesh::Mesh(Mesh&& o) noexcept
    : name(std::move(o.name)), vertices(std::move(o.vertices)), normals(std::move(o.normals)), uv(std::move(o.uv)),
      colors(std::move(o.colors)), submeshes(std::move(o.submeshes)), bounds(o.bounds),
      mBlendShapes(std::move(o.mBlendShapes)), mVersion(o.mVersion), mGpu(std::move(o.mGpu)) {
    o.MarkDirty();
}

Mesh& Mesh::operator=(Mesh&& o) noexcept {
    if (this == &o) return *this;
    name = std::move(o.name);
    vertices = std::move(o.vertices);
    normals = std::move(o.normals);
    uv = std::move(o.uv);
    colors = std::move(o.colors);
    submeshes = std::move(o.submeshes);
    bounds = o.bounds;
    mBlendShapes = std::move(o.mBlendShapes);
    mVersion = o.mVersion;
    mGpu = std::move(o.mGpu);
    o.MarkDirty();
    return *this;
}

int Mesh::triangleCount() const {
    size_t n = 0;
    // Dividing per list drops the leftovers of each: two lists of 5 indices give 1 + 1 = 2
    // triangles, not 10 / 3 = 3.
    for (auto& s : submeshes) n += s.size() / 3;
    return static_cast<int>(n);
}

const std::vector<uint32_t>& Mesh::GetTriangles(int submesh) const {
    static const std::vector<uint32_t> kEmpty;
    if (submesh < 0 || submesh >= subMeshCount()) return kEmpty;
    return submeshes[submesh];
}

void Mesh::SetTriangles(std::vector<uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    // Setting submesh 2 on a mesh with none leaves slots 0 and 1 as empty lists. Resizing can end
    // references obtained from GetTriangles.
    if (submesh >= subMeshCount()) submeshes.resize(submesh + 1);
    submeshes[submesh] = std::move(indices);
    MarkDirty();
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uv.clear();
    colors.clear();
    submeshes.clear();
    mBlendShapes.clear();
    bounds = {};
    MarkDirty();
}

int Mesh::AddBlendShape(std::string shapeName, std::vector<glm::vec3> deltaVertices, std::vector<glm::vec3> deltaNormals) {
    if (deltaVertices.size() != vertices.size() || (!deltaNormals.empty() && deltaNormals.size() != vertices.size())) {
        Log::Write("Mesh: blend shape \"" + shapeName + "\" of " + name + " has " + std::to_string(deltaVertices.size()) +
                   " offsets for " + std::to_string(vertices.size()) + " vertices; not added");
        return -1;
    }
    // Duplicate names are accepted, and GetBlendShapeIndex then returns the first. Growing the
    // list can invalidate pointers from GetBlendShape.
    mBlendShapes.push_back({std::move(shapeName), std::move(deltaVertices), std::move(deltaNormals)});
    return blendShapeCount() - 1;
}

int Mesh::GetBlendShapeIndex(std::string_view shapeName) const {
    for (size_t i = 0; i < mBlendShapes.size(); ++i)
        if (mBlendShapes[i].name == shapeName) return static_cast<int>(i);
    return -1;
}

std::string Mesh::GetBlendShapeName(int index) const {
    if (index < 0 || index >= blendShapeCount()) return {};
    return mBlendShapes[index].name;
}

const BlendShape* Mesh::GetBlendShape(int index) const {
    if (index < 0 || index >= blendShapeCount()) return nullptr;
    return &mBlendShapes[index];
}

void Mesh::ClearBlendShapes() { mBlendShapes.clear(); }

void Mesh::ApplyBlendShapes(const std::vector<float>& weights, std::vector<glm::vec3>& outV,
                            std::vector<glm::vec3>& outN) const {
    const size_t n = vertices.size();
    outV.assign(vertices.begin(), vertices.end());
    if (normals.size() == n) outN.assign(normals.begin(), normals.end());
    else outN.assign(n, glm::vec3(0.0f, 1.0f, 0.0f));
    bool normalsMoved = false;
    for (size_t s = 0; s < mBlendShapes.size() && s < weights.size(); ++s) {
        // Weights are percentages: 25 becomes 0.25, so an offset of 0.4 moves the vertex by 0.1.
        float w = weights[s] * 0.01f;
        if (w == 0.0f) continue;
        const BlendShape& b = mBlendShapes[s];
        const glm::vec3* dv = b.deltaVertices.data();
        glm::vec3* v = outV.data();
        for (size_t i = 0; i < n; ++i) v[i] += dv[i] * w;
        if (!b.deltaNormals.empty()) {
            const glm::vec3* dn = b.deltaNormals.data();
            glm::vec3* nn = outN.data();
            for (size_t i = 0; i < n; ++i) nn[i] += dn[i] * w;
            normalsMoved = true;
        }
    }
    // Normalising waits until the shapes are summed, since doing it in between would change their
    // shares. Near-zero sums are left alone to avoid dividing by zero.
    if (normalsMoved)
        for (auto& nn : outN) {
            float l2 = glm::dot(nn, nn);
            if (l2 > 1e-12f) nn *= 1.0f / std::sqrt(l2);
        }
}

void Mesh::RecalculateNormals() {
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (auto& s : submeshes)
        for (size_t t = 0; t + 2 < s.size(); t += 3) {
            uint32_t a = s[t], b = s[t + 1], c = s[t + 2];
            if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
            glm::vec3 fn = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);  // length = 2 * area
            // Adding fn unnormalised gives larger faces more say: areas of 3 and 1 count 3 to 1.
            normals[a] += fn;
            normals[b] += fn;
            normals[c] += fn;
        }
    for (auto& nn : normals) {
        float l = glm::length(nn);
        // Vertices used by no triangle, or whose faces cancel out, point straight up.
        nn = l > 1e-12f ? nn / l : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    MarkDirty();
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex instead of a default box keeps the origin from being included by
    // accident.
    glm::vec3 lo = vertices[0], hi = vertices[0];
    for (auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

detail::GpuMesh& Mesh::gpu() const {
    if (!mGpu) mGpu = std::make_unique<detail::GpuMesh>();
    return *mGpu;
}

}  // namespace engine
