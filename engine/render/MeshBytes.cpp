/*
 * Turns a mesh into one flat byte run and back, and uses that to skip rebuilding meshes at
 * start-up. MeshToBytes and MeshFromBytes must handle the fields in the same order, since nothing
 * but the leading format number describes the layout. CachedMesh tries the stored bytes first and
 * falls back to the builder.
 */
#include "engine/render/MeshBytes.h"

#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Bytes.h"
#include "engine/core/StartupCache.h"

namespace engine {

namespace {
// Must change whenever the field order or an element type changes, because the reader accepts only
// an equal number.
constexpr uint32_t kFormat = 1;

struct Writer {
    std::vector<uint8_t> out;
    void U32(uint32_t v) { bytes::PutUint(out, v, 4); }
    void Raw(const void* data, size_t size) { bytes::PutRaw(out, data, size); }
    template <class T>
    void List(const std::vector<T>& v) {
        U32(static_cast<uint32_t>(v.size()));
        Raw(v.data(), v.size() * sizeof(T));
    }
};

struct Reader : bytes::Reader {
    // A list of whole T, its length checked against the bytes left before anything is allocated.
    template <class T>
    bool List(std::vector<T>& v) {
        const uint32_t count = U32();
        // Dividing the bytes left avoids overflow in count * sizeof(T): with 24 bytes left, a vec3
        // list may claim at most 2 entries. Failure stays in ok, so the caller can read several
        // lists and test once.
        if (!ok || count > Left() / sizeof(T)) return ok = false;
        v.resize(count);
        return Raw(v.data(), count * sizeof(T));
    }
};

template <class V>
bool Finite(const std::vector<V>& list) {
    for (const V& v : list)
        for (int k = 0; k < V::length(); ++k)
            if (!std::isfinite(v[k])) return false;
    return true;
}
}  // namespace

std::vector<uint8_t> MeshToBytes(const Mesh& mesh) {
    if (mesh.blendShapeCount() > 0) return {};
    Writer w;
    w.U32(kFormat);
    w.U32(static_cast<uint32_t>(mesh.name.size()));
    w.Raw(mesh.name.data(), mesh.name.size());
    w.List(mesh.vertices);
    w.List(mesh.normals);
    w.List(mesh.uv);
    w.List(mesh.colors);
    w.U32(static_cast<uint32_t>(mesh.submeshes.size()));
    for (const auto& sub : mesh.submeshes) w.List(sub);
    w.Raw(&mesh.bounds.center, sizeof(glm::vec3));
    w.Raw(&mesh.bounds.extents, sizeof(glm::vec3));
    // A member of a local is not moved implicitly on return, so without std::move the whole buffer
    // would be copied.
    return std::move(w.out);
}

std::optional<Mesh> MeshFromBytes(const std::vector<uint8_t>& bytes) {
    Reader r{{bytes}};
    if (r.U32() != kFormat) return std::nullopt;
    Mesh m;
    const uint32_t nameSize = r.U32();
    if (!r.ok || nameSize > bytes.size() - r.at) return std::nullopt;
    m.name.resize(nameSize);
    r.Raw(m.name.data(), nameSize);
    r.List(m.vertices);
    r.List(m.normals);
    r.List(m.uv);
    r.List(m.colors);
    const uint32_t subs = r.U32();
    // Each submesh takes at least its 4-byte count, so 40 bytes left allow at most 10; this bounds
    // the resize below.
    if (!r.ok || subs > (bytes.size() - r.at) / 4) return std::nullopt;
    m.submeshes.resize(subs);
    for (auto& sub : m.submeshes) r.List(sub);
    r.Raw(&m.bounds.center, sizeof(glm::vec3));
    r.Raw(&m.bounds.extents, sizeof(glm::vec3));
    // Leftover bytes are refused as well as missing ones.
    if (!r.ok || r.at != bytes.size()) return std::nullopt;
    const size_t n = m.vertices.size();
    auto perVertex = [n](size_t size) { return size == 0 || size == n; };
    if (!perVertex(m.normals.size()) || !perVertex(m.uv.size()) || !perVertex(m.colors.size())) return std::nullopt;
    if (!Finite(m.vertices) || !Finite(m.normals) || !Finite(m.uv) || !Finite(m.colors)) return std::nullopt;
    for (const auto& sub : m.submeshes) {
        if (sub.size() % 3 != 0) return std::nullopt;
        for (uint32_t i : sub)
            if (i >= n) return std::nullopt;
    }
    // One sum tests all six numbers, since a NaN or infinity in any of them keeps the total from
    // being finite.
    if (!std::isfinite(m.bounds.center.x + m.bounds.center.y + m.bounds.center.z + m.bounds.extents.x +
                       m.bounds.extents.y + m.bounds.extents.z))
        return std::nullopt;
    m.MarkDirty();
    return m;
}

Mesh CachedMesh(std::string_view key, const std::function<Mesh()>& build) {
    const std::string name = "mesh-" + std::string(key);
    // An entry that fails to load or decode falls through to build(), and the result is then
    // stored under the same name.
    if (auto bytes = StartupCache::Load(name))
        if (auto mesh = MeshFromBytes(*bytes)) return std::move(*mesh);
    Mesh mesh = build();
    if (!StartupCache::Folder().empty()) {
        const auto bytes = MeshToBytes(mesh);
        // A mesh with blend shapes gives no bytes, so it is never stored and gets built on every
        // call.
        if (!bytes.empty()) StartupCache::Store(name, bytes);
    }
    return mesh;
}

}  // namespace engine
