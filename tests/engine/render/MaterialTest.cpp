// Materials: shader defaults, named properties, keywords and the copy-before-change rule.
#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace engine;

// Treats a material as a store of named values that its shader seeds with defaults, and checks who
// sees a change to it. Values are set and read back by name, whether or not the shader declares
// them. Clone() and a renderer's material() both hand out a separate object, so edits to the copy
// must leave the source as it was. The renderer test also needs a CpuRun, because it creates game
// objects.
TEST(Material, StartsWithItsShadersDefaults) {
    Material lit("Lit");
    EXPECT_EQ(lit.GetColor("_Color"), glm::vec4(1));
    EXPECT_FLOAT_EQ(lit.GetFloat("_Glossiness"), 0.5f);
    EXPECT_FLOAT_EQ(lit.GetFloat("_Alpha"), 1.0f);
    for (const char* p : {"_Color", "_MainTex", "_Metallic", "_Glossiness", "_DetailAlbedoMap", "_EmissionColor"})
        EXPECT_TRUE(lit.HasProperty(p)) << p;
    // Lit does not declare _Amount. The next test sets it on a Lit material and then expects
    // HasProperty to be true, so a name counts once it is either declared or set.
    EXPECT_FALSE(lit.HasProperty("_Amount"));
    EXPECT_FALSE(lit.isTransparent());
    EXPECT_TRUE(Material("LitTransparent").isTransparent());
    EXPECT_TRUE(Material("UnlitTransparent").isTransparent());
    // The same shader was opaque above, so here the render queue alone makes the material
    // transparent.
    Material queued("Lit");
    queued.renderQueue = RenderQueue::Transparent;
    EXPECT_TRUE(queued.isTransparent());
}

TEST(Material, PropertiesKeywordsAndTextureTransforms) {
    Material m("Lit");
    m.SetFloat("_Amount", 0.25f);
    m.SetColor("_EmissionColor", {0.1f, 0.2f, 0.3f, 1});
    m.SetFloatArray("_Weights", {1, 2, 3});
    m.SetColorArray("_Colors", {{1, 0, 0, 1}, {0, 1, 0, 1}});
    auto tex = Texture2D::Solid({1, 0, 0, 1});
    m.SetTexture("_MainTex", tex);
    m.SetTextureScale("_MainTex", {2, 3});
    m.SetTextureOffset("_MainTex", {0.5f, 0.25f});
    EXPECT_TRUE(m.HasProperty("_Amount"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Amount"), 0.25f);
    // The second argument is what comes back for a name that has no value.
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing", -1.0f), -1.0f);
    EXPECT_EQ(m.GetColor("_EmissionColor"), glm::vec4(0.1f, 0.2f, 0.3f, 1));
    // ASSERT rather than EXPECT, because the next line dereferences the pointer.
    ASSERT_NE(m.GetFloatArray("_Weights"), nullptr);
    EXPECT_EQ(m.GetFloatArray("_Weights")->size(), 3u);
    EXPECT_EQ(m.GetColorArray("_Colors")->at(1), glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(m.GetTexture("_MainTex"), tex);
    EXPECT_EQ(m.GetTextureScale("_MainTex"), glm::vec2(2, 3));
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), glm::vec2(0.5f, 0.25f));

    EXPECT_FALSE(m.IsKeywordEnabled("_DETAIL_MULX2"));
    m.EnableKeyword("_DETAIL_MULX2");
    // Enabling twice must leave one entry, so that a single DisableKeyword is enough to turn it
    // off.
    m.EnableKeyword("_DETAIL_MULX2");
    EXPECT_TRUE(m.IsKeywordEnabled("_DETAIL_MULX2"));
    EXPECT_EQ(m.keywords().size(), 1u);
    m.DisableKeyword("_DETAIL_MULX2");
    EXPECT_FALSE(m.IsKeywordEnabled("_DETAIL_MULX2"));
}

TEST(Material, CloneIsIndependent) {
    auto a = std::make_shared<Material>("Lit");
    a->SetColor("_Color", {1, 0, 0, 1});
    auto b = a->Clone();
    // The edits come after the clone is made; the source must stay red and without the keyword.
    b->SetColor("_Color", {0, 0, 1, 1});
    b->EnableKeyword("K");
    EXPECT_EQ(a->GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(a->IsKeywordEnabled("K"));
}

TEST(Material, RendererMaterialIsAnInstanceCopyMadeOnce) {
    rendertest::CpuRun run;
    auto shared = std::make_shared<Material>("Lit");
    shared->name = "Nail";
    auto mesh = std::make_shared<Mesh>();
    auto& r1 = CreateGameObject("A").AddComponent<MeshRenderer>(mesh, shared);
    // r2 shares the material but never calls material(), so it shows that the copy made for r1
    // does not reach other renderers.
    auto& r2 = CreateGameObject("B").AddComponent<MeshRenderer>(mesh, shared);

    // Checked before the first material() call, since that call replaces what sharedMaterial()
    // returns with the copy.
    EXPECT_EQ(r1.sharedMaterial(), shared);
    auto inst = r1.material();
    EXPECT_NE(inst, shared);
    EXPECT_EQ(r1.material(), inst);  // the same copy on later calls
    EXPECT_EQ(r1.sharedMaterial(), inst);  // the renderer now draws with its copy
    inst->SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(shared->GetColor("_Color"), glm::vec4(1));
    EXPECT_EQ(r2.sharedMaterial()->GetColor("_Color"), glm::vec4(1));
    EXPECT_EQ(inst->name, "Nail (Instance)");

    // Setting a new shared material drops the instance; the next material() copies the new one.
    auto other = std::make_shared<Material>("Unlit");
    r1.SetSharedMaterial(other);
    EXPECT_EQ(r1.sharedMaterial(), other);
    // The copy is made from the material now set, so it carries the Unlit shader and not the Lit
    // one of the earlier instance.
    auto inst2 = r1.material();
    EXPECT_NE(inst2, other);
    EXPECT_EQ(inst2->shader(), "Unlit");
}

TEST(Material, UnknownShaderIsLoggedAndKeepsProperties) {
    // Capture has to start before the constructor runs, because the unknown name is logged there.
    Log::StartCapture();
    Material m("NoSuchShader");
    EXPECT_TRUE(Log::CapturedContains("NoSuchShader"));
    m.SetFloat("_X", 2.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("_X"), 2.0f);
}
