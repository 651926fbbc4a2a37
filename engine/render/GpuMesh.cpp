/*
 * Moves a mesh's CPU arrays into GL buffers and draws its submeshes from them. Upload and
 * UploadRaw go through Ensure, which makes the GL names on first use and again once their context
 * is gone, then fill the buffers and record the attribute layout in the vertex array. Draw relies
 * on the offsets, counts and has-flags left by the last upload. UpdatePositions overwrites storage
 * that already exists, so it can only follow a full upload in the same context.
 */
#include "engine/render/GpuMesh.h"

#include <epoxy/gl.h>

#include "engine/render/GlContext.h"
#include "engine/render/Mesh.h"
#include "engine/render/Shader.h"

namespace engine::detail {

namespace {
// The target vertex array must already be bound. glVertexAttribPointer records whichever buffer is
// bound to GL_ARRAY_BUFFER at that moment, so the bind has to come first; stride 0 means tightly
// packed floats.
void BufferArray(unsigned buffer, int attrib, int components, const void* data, size_t bytes, GLenum usage) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, usage);
    glEnableVertexAttribArray(attrib);
    glVertexAttribPointer(attrib, components, GL_FLOAT, GL_FALSE, 0, nullptr);
}
}  // namespace

GpuMesh::~GpuMesh() { Release(); }

bool GpuMesh::Valid() const { return vao != 0 && gl::Alive(context); }

void GpuMesh::Release() {
    // Names from a context that is gone are only forgotten: in a newer context the same numbers
    // may belong to other objects, and deleting them would destroy those.
    if (vao && gl::Alive(context)) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(5, buffers);
    }
    vao = 0;
    for (auto& b : buffers) b = 0;
    context = 0;
    version = 0;
    blendVersion = 0;
    vertexCount = 0;
    offsets.clear();
    counts.clear();
}

static bool Ensure(GpuMesh& g) {
    if (g.Valid()) return true;
    uint64_t ctx = gl::Current();
    if (!ctx) return false;
    // Must run before `context` is set. With the new generation already stored, Release would take
    // the old names for live ones and delete them in the new context.
    g.Release();
    g.context = ctx;
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(5, g.buffers);
    return true;
}

bool GpuMesh::Upload(const Mesh& mesh, const std::vector<glm::vec3>* positions, const std::vector<glm::vec3>* normals) {
    if (!Ensure(*this)) return false;
    const size_t n = mesh.vertices.size();
    const auto& pos = positions ? *positions : mesh.vertices;
    const auto& nor = normals ? *normals : mesh.normals;
    glBindVertexArray(vao);
    const GLenum posUsage = positions ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The byte size comes from the mesh's vertex count, so a `positions` override must hold at
    // least that many elements.
    BufferArray(buffers[0], VertexAttrib::Position, 3, pos.data(), n * sizeof(glm::vec3), posUsage);
    // An optional array counts only when it has exactly one element per vertex: 4 vertices with 3
    // uvs draw as if there were no uvs. The else branches below switch off an attribute that an
    // earlier upload may have enabled.
    hasNormal = nor.size() == n;
    hasUV = mesh.uv.size() == n;
    hasColor = mesh.colors.size() == n;
    if (hasNormal) BufferArray(buffers[1], VertexAttrib::Normal, 3, nor.data(), n * sizeof(glm::vec3), posUsage);
    else glDisableVertexAttribArray(VertexAttrib::Normal);
    if (hasUV) BufferArray(buffers[2], VertexAttrib::UV, 2, mesh.uv.data(), n * sizeof(glm::vec2), GL_STATIC_DRAW);
    else glDisableVertexAttribArray(VertexAttrib::UV);
    if (hasColor)
        BufferArray(buffers[3], VertexAttrib::Color, 4, mesh.colors.data(), n * sizeof(glm::vec4), GL_STATIC_DRAW);
    else glDisableVertexAttribArray(VertexAttrib::Color);
    // All submeshes in one index buffer; indices past the vertex count are dropped so a bad
    // mesh cannot make the GPU read outside its buffers.
    std::vector<uint32_t> all;
    offsets.clear();
    counts.clear();
    for (auto& s : mesh.submeshes) {
        // With 4 vertices, a submesh {0,1,2, 2,3,9} loses its second triangle and gets offset 0,
        // count 3; the next submesh then starts at offset 3. One or two leftover indices at the
        // end are ignored. A submesh that loses everything keeps its entry with count 0, so
        // submesh numbers still match the mesh.
        offsets.push_back(all.size());
        size_t before = all.size();
        for (size_t t = 0; t + 2 < s.size(); t += 3)
            if (s[t] < n && s[t + 1] < n && s[t + 2] < n) all.insert(all.end(), {s[t], s[t + 1], s[t + 2]});
        counts.push_back(static_cast<int>(all.size() - before));
    }
    // The index buffer binding is part of the vertex array's state, so this has to happen while
    // `vao` is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[4]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(uint32_t)), all.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    vertexCount = static_cast<int>(n);
    version = mesh.version();
    return true;
}

bool GpuMesh::UpdatePositions(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals) {
    // A different vertex count would not fit the allocated storage and could leave indices
    // pointing past the end, so the caller has to do a full Upload instead.
    if (!Valid() || static_cast<int>(positions.size()) != vertexCount) return false;
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positions.size() * sizeof(glm::vec3)), positions.data());
    if (normals.size() == positions.size()) {
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(normals.size() * sizeof(glm::vec3)), normals.data());
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

// All four vertex arrays need one element per position, since every size is taken from
// positions.size(). Indices are not filtered as in Upload, so they must stay below that count.
// Everything becomes submesh 0, and `version` is left alone.
bool GpuMesh::UploadRaw(const std::vector<glm::vec3>& positions, const std::vector<glm::vec3>& normals,
                        const std::vector<glm::vec2>& uvs,
                        const std::vector<glm::vec4>& colors, const std::vector<uint32_t>& indices) {
    if (!Ensure(*this)) return false;
    const size_t n = positions.size();
    glBindVertexArray(vao);
    BufferArray(buffers[0], VertexAttrib::Position, 3, positions.data(), n * sizeof(glm::vec3), GL_STREAM_DRAW);
    BufferArray(buffers[1], VertexAttrib::Normal, 3, normals.data(), n * sizeof(glm::vec3), GL_STREAM_DRAW);
    hasNormal = hasUV = hasColor = true;
    BufferArray(buffers[2], VertexAttrib::UV, 2, uvs.data(), n * sizeof(glm::vec2), GL_STREAM_DRAW);
    BufferArray(buffers[3], VertexAttrib::Color, 4, colors.data(), n * sizeof(glm::vec4), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[4]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(0);
    vertexCount = static_cast<int>(n);
    offsets = {0};
    counts = {static_cast<int>(indices.size())};
    return true;
}

bool GpuMesh::Draw(int submesh) const {
    if (!Valid() || submesh < 0 || submesh >= static_cast<int>(counts.size()) || counts[submesh] == 0) return false;
    // Constant values for arrays the mesh does not have (generic attributes are not kept per VAO).
    if (!hasNormal) glVertexAttrib3f(VertexAttrib::Normal, 0.0f, 1.0f, 0.0f);
    if (!hasUV) glVertexAttrib2f(VertexAttrib::UV, 0.0f, 0.0f);
    if (!hasColor) glVertexAttrib4f(VertexAttrib::Color, 1.0f, 1.0f, 1.0f, 1.0f);
    glBindVertexArray(vao);
    // The offset is passed in bytes: a submesh starting at index 3 begins at byte 12. The vertex
    // array stays bound afterwards, so the caller unbinds it.
    glDrawElements(GL_TRIANGLES, counts[submesh], GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(offsets[submesh] * sizeof(uint32_t)));
    return true;
}

GpuMesh* PrepareMesh(const Mesh& mesh) {
    GpuMesh& g = mesh.gpu();
    // Uploads again only when the mesh's version has moved on or the buffers' context is gone;
    // otherwise this costs no GL calls.
    if (g.Valid() && g.version == mesh.version()) return &g;
    if (!g.Upload(mesh)) return nullptr;
    return &g;
}

}  // namespace engine::detail
