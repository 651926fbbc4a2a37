// Trigger contacts (enter, exit, exit on disable / deactivate / destroy), falling bodies and
// pointer callbacks on colliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {
// Writes down every trigger and pointer call its object receives.
struct Recorder : Component {
    // Borrowed, not owned. The handlers use it without a check, so it must point to a log that
    // outlives the component.
    std::vector<std::string>* log = nullptr;
    explicit Recorder(std::vector<std::string>* l) : log(l) {}
    // One touch between two recorded objects gives two lines, one from each side. The tests
    // compare whole lists, so the order in which the sides are told counts too.
    void OnTriggerEnter(Collider& other) override { log->push_back(gameObject().name + " enter " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { log->push_back(gameObject().name + " exit " + other.gameObject().name); }
    void OnPointerDown() override { log->push_back(gameObject().name + " down"); }
    void OnPointerDrag() override { log->push_back(gameObject().name + " drag"); }
    void OnPointerUp() override { log->push_back(gameObject().name + " up"); }
};

// Fixture that steps the physics system by hand, without a Runtime. Objects from Machine and Piece
// write to one shared log, and a test reads it with Take, so each expectation covers only what
// happened since the last one.
class ContactTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // before the scene: the scene's end still reports exits
    Scene scene;

    // The sanding machine's head: a kinematic body with a trigger sphere.
    GameObject& Machine(glm::vec3 pos) {
        GameObject& g = scene.CreateObject("machine");
        g.transform().SetPosition(pos);
        // Kinematic, so gravity never moves it: between steps it is exactly where a test put it.
        // The body and the trigger flag are both here because a Piece has neither.
        g.AddComponent<Rigidbody>().isKinematic = true;
        auto& s = g.AddComponent<SphereCollider>();
        s.isTrigger = true;
        s.radius = 0.5f;
        g.AddComponent<Recorder>(&log);
        return g;
    }
    GameObject& Piece(const char* name, glm::vec3 pos) {
        GameObject& g = scene.CreateObject(name);
        g.transform().SetPosition(pos);
        // A unit cube reaches 0.5 from its centre along each axis. With neither a trigger nor a
        // body, two pieces that overlap raise nothing between them.
        g.AddComponent<BoxCollider>().size = glm::vec3(1.0f);
        g.AddComponent<Recorder>(&log);
        return g;
    }
    void Step(int n = 1) {
        // Each step is 0.02 s, so Step(50) simulates one second.
        for (int i = 0; i < n; ++i) PhysicsSystem::Instance().Step(0.02f);
    }
    // Hands over the entries and empties the same vector, so the recorders' pointers to it stay
    // valid.
    std::vector<std::string> Take() { return std::exchange(log, {}); }
};
}  // namespace

TEST_F(ContactTest, EnterOnceWhileTouchingAndExitWhenApart) {
    GameObject& m = Machine({0, 0, 0});
    Piece("dirt", {0.9f, 0, 0});  // box face at 0.4: inside the sphere's reach
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"machine enter dirt", "dirt enter machine"}));
    // The contact lasts through these steps without a new line: enter comes when a touch begins,
    // not on each step.
    Step(3);
    EXPECT_TRUE(log.empty());
    m.transform().SetPosition({-0.2f, 0, 0});  // face at 0.4, sphere reaches 0.3: apart
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"machine exit dirt", "dirt exit machine"}));
}

TEST_F(ContactTest, ContactsNeedATriggerAndARigidbody) {
    // a spans -0.5 to 0.5 in x and b spans 0 to 1, so they overlap throughout. Only the trigger
    // flag and the body decide whether there is a contact.
    GameObject& a = Piece("a", {0, 0, 0});
    GameObject& b = Piece("b", {0.5f, 0, 0});
    Step();
    EXPECT_TRUE(log.empty());  // two plain colliders, no body
    b.GetComponent<BoxCollider>()->isTrigger = true;
    Step();
    EXPECT_TRUE(log.empty());  // a trigger, still no body
    a.AddComponent<Rigidbody>().isKinematic = true;
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a enter b", "b enter a"}));
    // Clearing the flag ends the contact at the next step, although the boxes have not moved.
    b.GetComponent<BoxCollider>()->isTrigger = false;
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"a exit b", "b exit a"}));
}

TEST_F(ContactTest, ExitWhenAColliderIsDisabledDeactivatedOrDestroyed) {
    GameObject& m = Machine({0, 0, 0});
    GameObject& d1 = Piece("d1", {0.5f, 0, 0});
    GameObject& d2 = Piece("d2", {0, 0.5f, 0});
    GameObject& d3 = Piece("d3", {0, 0, 0.5f});
    Step();
    // Three pieces touch the machine and both sides write a line: 3 x 2 = 6. The pieces overlap
    // one another as well, but those pairs have no trigger and no body.
    EXPECT_EQ(Take().size(), 6u);

    d1.GetComponent<BoxCollider>()->SetEnabled(false);  // only the collider: its object still hears it
    // No step lies between the call and this check: the exit is raised while the collider is being
    // disabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"machine exit d1", "d1 exit machine"}));
    d2.SetActive(false);  // the object goes: only the machine hears it
    EXPECT_EQ(Take(), (std::vector<std::string>{"machine exit d2"}));
    scene.Destroy(d3);
    EXPECT_TRUE(log.empty());  // destruction happens at the end of the frame
    scene.RunEndOfFrame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"machine exit d3"}));
    // The exits above already removed the contacts, so this step must not report them a second
    // time.
    Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(PhysicsSystem::Instance().ContactCount(), 0u);

    d2.SetActive(true);  // back again: a new contact
    Step();
    EXPECT_EQ(Take(), (std::vector<std::string>{"machine enter d2", "d2 enter machine"}));
    // The same rule from the other side: the machine is now the inactive one, so its own recorder
    // stays silent. Only d2 can answer, since d1's collider is still disabled and d3 is gone.
    m.SetActive(false);
    EXPECT_EQ(Take(), (std::vector<std::string>{"d2 exit machine"}));
}

TEST_F(ContactTest, ChildCollidersReportToTheirBodysObjectAndHandlersMaySwitchThingsOff) {
    GameObject& tool = scene.CreateObject("tool");
    tool.AddComponent<Rigidbody>().isKinematic = true;
    tool.AddComponent<Recorder>(&log);
    // The head has the collider but no body; the body is on its parent. Both objects hear of a
    // contact, while the other side is told the name of the collider's object, "head".
    GameObject& head = scene.CreateObject("head", &tool.transform());
    auto& cap = head.AddComponent<CapsuleCollider>();
    cap.isTrigger = true;
    head.AddComponent<Recorder>(&log);
    // The nail's lower face is at 1.2 - 0.5 = 0.7. The capsule keeps its default size, so this
    // touch depends on that size reaching above 0.7.
    GameObject& nail = Piece("nail", {0, 1.2f, 0});

    // The nail switches itself off on the first touch.
    struct SwitchOff : Component {
        void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
    };
    nail.AddComponent<SwitchOff>();
    Step();
    // Enter and exit fall within one step, because the handler deactivates the nail while contacts
    // are being reported. The nail has no exit line, being inactive by then.
    EXPECT_EQ(Take(), (std::vector<std::string>{"head enter nail", "tool enter nail", "nail enter head",
                                                "head exit nail", "tool exit nail"}));
    Step();
    EXPECT_TRUE(log.empty());
}

TEST_F(ContactTest, PrimitiveAndMeshPairs) {
    GameObject& m = Machine({0, 0, 0});
    struct Place {
        const char* what;
        glm::vec3 pos;
        bool touches;
    };
    // A capsule along z, a box turned 45 degrees, and a mesh quad, each near the machine's sphere.
    GameObject& capObj = scene.CreateObject("cap");
    auto& cap = capObj.AddComponent<CapsuleCollider>();
    cap.direction = 2;
    // Lying along z, the capsule meets the sphere when the centres are closer in x than 0.25 + 0.5
    // = 0.75, hence the places 0.7 and 0.8.
    cap.radius = 0.25f;
    cap.height = 3.0f;
    GameObject& boxObj = scene.CreateObject("box");
    boxObj.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 0, 1)));
    boxObj.AddComponent<BoxCollider>();
    GameObject& quadObj = scene.CreateObject("quad");
    // At x = 1.3 the quad's near edge is at 0.3, and with z = 0.2 it is about 0.36 from the
    // sphere's centre, within 0.5. At x = 1.45 and z = 0.3 the distance is about 0.54, so it
    // misses.
    quadObj.AddComponent<MeshCollider>().SetTriangles({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}},
                                                       {0, 1, 2, 0, 2, 3});
    const Place places[] = {
        {"cap", {0.7f, 0, 0}, true},     {"cap", {0.8f, 0, 0}, false},
        {"box", {1.2f, 0, 0}, true},     {"box", {1.25f, 0, 0}, false},  // the corner reaches 0.707
        {"quad", {0, 0, 0.45f}, true},   {"quad", {0, 0, 0.55f}, false},
        {"quad", {1.3f, 0, 0.2f}, true}, {"quad", {1.45f, 0, 0.3f}, false},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(p.pos.x) + "," + std::to_string(p.pos.z));
        for (GameObject* g : {&capObj, &boxObj, &quadObj}) g->transform().SetPosition({100, 100, 100});
        // The object is looked up by name, so each name in the table must match one created above.
        scene.Find(p.what)->transform().SetPosition(p.pos);
        EXPECT_EQ(PhysicsSystem::ShapesOverlap(*m.GetComponent<Collider>(), *scene.Find(p.what)->GetComponent<Collider>()),
                  p.touches);
    }
    // Box against box, turned.
    GameObject& other = scene.CreateObject("other");
    other.AddComponent<BoxCollider>();
    other.transform().SetPosition({1.2f, 0.0f, 0});
    boxObj.transform().SetPosition({0, 0, 0});
    // The turned corner reaches 0.707 and the upright box 0.5, together 1.207. At 1.2 they overlap
    // by a hair; at 1.25 a gap of about 0.04 is left.
    EXPECT_TRUE(PhysicsSystem::ShapesOverlap(*boxObj.GetComponent<Collider>(), *other.GetComponent<Collider>()));
    other.transform().SetPosition({1.25f, 0.0f, 0});
    EXPECT_FALSE(PhysicsSystem::ShapesOverlap(*boxObj.GetComponent<Collider>(), *other.GetComponent<Collider>()));
}

TEST_F(ContactTest, BodiesFallUnderGravityAndKinematicOnesStay) {
    GameObject& piece = scene.CreateObject("piece");
    auto& rb = piece.AddComponent<Rigidbody>();
    rb.isKinematic = true;
    // Set while kinematic to show that it has no effect yet. The sums below start from 20, so
    // gravity must not have changed it during these ten steps either.
    rb.velocity = {1, 20, 0};
    Step(10);
    EXPECT_EQ(piece.transform().position(), glm::vec3(0.0f));  // kinematic: follows its transform only
    // FallOff: the piece jumps up and drops.
    rb.isKinematic = false;
    Step(50);
    const float dt = 0.02f, g = -9.81f;
    float n = 50.0f;
    // Semi-implicit Euler: v_k = v0 + g k dt, y_n = dt * sum v_k.
    EXPECT_NEAR(rb.velocity.y, 20.0f + g * n * dt, 1e-3f);
    // 20 - 0.003924 * 1275 is about 14.997. Moving by the old velocity before updating it would
    // give about 15.19, so the tolerance pins down the order of the two updates.
    EXPECT_NEAR(piece.transform().position().y, 20.0f * n * dt + g * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_NEAR(piece.transform().position().x, 1.0f, 1e-4f);
    rb.useGravity = false;
    float vy = rb.velocity.y, y = piece.transform().position().y;
    Step(10);
    // Without gravity the velocity stays as it was, and ten steps make 0.2 s.
    EXPECT_NEAR(piece.transform().position().y, y + vy * 0.2f, 1e-3f);
    Physics::SetGravity({0, 0, 0});
    rb.useGravity = true;
    rb.AddForce({0, 5, 0}, ForceMode::VelocityChange);
    // Checked without a step: a velocity change acts at the call.
    EXPECT_NEAR(rb.velocity.y, vy + 5.0f, 1e-4f);
}

TEST(PhysicsRuntime, FixedStepsMoveBodiesAndRaiseContacts) {
    std::vector<std::string> log;  // outlives the run: the run's end ends the contact too
    RunConfig cfg{.headless = true, .frameTime = 0.02, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    PhysicsSystem::Install(rt);
    GameObject& piece = CreateGameObject("piece");
    piece.transform().SetPosition({0, 5, 0});
    auto& rb = piece.AddComponent<Rigidbody>();
    rb.useGravity = true;
    piece.AddComponent<SphereCollider>().isTrigger = true;
    GameObject& floor = CreateGameObject("floor");
    floor.AddComponent<BoxCollider>().size = {10, 1, 10};
    floor.AddComponent<Recorder>(&log);
    // Stops at the first contact, so the height below is read in that frame. A fall of 4 units
    // takes about 0.9 s, some 45 frames, well within the limit of 100.
    for (int i = 0; i < 100 && log.empty(); ++i) rt.Step();
    ASSERT_EQ(log, (std::vector<std::string>{"floor enter piece"}));
    // It fell about 4 units (sphere bottom at the floor's top, 0.5): y near 1.
    EXPECT_NEAR(piece.transform().position().y, 1.0f, 0.1f);
}

TEST(PointerRaycasterTest, DownDragAndUpGoToThePressedCollider) {
    std::vector<std::string> log;
    RunConfig cfg{.headless = true, .frameTime = 0.02, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    PointerRaycaster& pr = PointerRaycaster::Instance();
    PointerRaycaster::Install(rt);
    GameObject& camObj = CreateGameObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.AddComponent<Camera>();
    GameObject& accessory = CreateGameObject("accessory");
    accessory.transform().SetPosition({0, 0, 5});
    accessory.AddComponent<BoxCollider>();
    accessory.AddComponent<Recorder>(&log);
    glm::vec2 centre(Screen::Width() / 2.0f, Screen::Height() / 2.0f);

    rt.QueuePointer({PointerEvent::Kind::Press, centre});
    // Each event gets a frame of its own, so press, drag and release are handled one after
    // another.
    rt.Step();
    rt.QueuePointer({PointerEvent::Kind::Move, centre + glm::vec2(200, 0)});  // dragged off the object
    rt.Step();
    rt.QueuePointer({PointerEvent::Kind::Release, centre + glm::vec2(200, 0)});
    rt.Step();
    // The object that took the press keeps receiving the calls, even with the pointer no longer
    // over it.
    EXPECT_EQ(log, (std::vector<std::string>{"accessory down", "accessory drag", "accessory up"}));
    log.clear();

    rt.QueuePointer({PointerEvent::Kind::Press, {5, 5}});  // misses
    rt.Step();
    rt.QueuePointer({PointerEvent::Kind::Release, {5, 5}});
    rt.Step();
    EXPECT_TRUE(log.empty());

    bool overUi = true;
    // Stands in for an interface under the pointer. The same press at the centre hit the accessory
    // before; now it must reach nothing and leave no object held.
    pr.pointerOverUi = [&] { return overUi; };
    rt.QueuePointer({PointerEvent::Kind::Press, centre});
    rt.Step();
    rt.QueuePointer({PointerEvent::Kind::Release, centre});
    rt.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(pr.PressedObject(), nullptr);
}

TEST(PointerRaycasterTest, APressOnTheInterfaceDoesNotReachTheObjectBehindIt) {
    std::vector<std::string> log;
    RunConfig cfg{.headless = true, .frameTime = 0.02, .render = false};
    Runtime rt(cfg, CreatePlatform(cfg));
    UiSystem::Install(rt);
    PointerRaycaster::Install(rt);
    GameObject& camObj = CreateGameObject("Main Camera");
    camObj.tag = "MainCamera";
    camObj.AddComponent<Camera>();
    GameObject& tool = CreateGameObject("tool");
    tool.transform().SetPosition({0, 0, 5});
    tool.AddComponent<SphereCollider>();
    tool.AddComponent<Recorder>(&log);
    // A panel over the lower half of the screen.
    GameObject& canvasObj = CreateGameObject("canvas");
    RectTransform::Of(canvasObj);
    canvasObj.AddComponent<Canvas>();
    RectTransform& panel = CreateUiObject("panel", &canvasObj.transform());
    panel.SetAnchors({0, 0}, {1, 0.5f});
    // With no extra size the panel fills its anchors exactly, so its upper edge runs through the
    // screen's centre.
    panel.sizeDelta = {0, 0};
    panel.gameObject().AddComponent<Image>().color = {1, 1, 1, 1};
    glm::vec2 centre(Screen::Width() / 2.0f, Screen::Height() / 2.0f);

    // Both presses are 20 pixels from the centre and both lie over the sphere, so only the panel
    // can make their results differ.
    rt.QueuePointer({PointerEvent::Kind::Press, centre + glm::vec2(0, -20)});  // on the panel
    rt.Step();
    rt.QueuePointer({PointerEvent::Kind::Release, centre + glm::vec2(0, -20)});
    rt.Step();
    EXPECT_TRUE(log.empty());
    rt.QueuePointer({PointerEvent::Kind::Press, centre + glm::vec2(0, 20)});  // above it, still on the sphere
    rt.Step();
    rt.QueuePointer({PointerEvent::Kind::Release, centre + glm::vec2(0, 20)});
    rt.Step();
    // No drag line, since the pointer did not move between press and release.
    EXPECT_EQ(log, (std::vector<std::string>{"tool down", "tool up"}));
}
