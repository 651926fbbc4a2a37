#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CoreTestRuntime.h"

using namespace engine;

namespace {
// Shared by all recorders, so the order of calls between different objects can be compared as
// well.
std::vector<std::string> gLog;

// The per-frame hooks log only their first call and count the rest, which keeps the expected logs
// short however many frames run. The other hooks log each call.
struct Recorder : Component {
    explicit Recorder(std::string n) : name(std::move(n)) {}
    std::string name;
    int updates = 0, fixed = 0, late = 0;
    void Awake() override { gLog.push_back(name + ".Awake"); }
    void OnEnable() override { gLog.push_back(name + ".OnEnable"); }
    void Start() override { gLog.push_back(name + ".Start"); }
    void Update() override { if (updates++ == 0) gLog.push_back(name + ".Update"); }
    void FixedUpdate() override { if (fixed++ == 0) gLog.push_back(name + ".FixedUpdate"); }
    void LateUpdate() override { if (late++ == 0) gLog.push_back(name + ".LateUpdate"); }
    void OnDisable() override { gLog.push_back(name + ".OnDisable"); }
    void OnDestroy() override { gLog.push_back(name + ".OnDestroy"); }
};

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { gLog.clear(); rt = coretest::MakeRuntime(); }
    std::unique_ptr<Runtime> rt;
};
}  // namespace

TEST_F(Lifecycle, FirstFrameRunsInDocumentedOrder) {
    auto& go = rt->scene().CreateObject("a");
    go.AddComponent<Recorder>("a");
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));  // at once when active
    rt->Step();  // 1/60 s: no fixed step yet
    rt->Step();  // 2/60 s > 0.02 s: one fixed step
    // FixedUpdate stands last only because it first runs in the second frame, when Update and
    // LateUpdate no longer log.
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate",
                                              "a.FixedUpdate"}));
}

TEST_F(Lifecycle, FixedUpdateRunsFiftyTimesPerSecond) {
    auto& r = rt->scene().CreateObject("a").AddComponent<Recorder>("a");
    coretest::StepSeconds(*rt, 1.0);
    // One second holds 50 steps of 0.02 s; the tolerance allows for rounding when sixty frames of
    // 1/60 s are added up.
    EXPECT_NEAR(r.fixed, 50, 1);
    EXPECT_EQ(r.updates, 60);
}

TEST_F(Lifecycle, InactiveObjectWakesOnActivationSynchronously) {
    auto& go = rt->scene().CreateObject("a");
    go.SetActive(false);
    // On an inactive object even Awake waits for the activation.
    auto& r = go.AddComponent<Recorder>("a");
    EXPECT_TRUE(gLog.empty());
    rt->Step();
    EXPECT_EQ(r.updates, 0);
    go.SetActive(true);
    EXPECT_EQ(gLog, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    go.SetActive(false);
    EXPECT_EQ(gLog.back(), "a.OnDisable");
    go.SetActive(true);
    EXPECT_EQ(gLog.back(), "a.OnEnable");  // Awake only once
    rt->Step();
    EXPECT_EQ(r.updates, 1);
}

TEST_F(Lifecycle, ParentDeactivationReachesChildrenButKeepsTheirOwnFlag) {
    auto& parent = rt->scene().CreateObject("p");
    auto& child = rt->scene().CreateObject("c", &parent.transform());
    child.AddComponent<Recorder>("c");
    gLog.clear();
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnDisable"}));
    // The child is already off through its parent, so clearing its own flag gives no second
    // OnDisable.
    child.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(gLog.size(), 1u);  // the child stays off by its own flag
    child.SetActive(true);
    EXPECT_EQ(gLog.back(), "c.OnEnable");
}

TEST_F(Lifecycle, DestroyIsDeferredToEndOfFrameAndExpiresHandles) {
    auto& parent = rt->scene().CreateObject("p");
    auto& child = rt->scene().CreateObject("c", &parent.transform());
    parent.AddComponent<Recorder>("p");
    child.AddComponent<Recorder>("c");
    // The handles do not keep the objects alive: they turn empty when the frame ends, while the
    // plain references parent and child dangle from then on.
    Handle<GameObject> hp(&parent), hc(&child);
    coretest::StepSeconds(*rt, 0.1);
    gLog.clear();
    Destroy(&parent);
    EXPECT_TRUE(hp);  // still there until the frame ends
    EXPECT_TRUE(gLog.empty());
    rt->Step();
    EXPECT_FALSE(hp);
    EXPECT_FALSE(hc);
    EXPECT_TRUE(hp.Expired());
    // Children are torn down before their parent, and each component is disabled before it is
    // destroyed.
    EXPECT_EQ(gLog, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(rt->scene().ObjectCount(), 0u);
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        Recorder* made = nullptr;
        void Update() override {
            // The new component must not be updated in the pass that created it, so its count is
            // still 0 after this frame.
            if (!made) made = &gameObject().AddComponent<Recorder>("late");
        }
    };
    auto& s = rt->scene().CreateObject("s").AddComponent<Spawner>();
    rt->Step();
    ASSERT_NE(s.made, nullptr);
    EXPECT_EQ(s.made->updates, 0);
    rt->Step();
    EXPECT_EQ(s.made->updates, 1);
}

TEST_F(Lifecycle, DisabledComponentGetsNoUpdatesAndStartWaitsForEnable) {
    auto& r = rt->scene().CreateObject("a").AddComponent<Recorder>("a");
    // Disabled before the first frame, so Start is still due; it must run once, when the component
    // is enabled again.
    r.SetEnabled(false);
    rt->Step();
    EXPECT_EQ(r.updates, 0);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "a.Start"), 0);
    r.SetEnabled(true);
    rt->Step();
    EXPECT_EQ(r.updates, 1);
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "a.Start"), 1);
}

TEST_F(Lifecycle, FindByNameAndPath) {
    auto& root = rt->scene().CreateObject("Canvas");
    auto& panel = rt->scene().CreateObject("Panel", &root.transform());
    auto& btn = rt->scene().CreateObject("btn_next", &panel.transform());
    EXPECT_EQ(rt->scene().Find("btn_next"), &btn);
    EXPECT_EQ(rt->scene().Find("Canvas/Panel/btn_next"), &btn);
    EXPECT_EQ(root.FindChild("Panel/btn_next"), &btn);
    // The button's own flag stays on; it is hidden because a parent is inactive.
    panel.SetActive(false);
    EXPECT_EQ(rt->scene().Find("btn_next"), nullptr);  // like the editor's find: active objects only
    EXPECT_EQ(rt->scene().FindIncludingInactive("btn_next"), &btn);
}

TEST_F(Lifecycle, PrefabsInstantiateByPathAndMissingPathGivesNothing) {
    // The factory captures the fixture to reach its runtime, so it can be used only while this
    // test runs.
    Resources::Registry().RegisterPrefab("Prefab/Coin", [&](Transform* parent) -> GameObject& {
        auto& go = rt->scene().CreateObject("Coin", parent);
        go.tag = "Coin";
        return go;
    });
    Log::StartCapture();
    GameObject* coin = Instantiate("Prefab/Coin");
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->tag, "Coin");
    EXPECT_EQ(Instantiate("Prefab/Nothing"), nullptr);
    EXPECT_TRUE(Log::CapturedContains("Prefab/Nothing"));
}

TEST_F(Lifecycle, TransformKeepsWorldPoseWhenReparented) {
    auto& a = rt->scene().CreateObject("a");
    auto& b = rt->scene().CreateObject("b");
    a.transform().SetLocalPosition({1, 2, 3});
    a.transform().SetLocalEulerAngles({0, 90, 0});
    b.transform().SetLocalPosition({0, 0, 5});
    // With true the world position (0, 0, 5) is kept although the new parent is moved and turned,
    // so the local position has to change.
    b.transform().SetParent(&a.transform(), true);
    glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // +z forward turned 90 degrees about y points along +x.
    glm::vec3 f = a.transform().forward();
    EXPECT_NEAR(f.x, 1, 1e-4);
    // Moving the parent from x = 1 to 2 now carries the child along, from world x 0 to 1.
    a.transform().SetLocalPosition({2, 2, 3});
    EXPECT_NEAR(b.transform().position().x, 1, 1e-4);
}

// Path lookups start from the root objects, which the scene keeps between changes: the answer must
// follow reparenting, new roots, destruction and renaming.
TEST_F(Lifecycle, PathLookupsFollowTheHierarchyAsItChanges) {
    Scene& scene = rt->scene();
    auto& canvas = scene.CreateObject("Canvas");
    auto& panel = scene.CreateObject("Panel", &canvas.transform());
    EXPECT_EQ(scene.Find("Canvas/Panel"), &panel);
    // The panel moves under a root made later: found there, no longer under the first.
    auto& other = scene.CreateObject("Other");
    panel.transform().SetParent(&other.transform(), false);
    EXPECT_EQ(scene.Find("Canvas/Panel"), nullptr);
    EXPECT_EQ(scene.Find("Other/Panel"), &panel);
    // Taken out to the root, it is a root itself (and back under a root, not).
    auto& inner = scene.CreateObject("Inner", &panel.transform());
    EXPECT_EQ(scene.Find("Other/Panel/Inner"), &inner);
    panel.transform().SetParent(nullptr, false);
    EXPECT_EQ(scene.Find("Other/Panel"), nullptr);
    EXPECT_EQ(scene.Find("Panel/Inner"), &inner);
    panel.transform().SetParent(&canvas.transform(), false);
    EXPECT_EQ(scene.Find("Panel/Inner"), nullptr);
    EXPECT_EQ(scene.Find("Canvas/Panel/Inner"), &inner);
    panel.transform().SetParent(nullptr, false);
    EXPECT_EQ(scene.Find("Panel/Inner"), &inner);
    // A root renamed is found by its new name only.
    panel.name = "Sheet";
    EXPECT_EQ(scene.Find("Panel/Inner"), nullptr);
    EXPECT_EQ(scene.Find("Sheet/Inner"), &inner);
    // A destroyed root leaves the lookups once the frame ends; a new one of that name is found.
    Destroy(&panel);
    rt->Step();
    EXPECT_EQ(scene.Find("Sheet/Inner"), nullptr);
    auto& again = scene.CreateObject("Sheet");
    auto& innerAgain = scene.CreateObject("Inner", &again.transform());
    EXPECT_EQ(scene.Find("Sheet/Inner"), &innerAgain);
    EXPECT_EQ(scene.Roots(), (std::vector<GameObject*>{&canvas, &other, &again}));
}

namespace {
struct Extra {
    virtual ~Extra() = default;
    int value = 7;
};
// A component whose Component part is not at the start of the object (cast offsets matter).
struct Mixed : Extra, Component {
    int own = 11;
};
struct Plain : Component {};
struct Derived : Recorder {
    Derived() : Recorder("derived") {}
};
}  // namespace

// Component lookups remember, for each type met, how it casts: the answers must stay right for
// every type on an object and for objects asked in turn.
TEST_F(Lifecycle, ComponentLookupsAnswerForEveryTypeAndObject) {
    auto& a = rt->scene().CreateObject("a");
    auto& b = rt->scene().CreateObject("b");
    Plain& plain = a.AddComponent<Plain>();
    Mixed& mixed = a.AddComponent<Mixed>();
    Derived& derived = b.AddComponent<Derived>();
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(a.GetComponent<Mixed>(), &mixed);
        ASSERT_NE(a.GetComponent<Mixed>(), nullptr);
        EXPECT_EQ(a.GetComponent<Mixed>()->own, 11);
        EXPECT_EQ(a.GetComponent<Mixed>()->value, 7);
        EXPECT_EQ(a.GetComponent<Plain>(), &plain);
        EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);
        EXPECT_EQ(b.GetComponent<Recorder>(), &derived);
        EXPECT_EQ(b.GetComponent<Derived>(), &derived);
        EXPECT_EQ(b.GetComponent<Mixed>(), nullptr);
        EXPECT_EQ(a.GetComponents<Component>().size(), 2u);
        EXPECT_EQ(rt->scene().FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&derived}));
    }
}

// The frame passes call only the types that have code for them, but every such type, however far
// down its class the code is, and in the order the components woke.
TEST_F(Lifecycle, EachPassReachesEveryTypeWithCodeForItInWakeOrder) {
    struct OnlyLate : Component {
        void LateUpdate() override { gLog.push_back("late"); }
    };
    struct UpdatesLater : Plain {
        void Update() override { gLog.push_back("update"); }
    };
    auto& go = rt->scene().CreateObject("a");
    go.AddComponent<OnlyLate>();
    go.AddComponent<Plain>();
    go.AddComponent<UpdatesLater>();
    Derived& derived = go.AddComponent<Derived>();
    rt->Step();
    rt->Step();  // the first fixed step (logged once by the recorder)
    gLog.clear();
    rt->Step();
    EXPECT_EQ(gLog, (std::vector<std::string>{"update", "late"}));
    EXPECT_EQ(derived.updates, 3);
    EXPECT_EQ(derived.late, 3);
    EXPECT_EQ(derived.fixed, 2);  // 3/60 s: two fixed steps of 0.02 s
}

// Lookups of active objects (by name, by tag, by component) walk a list of the active objects the
// scene keeps between changes: each answer must follow activation, destruction, new objects and
// renaming at once, and keep creation order.
TEST_F(Lifecycle, ActiveLookupsFollowActivationDestructionAndRenaming) {
    Scene& scene = rt->scene();
    auto& screen = scene.CreateObject("Screen");
    auto& first = scene.CreateObject("btn", &screen.transform());
    auto& second = scene.CreateObject("btn");
    first.tag = second.tag = "Button";
    Recorder& onFirst = first.AddComponent<Recorder>("first");
    Recorder& onSecond = second.AddComponent<Recorder>("second");
    EXPECT_EQ(scene.Find("btn"), &first);  // the first made
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), &onFirst);
    screen.SetActive(false);
    EXPECT_EQ(scene.Find("btn"), &second);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), &onSecond);
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(true), &onFirst);
    EXPECT_EQ(scene.FindWithTag("Button"), (std::vector<GameObject*>{&second}));
    screen.SetActive(true);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&onFirst, &onSecond}));
    // Renamed: found by the new name at once, under the old one the other object is.
    first.name = "btn_old";
    EXPECT_EQ(scene.Find("btn"), &second);
    EXPECT_EQ(scene.Find("btn_old"), &first);
    // Asked to be destroyed: out of the lookups at once, before the frame ends.
    Destroy(&second);
    EXPECT_EQ(scene.Find("btn"), nullptr);
    EXPECT_EQ(scene.FindObjectsOfType<Recorder>(), (std::vector<Recorder*>{&onFirst}));
    rt->Step();
    // A new object under an active parent is found; under an inactive one, not.
    auto& third = scene.CreateObject("btn", &screen.transform());
    EXPECT_EQ(scene.Find("btn"), &third);
    screen.SetActive(false);
    auto& hidden = scene.CreateObject("hidden", &screen.transform());
    EXPECT_EQ(scene.Find("hidden"), nullptr);
    EXPECT_EQ(scene.FindIncludingInactive("hidden"), &hidden);
}
