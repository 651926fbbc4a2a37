// Physics queries, falling bodies and trigger contacts.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Singleton.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Set-up

PhysicsSystem::~PhysicsSystem() {
    // mRuntime stays null until Install succeeds, so an instance that was never installed has
    // nothing to undo. Otherwise the runtime must drop its pointer before this object goes away.
    if (mRuntime) mRuntime->RemoveSystem(this);
}

// Installs itself on first use when a runtime is current, so callers of the Physics functions need
// no explicit Install. With no current runtime it still returns an instance, one that no runtime
// steps; the next call tries again.
PhysicsSystem& PhysicsSystem::Instance() {
    PhysicsSystem& s = Single<PhysicsSystem>::Get();
    if (!s.mRuntime && Runtime::Current()) Install(*Runtime::Current());
    return s;
}

// Asks without going through Get or Install, so the question itself does not attach the system to
// a runtime.
bool PhysicsSystem::Exists() { return Single<PhysicsSystem>::Exists(); }

// A second call with the same runtime changes nothing, so the system is not added twice. With a
// different runtime it leaves the old one first. Colliders, bodies and contacts already registered
// are kept across the move.
PhysicsSystem& PhysicsSystem::Install(Runtime& runtime) {
    PhysicsSystem& sys = Single<PhysicsSystem>::Get();
    if (sys.mRuntime == &runtime) return sys;
    if (sys.mRuntime) sys.mRuntime->RemoveSystem(&sys);
    runtime.AddSystem(&sys, kOrder);
    sys.mRuntime = &runtime;
    return sys;
}

// Each layer has a 32-bit row in mIgnoreLayers, and the pair is written in both rows so that the
// lookup gives one answer whichever layer comes first. For layers 1 and 4, row 1 gets bit 4 (value
// 16) and row 4 gets bit 1 (value 2). Only contact finding reads this table; ray, sphere and
// overlap queries go by their own mask. A pair already touching when it becomes ignored gets its
// exit at the next UpdateContacts.
void PhysicsSystem::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) {
        Log::Write("Physics: IgnoreLayerCollision: layers run from 0 to 31");
        return;
    }
    auto set = [&](int a, int b) {
        if (ignore) mIgnoreLayers[a] |= (1u << b);
        else mIgnoreLayers[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
}

// A layer outside 0..31 has no row, so it reports false and such colliders are never filtered out
// of contacts by layer.
bool PhysicsSystem::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= 32 || layer2 < 0 || layer2 >= 32) return false;
    return (mIgnoreLayers[layer1] >> layer2) & 1u;
}

// The id is given once, on first registration, and RemoveCollider does not reset it, so a collider
// that is switched off and on keeps its id. Counting starts above 0 because 0 means "no id yet".
// Contact keys are built from these ids, so they must stay unique. Adding a collider twice leaves
// one entry.
void PhysicsSystem::AddCollider(Collider& c) {
    if (c.mPhysicsId == 0) c.mPhysicsId = ++mNextColliderId;
    if (std::find(mColliders.begin(), mColliders.end(), &c) == mColliders.end()) mColliders.push_back(&c);
}

// Adding a body twice leaves one entry; a duplicate would be integrated twice per step.
void PhysicsSystem::AddBody(Rigidbody& b) {
    if (std::find(mBodies.begin(), mBodies.end(), &b) == mBodies.end()) mBodies.push_back(&b);
}

// Removing a body that is not registered does nothing.
void PhysicsSystem::RemoveBody(Rigidbody& b) { mBodies.erase(std::remove(mBodies.begin(), mBodies.end(), &b), mBodies.end()); }

// ---------------------------------------------------------------------------------------------
// Queries

bool PhysicsSystem::Eligible(const Collider& c, int layerMask, QueryTriggerInteraction triggers) const {
    // The list may hold colliders that are inactive or disabled, so each query checks the state
    // itself.
    if (!c.isActiveAndEnabled()) return false;
    int layer = c.gameObject().layer;
    if (layer < 0 || layer >= 32) {
        // A layer outside 0..31 has no bit in the mask, so such an object is found only by the
        // mask that takes everything, ~0.
        if (layerMask != ~0) return false;
    } else if (((static_cast<uint32_t>(layerMask) >> layer) & 1u) == 0) {
        return false;
    }
    if (c.isTrigger) {
        // UseGlobal defers to the queriesHitTriggers switch at the time of the query; Collide
        // overrides it. Any other value leaves triggers out.
        bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
        if (!hitTriggers) return false;
    }
    return true;
}

namespace {
// Fills in the fields that describe the owner rather than the geometry. The transform is that of
// the rigid body when there is one, so a hit on a child collider of a compound body reports the
// body's transform, while `collider` still names the part that was hit.
void Complete(RaycastHit& h, Collider& c) {
    h.collider = &c;
    h.rigidbody = c.attachedRigidbody();
    h.transform = h.rigidbody ? &h.rigidbody->transform() : &c.transform();
}
// A ball of radius r touches a box only if its centre is inside the box grown by r, so a sphere
// cast can test its centre ray against the grown box. At the corners this lets a few misses
// through, which the exact shape test then rejects.
geom::Aabb Grow(geom::Aabb b, float r) { return {b.lo - glm::vec3(r), b.hi + glm::vec3(r)}; }
}  // namespace

// Finds the nearest hit by trying every eligible collider, with `best` as the shrinking length
// limit: each hit shortens the ray for the colliders after it.
bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, int layerMask,
                            QueryTriggerInteraction triggers, RaycastHit* hit) const {
    float len = glm::length(direction);
    // Written as negated comparisons so that NaN is refused too, along with a zero direction and a
    // zero or negative distance.
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    // With a unit direction the distances along the ray are world distances, so a caller may pass
    // a direction of any length without scaling maxDistance.
    glm::vec3 d = direction / len;
    float best = maxDistance;
    Collider* bestCollider = nullptr;
    RaycastHit bestHit, h;
    for (Collider* c : mColliders) {
        if (!Eligible(*c, layerMask, triggers)) continue;
        float enter;
        // The cheap bounds test comes first, and against `best` rather than maxDistance, so
        // colliders wholly behind the nearest hit so far skip the exact test.
        if (!geom::RayAabb(origin, d, c->WorldBounds(), best, enter)) continue;
        // Starts each collider from a blank hit, so nothing an earlier one wrote carries over.
        h = RaycastHit{};
        // The first hit is taken even at exactly maxDistance; after that only a strictly nearer
        // one wins, so on a tie the collider registered earlier is kept.
        if (c->RaycastShape(origin, d, best, h) && (!bestCollider || h.distance < best)) {
            best = h.distance;
            bestHit = h;
            bestCollider = c;
        }
    }
    if (!bestCollider) return false;
    // The caller's hit is written only on success and is left as it was on a miss. The owner
    // fields are looked up once, for the winner only.
    if (hit) {
        *hit = bestHit;
        Complete(*hit, *bestCollider);
    }
    return true;
}

// Gives at most one hit per collider, nearest first. Unlike Raycast, the limit stays at
// maxDistance throughout, since a near hit must not hide a farther one.
std::vector<RaycastHit> PhysicsSystem::RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                                  float maxDistance, int layerMask,
                                                  QueryTriggerInteraction triggers) const {
    std::vector<RaycastHit> out;
    float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return out;
    glm::vec3 d = direction / len;
    for (Collider* c : mColliders) {
        if (!Eligible(*c, layerMask, triggers)) continue;
        float enter;
        if (!geom::RayAabb(origin, d, c->WorldBounds(), maxDistance, enter)) continue;
        RaycastHit h;
        if (c->RaycastShape(origin, d, maxDistance, h)) {
            Complete(h, *c);
            out.push_back(h);
        }
    }
    // The stable sort keeps colliders at equal distance in registration order, so the result does
    // not vary between identical calls.
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

// The same search as Raycast, with the bounds grown by the radius and the sweep test of each shape
// in place of the ray test.
bool PhysicsSystem::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                               int layerMask, QueryTriggerInteraction triggers, RaycastHit* hit) const {
    // A ball with no size is a ray, so the ray tests answer for it.
    if (radius <= 0.0f) return Raycast(origin, direction, maxDistance, layerMask, triggers, hit);
    float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return false;
    glm::vec3 d = direction / len;
    float best = maxDistance;
    Collider* bestCollider = nullptr;
    RaycastHit bestHit, h;
    for (Collider* c : mColliders) {
        if (!Eligible(*c, layerMask, triggers)) continue;
        float enter;
        if (!geom::RayAabb(origin, d, Grow(c->WorldBounds(), radius), best, enter)) continue;
        h = RaycastHit{};
        if (c->SphereCastShape(origin, d, radius, best, h) && (!bestCollider || h.distance < best)) {
            best = h.distance;
            bestHit = h;
            bestCollider = c;
        }
    }
    if (!bestCollider) return false;
    if (hit) {
        *hit = bestHit;
        Complete(*hit, *bestCollider);
    }
    return true;
}

// Combines RaycastAll's fixed limit and stable ordering with SphereCast's grown bounds; a radius
// of zero or less becomes RaycastAll.
std::vector<RaycastHit> PhysicsSystem::SphereCastAll(const glm::vec3& origin, float radius,
                                                     const glm::vec3& direction, float maxDistance, int layerMask,
                                                     QueryTriggerInteraction triggers) const {
    if (radius <= 0.0f) return RaycastAll(origin, direction, maxDistance, layerMask, triggers);
    std::vector<RaycastHit> out;
    float len = glm::length(direction);
    if (!(len > 0.0f) || !(maxDistance > 0.0f)) return out;
    glm::vec3 d = direction / len;
    for (Collider* c : mColliders) {
        if (!Eligible(*c, layerMask, triggers)) continue;
        float enter;
        if (!geom::RayAabb(origin, d, Grow(c->WorldBounds(), radius), maxDistance, enter)) continue;
        RaycastHit h;
        if (c->SphereCastShape(origin, d, radius, maxDistance, h)) {
            Complete(h, *c);
            out.push_back(h);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

// Results come in registration order, not by distance. A negative radius counts as 0, which leaves
// a test of the single point `position`.
std::vector<Collider*> PhysicsSystem::OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                                    QueryTriggerInteraction triggers) const {
    std::vector<Collider*> out;
    geom::Sphere s{position, std::max(0.0f, radius)};
    geom::Aabb box = geom::BoundsOf(s);
    for (Collider* c : mColliders) {
        if (!Eligible(*c, layerMask, triggers)) continue;
        if (!box.Overlaps(c->WorldBounds())) continue;
        if (c->OverlapsSphere(s)) out.push_back(c);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Fixed step: bodies, then contacts

void PhysicsSystem::OnFixedStep() { Step(Time::FixedDeltaTime()); }

// Bodies move first, so the contacts found afterwards belong to the new positions.
void PhysicsSystem::Step(float dt) {
    // Works on a copy made of handles, so a body removed or destroyed while another is being
    // integrated neither disturbs the loop nor is touched through a stale pointer.
    std::vector<Handle<Rigidbody>> bodies(mBodies.begin(), mBodies.end());
    for (auto& h : bodies)
        if (Rigidbody* b = h.Get(); b && b->isActiveAndEnabled()) b->Integrate(dt, gravity);
    UpdateContacts();
}

// Puts the smaller id first, so a pair has one key whichever way round it is given: ids 7 and 3
// make {3, 7} in both orders.
PhysicsSystem::Key PhysicsSystem::KeyOf(const Collider& a, const Collider& b) {
    return a.physicsId() < b.physicsId() ? Key{a.physicsId(), b.physicsId()} : Key{b.physicsId(), a.physicsId()};
}

// A pair found touching but whose enter has not yet been sent does not count as in contact.
bool PhysicsSystem::InContact(const Collider& a, const Collider& b) const {
    auto it = mContacts.find(KeyOf(a, b));
    return it != mContacts.end() && it->second.entered;
}

// Reduces every pairing to one of the geom tests, which exist in one argument order only. Two
// meshes never count as touching. A mesh as the first shape is handled by swapping the arguments,
// which recurses just once because the other shape is then not a mesh.
bool PhysicsSystem::ShapesOverlap(const Collider& a, const Collider& b) {
    WorldShape sa = a.Shape(), sb = b.Shape();
    using K = WorldShape::Kind;
    if (sa.kind == K::Mesh && sb.kind == K::Mesh) return false;
    if (sa.kind == K::Mesh) return ShapesOverlap(b, a);
    if (sb.kind == K::Mesh) {
        const auto& mesh = static_cast<const MeshCollider&>(b);
        bool hit = false;
        // Only triangles near the other collider's bounds are tried, and the callback returns
        // false once one touches, since a single touching triangle settles the answer.
        mesh.ForTrianglesNear(a.WorldBounds(), [&](const glm::vec3& p, const glm::vec3& q, const glm::vec3& r) {
            switch (sa.kind) {
                case K::Sphere: hit = geom::TriangleOverlaps(p, q, r, sa.sphere); break;
                case K::Capsule: hit = geom::TriangleOverlaps(p, q, r, sa.capsule); break;
                case K::Box: hit = geom::TriangleOverlaps(p, q, r, sa.box); break;
                case K::Mesh: break;
            }
            return !hit;
        });
        return hit;
    }
    switch (sa.kind) {
        case K::Sphere:
            if (sb.kind == K::Sphere) return geom::Overlap(sa.sphere, sb.sphere);
            if (sb.kind == K::Capsule) return geom::Overlap(sa.sphere, sb.capsule);
            return geom::Overlap(sa.sphere, sb.box);
        case K::Capsule:
            if (sb.kind == K::Sphere) return geom::Overlap(sb.sphere, sa.capsule);
            if (sb.kind == K::Capsule) return geom::Overlap(sa.capsule, sb.capsule);
            return geom::Overlap(sa.capsule, sb.box);
        case K::Box:
            if (sb.kind == K::Sphere) return geom::Overlap(sb.sphere, sa.box);
            if (sb.kind == K::Capsule) return geom::Overlap(sb.capsule, sa.box);
            return geom::Overlap(sa.box, sb.box);
        case K::Mesh: break;
    }
    return false;
}

// Sends one trigger event to one side of a pair; callers make a second call with the roles swapped
// for the other side. With selfGoingAway, each target object is judged separately, so when a child
// collider is switched off, the rigid body's object still hears the exit if it remains active
// itself.
void PhysicsSystem::Dispatch(Collider& self, Collider& other, bool enter, bool selfGoingAway) {
    // Every component of the collider's object, and of its rigid body's object when that is
    // another one. A side that is going away (deactivated or destroyed) hears nothing.
    GameObject* targets[2] = {&self.gameObject(), nullptr};
    // The body's object is added only when it differs from the collider's own, so no component
    // hears the same event twice.
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != targets[0]) targets[1] = &rb->gameObject();
    Handle<Collider> otherAlive(&other);
    for (GameObject* g : targets) {
        if (!g) continue;
        if (selfGoingAway && (!g->activeInHierarchy() || g->destroyRequested())) continue;
        // Handlers may destroy components or the other collider. The list is therefore copied into
        // handles, and both sides are checked again before each call.
        std::vector<Handle<Component>> comps;
        for (Component* c : g->GetComponents<Component>()) comps.emplace_back(c);
        for (auto& h : comps) {
            Component* c = h.Get();
            if (!c || !otherAlive) continue;
            c->gameObject().scene().NoteCodeRan();
            if (enter) c->OnTriggerEnter(other);
            else c->OnTriggerExit(other);
        }
    }
}

// Finds all touching pairs afresh, compares them with mContacts from the last step, and sends
// exits and then enters. No handler runs until the comparison is finished, so the raw pointers in
// `entries` are not used after game code has had a chance to destroy anything.
void PhysicsSystem::UpdateContacts() {
    struct Entry {
        Collider* c;
        geom::Aabb box;
        Rigidbody* rb;
    };
    std::vector<Entry> entries;
    entries.reserve(mColliders.size());
    for (Collider* c : mColliders)
        if (c->isActiveAndEnabled()) entries.push_back({c, c->WorldBounds(), c->attachedRigidbody()});
    // Sorting by the low x edge lets the inner loop stop early. If a box spans x 0 to 2 and the
    // next ones start at 1, 3 and 4, the loop tests the first and stops at 3, as everything later
    // starts farther still.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.box.lo.x < b.box.lo.x; });

    std::set<Key> current;
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& a = entries[i];
        for (size_t j = i + 1; j < entries.size() && entries[j].box.lo.x <= a.box.hi.x; ++j) {
            const Entry& b = entries[j];
            // A contact needs at least one trigger and at least one rigid body, so two solid
            // colliders, or two without bodies, produce no events. These cheap rejections run
            // before the exact shape test.
            if (!a.c->isTrigger && !b.c->isTrigger) continue;
            if (!a.rb && !b.rb) continue;
            if (a.rb && a.rb == b.rb) continue;  // parts of one body do not touch each other
            if (GetIgnoreLayerCollision(a.c->gameObject().layer, b.c->gameObject().layer)) continue;
            if (!a.box.Overlaps(b.box)) continue;
            if (!ShapesOverlap(*a.c, *b.c)) continue;
            current.insert(KeyOf(*a.c, *b.c));
        }
    }

    // Record the new state first, so that handlers that switch colliders off see it.
    std::vector<Contact> exits, enters;
    for (auto it = mContacts.begin(); it != mContacts.end();) {
        if (!current.count(it->first)) {
            // A pair whose enter was never sent is dropped silently, so handlers do not get an
            // exit without an enter.
            if (it->second.entered) exits.push_back(it->second);
            it = mContacts.erase(it);
        } else {
            ++it;
        }
    }
    std::vector<Key> newKeys;
    std::map<uint64_t, Collider*> byId;
    // Every key in `current` was made from these entries, so the lookups below always find their
    // collider.
    for (const Entry& e : entries) byId[e.c->physicsId()] = e.c;
    for (const Key& k : current) {
        if (mContacts.count(k)) continue;
        // The contact is stored with `entered` false until its enter is about to go out. If an
        // earlier handler removes one of the colliders first, RemoveCollider erases the contact
        // without sending an exit.
        mContacts[k] = Contact{byId[k.first], byId[k.second], false};
        newKeys.push_back(k);
    }

    for (auto& c : exits) {
        Collider* a = c.a.Get();
        Collider* b = c.b.Get();
        if (!a || !b) continue;
        Dispatch(*a, *b, false, false);
        // The first side's handlers may have destroyed either collider, so both handles are read
        // again before the second side is told.
        if ((a = c.a.Get()) && (b = c.b.Get())) Dispatch(*b, *a, false, false);
    }
    for (const Key& k : newKeys) {
        // Looked up by key on every round, because handlers run in between and can erase contacts,
        // which would leave a stored iterator dangling.
        auto it = mContacts.find(k);
        if (it == mContacts.end() || it->second.entered) continue;  // ended by a handler meanwhile
        Collider* a = it->second.a.Get();
        Collider* b = it->second.b.Get();
        // A collider switched off by an earlier handler in this same pass gets no enter, and the
        // contact is forgotten so that no exit follows.
        if (!a || !b || !a->isActiveAndEnabled() || !b->isActiveAndEnabled()) {
            mContacts.erase(it);
            continue;
        }
        // Set before the handlers run: if one of them removes a collider, RemoveCollider sees a
        // contact that was entered and sends the exit.
        it->second.entered = true;
        Handle<Collider> ha(a), hb(b);
        Dispatch(*a, *b, true, false);
        // Checks the map by key instead of using `it`, which the first side's handlers may have
        // invalidated. The other side is told only if the contact still stands.
        if (ha && hb && mContacts.count(k)) Dispatch(*b, *a, true, false);
    }
}

// Sends the exits at once instead of at the next step. The contacts are taken out of the map
// before any handler runs, so a handler that removes another collider, or asks InContact, no
// longer finds them and no exit is sent twice.
void PhysicsSystem::RemoveCollider(Collider& c) {
    mColliders.erase(std::remove(mColliders.begin(), mColliders.end(), &c), mColliders.end());
    // Its contacts end now, while both colliders still exist.
    std::vector<Contact> ended;
    for (auto it = mContacts.begin(); it != mContacts.end();) {
        if (it->second.a == &c || it->second.b == &c) {
            if (it->second.entered) ended.push_back(it->second);
            it = mContacts.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& contact : ended) {
        Collider* other = contact.a == &c ? contact.b.Get() : contact.a.Get();
        if (!other) continue;
        // The other side hears first, and its handlers might destroy `c`, so a handle decides
        // whether `c` may still be told. It is told as the side going away, which silences its
        // objects that are no longer active.
        Handle<Collider> self(&c);
        Dispatch(*other, c, false, false);
        if (self) Dispatch(c, *other, false, true);
    }
}

// ---------------------------------------------------------------------------------------------
// Physics namespace

namespace Physics {
// These functions forward to the one PhysicsSystem, installing it on the current runtime if
// needed. The Raycast overloads differ only in how the ray is given and where the hit stands among
// the arguments.
bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers, &hit);
}
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers, &hit);
}
bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
             QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().Raycast(origin, direction, maxDistance, layerMask, triggers, &hit);
}
// Passes no hit, so the search still finds the nearest collider but skips filling in its details.
bool Raycast(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().Raycast(ray.origin, ray.direction, maxDistance, layerMask, triggers, nullptr);
}
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().RaycastAll(ray.origin, ray.direction, maxDistance, layerMask, triggers);
}
bool SphereCast(const Ray& ray, float radius, RaycastHit& hit, float maxDistance, int layerMask,
                QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().SphereCast(ray.origin, radius, ray.direction, maxDistance, layerMask, triggers,
                                                &hit);
}
bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                int layerMask, QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().SphereCast(origin, radius, direction, maxDistance, layerMask, triggers, &hit);
}
std::vector<RaycastHit> SphereCastAll(const Ray& ray, float radius, float maxDistance, int layerMask,
                                      QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().SphereCastAll(ray.origin, radius, ray.direction, maxDistance, layerMask, triggers);
}
std::vector<Collider*> OverlapSphere(const glm::vec3& position, float radius, int layerMask,
                                     QueryTriggerInteraction triggers) {
    return PhysicsSystem::Instance().OverlapSphere(position, radius, layerMask, triggers);
}
// Gathers every overlapping collider and then asks whether there were any, so it costs as much as
// OverlapSphere.
bool CheckSphere(const glm::vec3& position, float radius, int layerMask, QueryTriggerInteraction triggers) {
    return !PhysicsSystem::Instance().OverlapSphere(position, radius, layerMask, triggers).empty();
}
glm::vec3 Gravity() { return PhysicsSystem::Instance().gravity; }
// Step hands the current value to each body, so a change takes effect from the next step.
void SetGravity(const glm::vec3& g) { PhysicsSystem::Instance().gravity = g; }
bool QueriesHitTriggers() { return PhysicsSystem::Instance().queriesHitTriggers; }
void SetQueriesHitTriggers(bool hit) { PhysicsSystem::Instance().queriesHitTriggers = hit; }
bool QueriesHitBackfaces() { return PhysicsSystem::Instance().queriesHitBackfaces; }
void SetQueriesHitBackfaces(bool hit) { PhysicsSystem::Instance().queriesHitBackfaces = hit; }
void IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsSystem::Instance().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsSystem::Instance().GetIgnoreLayerCollision(layer1, layer2);
}
}  // namespace Physics

}  // namespace engine
