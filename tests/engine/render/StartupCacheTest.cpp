// The start-up cache with meshes in it: a mesh comes back bit for bit; a file that is short,
// damaged, written by another build, stored under another key or carrying a hostile mesh (with a
// checksum that holds) is never used, and the mesh is built and written anew; with no folder
// nothing is kept.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/StartupCache.h"
#include "engine/render/MeshBytes.h"
#include "engine/render/ProceduralMesh.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class CacheFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("nailsalon-cache-test-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        StartupCache::SetFolder(folder);
    }
    void TearDown() override {
        StartupCache::SetFolder({});
        fs::remove_all(folder);
    }
    // A mesh built by counting the builds, with every kind of data in it.
    Mesh Build() {
        ++builds;
        Mesh m = ProceduralMesh::Plane({.size = {2.0f, 1.0f}, .subdivisions = {3, 2}});
        m.name = "Counted";
        m.colors.assign(m.vertices.size(), glm::vec4(0.25f, 0.5f, 1.0f / 3.0f, 1.0f));
        m.SetTriangles({0, 1, 2}, 1);
        m.RecalculateBounds();
        return m;
    }
    Mesh Cached(std::string_view key = "plane") {
        return CachedMesh(key, [&] { return Build(); });
    }
    fs::path File(std::string_view key = "plane") const { return folder / ("mesh-" + std::string(key) + ".bin"); }
    std::vector<uint8_t> Bytes(const fs::path& f) const {
        std::ifstream in(f, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const fs::path& f, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(f, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void ExpectSame(const Mesh& a, const Mesh& b) {
        EXPECT_EQ(a.name, b.name);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        EXPECT_EQ(0, std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(glm::vec3)));
        EXPECT_EQ(0, std::memcmp(a.normals.data(), b.normals.data(), a.normals.size() * sizeof(glm::vec3)));
        EXPECT_EQ(0, std::memcmp(a.uv.data(), b.uv.data(), a.uv.size() * sizeof(glm::vec2)));
        EXPECT_EQ(0, std::memcmp(a.colors.data(), b.colors.data(), a.colors.size() * sizeof(glm::vec4)));
        EXPECT_EQ(a.submeshes, b.submeshes);
        EXPECT_EQ(a.bounds.center, b.bounds.center);
        EXPECT_EQ(a.bounds.extents, b.bounds.extents);
    }
    fs::path folder;
    int builds = 0;
};

}  // namespace

TEST_F(CacheFolder, AMeshComesBackBitForBitAndIsBuiltOnce) {
    if (StartupCache::ProgramId().empty()) GTEST_SKIP() << "this program has no build id";
    const Mesh first = Cached();
    ASSERT_TRUE(fs::exists(File()));
    const Mesh again = Cached();
    EXPECT_EQ(builds, 1);
    ExpectSame(first, Build());
    ExpectSame(again, first);
    // Another key is another entry.
    (void)Cached("other");
    EXPECT_EQ(builds, 3);
}

TEST_F(CacheFolder, BadFilesAreNeverUsedAndAreWrittenAnew) {
    if (StartupCache::ProgramId().empty()) GTEST_SKIP() << "this program has no build id";
    (void)Cached();
    const std::vector<uint8_t> good = Bytes(File());
    ASSERT_GT(good.size(), 64u);
    // Where the payload's length is: after the magic, the program id and the key.
    const size_t lengthAt = 8 + 4 + StartupCache::ProgramId().size() + 4 + std::string("mesh-plane").size();
    struct Case {
        const char* what;
        std::function<std::vector<uint8_t>()> bytes;
    };
    auto edited = [&](size_t at, uint8_t value) {
        std::vector<uint8_t> b = good;
        b[at] = value;
        return b;
    };
    const Case cases[] = {
        {"empty", [] { return std::vector<uint8_t>{}; }},
        {"cut short", [&] { return std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2); }},
        {"one byte longer", [&] { auto b = good; b.push_back(0); return b; }},
        {"a payload byte changed", [&] { return edited(good.size() - 5, good[good.size() - 5] ^ 0x40); }},
        {"another build", [&] { return edited(8 + 4, good[12] == 'f' ? 'e' : 'f'); }},
        {"another magic", [&] { return edited(0, 'X'); }},
        {"a huge length", [&] { return edited(lengthAt + 3, 0xff); }},
        {"a length one short", [&] { return edited(lengthAt, good[lengthAt] - 1); }},
        {"a huge program id length", [&] { return edited(11, 0x7f); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(File(), c.bytes());
        const int before = builds;
        ExpectSame(Cached(), Build());
        EXPECT_EQ(builds, before + 2) << "the bad file was used";
        EXPECT_EQ(Bytes(File()), good) << "the entry is written anew";
    }
    // A good entry copied to another key's file is not that key's.
    fs::copy_file(File(), File("stolen"), fs::copy_options::overwrite_existing);
    const int before = builds;
    (void)Cached("stolen");
    EXPECT_EQ(builds, before + 1);
}

// A file whose framing and checksum hold but whose mesh is hostile: lengths past the end, indices
// past the vertices, numbers that are not finite. It gives no mesh, and the builder runs.
TEST_F(CacheFolder, AHostileMeshWithAGoodChecksumGivesNothing) {
    if (StartupCache::ProgramId().empty()) GTEST_SKIP() << "this program has no build id";
    const std::vector<uint8_t> good = MeshToBytes(Build());
    ASSERT_TRUE(MeshFromBytes(good).has_value());
    auto u32At = [](std::vector<uint8_t>& b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const size_t vertexCountAt = 4 + 4 + std::string("Counted").size();
    std::vector<std::vector<uint8_t>> hostile;
    {
        auto b = good;
        u32At(b, vertexCountAt, 0xffffffffu);  // more vertices than bytes
        hostile.push_back(b);
    }
    {
        auto b = good;
        // The second submesh's one triangle points past the vertices.
        u32At(b, b.size() - 24 - 12, 1000);
        hostile.push_back(b);
    }
    {
        auto b = good;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(&b[vertexCountAt + 4], &nan, 4);  // the first vertex
        hostile.push_back(b);
    }
    for (size_t i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(MeshFromBytes(hostile[i]).has_value());
        ASSERT_TRUE(StartupCache::Store("mesh-plane", hostile[i]));
        const int before = builds;
        ExpectSame(Cached(), Build());
        EXPECT_EQ(builds, before + 2);
    }
}

TEST_F(CacheFolder, WithoutAFolderNothingIsKept) {
    StartupCache::SetFolder({});
    (void)Cached();
    (void)Cached();
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_FALSE(StartupCache::Store("x", {1, 2, 3}));
    EXPECT_FALSE(StartupCache::Load("x").has_value());
}
