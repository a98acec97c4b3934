// Contacts of the physics world: Bullet's manifolds gathered into touching
// pairs, and the enter, stay and exit events delivered to the game objects.

#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sr {

namespace {

/// Contacts farther apart than this do not count as touching (m).
constexpr float kContactOffset = 0.01f;

// Gives the same key whichever way round the ids come: (7, 3) and (3, 7) both yield 3 in the upper
// half and 7 in the lower. Ids must not be negative, because sign extension would fill the upper
// half with ones.
std::uint64_t PairKey(int idA, int idB) {
    const auto low = static_cast<std::uint64_t>(std::min(idA, idB));
    const auto high = static_cast<std::uint64_t>(std::max(idA, idB));
    return (low << 32) | high;
}

}  // namespace

// --- contacts and callbacks ----------------------------------------------------

Collider* PhysicsWorldImpl::ColliderOfPart(const PhysicsObject& object, int part, int index) const {
    // Only a Body can hold several colliders; other kinds have one, so part and index are ignored
    // for them.
    if (object.kind != PhysicsObject::Kind::Body) return object.collider;
    if (object.members.empty()) return nullptr;
    if (part >= 0) {
        // A triangle: the mesh child's own index was overwritten by the triangle's.
        for (Collider* member : object.members) {
            if (member->IsConcave()) return member;
        }
    }
    // The index is used directly as a position in members, so that list has to keep the order of
    // the shape's children. An index outside it, such as -1, falls back to the first member.
    if (index < 0 || index >= static_cast<int>(object.members.size())) return object.members.front();
    return object.members[static_cast<std::size_t>(index)];
}

// Part -1 skips the triangle branch and index 0 picks the first member. The result is null for a
// Body without members.
Collider* PhysicsWorldImpl::PrimaryCollider(const PhysicsObject& object) const {
    return ColliderOfPart(object, -1, 0);
}

Rigidbody* PhysicsWorldImpl::RigidbodyOf(const PhysicsObject& object) const { return object.body; }

Vector3 PhysicsWorldImpl::VelocityOf(const PhysicsObject& object) const {
    return object.kind == PhysicsObject::Kind::Body ? object.stepStartVelocity : Vector3(0.0f);
}

// Works in two passes: the first keeps the touching manifolds and sorts them by pair key, the
// second folds each run of equal keys into one Pair. The pairs therefore come out in ascending key
// order, which the merge in DeliverEvents depends on.
void PhysicsWorldImpl::CollectContacts() {
    manifoldRefs.clear();
    const int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        // One point within the offset is enough. A gap of 0.005 counts, 0.02 does not, and
        // penetration always counts because its distance is negative.
        bool touching = false;
        for (int p = 0; p < points && !touching; ++p)
            touching = manifold->getContactPoint(p).getDistance() <= kContactOffset;
        if (!touching) continue;
        const PhysicsObject* a = ObjectOf(manifold->getBody0());
        const PhysicsObject* b = ObjectOf(manifold->getBody1());
        if (a == nullptr || b == nullptr || a->removed || b->removed) continue;
        manifoldRefs.push_back({PairKey(a->id, b->id), i});
    }
    // Two objects can share several manifolds, and sorting puts these side by side. The manifold
    // index breaks ties, so the order within a pair is fully determined.
    std::sort(manifoldRefs.begin(), manifoldRefs.end(), [](const ManifoldRef& x, const ManifoldRef& y) {
        return x.key != y.key ? x.key < y.key : x.manifold < y.manifold;
    });

    pairs.clear();
    contacts.clear();
    // The header has no increment, since the inner loop moves i past the whole run of equal keys.
    for (std::size_t i = 0; i < manifoldRefs.size();) {
        const std::uint64_t key = manifoldRefs[i].key;
        const btPersistentManifold* first = dispatcher.getManifoldByIndexInternal(manifoldRefs[i].manifold);
        PhysicsObject* o0 = ObjectOf(first->getBody0());
        PhysicsObject* o1 = ObjectOf(first->getBody1());
        Pair pair;
        pair.key = key;
        // The lower id is always a, whatever order Bullet stored the bodies in, so a pair keeps
        // its sides from step to step.
        pair.a = o0->id < o1->id ? o0 : o1;
        pair.b = o0->id < o1->id ? o1 : o0;
        pair.trigger = IsTriggerKind(*pair.a) || IsTriggerKind(*pair.b);
        // An index is kept rather than a pointer because contacts may reallocate while it is still
        // growing.
        pair.firstContact = static_cast<int>(contacts.size());
        for (; i < manifoldRefs.size() && manifoldRefs[i].key == key; ++i) {
            const btPersistentManifold* manifold =
                dispatcher.getManifoldByIndexInternal(manifoldRefs[i].manifold);
            // The body order is checked for each manifold, as two manifolds of one pair may list
            // the bodies differently. The sign then makes normals and impulses refer to a: if a is
            // body 1, a normal of (0, 1, 0) is stored as (0, -1, 0).
            const bool aIsBody0 = ObjectOf(manifold->getBody0()) == pair.a;
            const float side = aIsBody0 ? 1.0f : -1.0f;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold->getContactPoint(p);
                // A touching manifold can still hold points that are too far apart. The first pass
                // used the same limit, so at least one point is left for every pair.
                if (point.getDistance() > kContactOffset) continue;
                ContactPoint contact;
                contact.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                // Bullet's normal points from body 1 towards body 0.
                contact.normal = FromBt(point.m_normalWorldOnB) * side;
                contact.separation = point.getDistance();
                contact.impulse = point.getAppliedImpulse();
                contact.thisCollider = aIsBody0 ? ColliderOfPart(*pair.a, point.m_partId0, point.m_index0)
                                                : ColliderOfPart(*pair.a, point.m_partId1, point.m_index1);
                contact.otherCollider = aIsBody0 ? ColliderOfPart(*pair.b, point.m_partId1, point.m_index1)
                                                 : ColliderOfPart(*pair.b, point.m_partId0, point.m_index0);
                // The pair's total includes friction along both lateral directions, while
                // contact.impulse holds the normal part alone.
                const btVector3 impulse = point.m_normalWorldOnB * point.getAppliedImpulse() +
                                          point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                          point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
                pair.impulseOnA += FromBt(impulse) * side;
                // The first recorded point decides which colliders stand for the pair; exit events
                // rely on them once the points are gone.
                if (pair.contactCount == 0) {
                    pair.colliderA = contact.thisCollider;
                    pair.colliderB = contact.otherCollider;
                }
                contacts.push_back(contact);
                ++pair.contactCount;
            }
        }
        pairs.push_back(pair);
    }
}

// Phase 0 is enter, 1 is stay and 2 is exit. Collision events need a non-null collision, whereas
// trigger events use otherCollider and do nothing for phase 1.
void PhysicsWorldImpl::Deliver(GameObject* target, Collider* specific, bool trigger, int phase,
                               const Collision* collision, Collider* otherCollider) {
    auto deliverTo = [&](GameObject* object) {
        if (object == nullptr || object->isDestroyed()) return;
        const auto& components = object->components();
        // Indexing and rereading size() each round copes with a list that grows during a callback,
        // where an iterator could become invalid.
        for (std::size_t i = 0; i < components.size(); ++i) {
            Component* c = components[i].get();
            if (c->isDestroyed() || !c->enabled()) continue;
            if (trigger) {
                if (otherCollider == nullptr) continue;
                if (phase == 0) c->OnTriggerEnter(*otherCollider);
                if (phase == 2) c->OnTriggerExit(*otherCollider);
            } else if (phase == 0) {
                c->OnCollisionEnter(*collision);
            } else if (phase == 1) {
                c->OnCollisionStay(*collision);
            } else {
                c->OnCollisionExit(*collision);
            }
        }
    };
    deliverTo(target);
    // A collider may sit on a different game object than the target, and then both are told. The
    // comparison keeps one object from hearing the same event twice.
    if (specific != nullptr && &specific->gameObject() != target) deliverTo(&specific->gameObject());
}

// Last step's keys {A, B} against {B, C} now give an exit for A, a stay for B and an enter for C.
// CollectContacts must have filled pairs first.
void PhysicsWorldImpl::DeliverEvents() {
    // Merge the pairs touching last step with those touching now (both sorted by key).
    delivering = true;
    auto gone = [](const Pair& pair) {
        return pair.a == nullptr || pair.b == nullptr || pair.a->removed || pair.b->removed;
    };
    auto deliverPair = [&](const Pair& pair, int phase) {
        if (gone(pair)) return;
        PhysicsObject& a = *pair.a;
        PhysicsObject& b = *pair.b;
        if (pair.trigger) {
            // The trigger learns which collider entered; the other side learns the trigger.
            Collider* colliderA = pair.colliderA != nullptr ? pair.colliderA : PrimaryCollider(a);
            Collider* colliderB = pair.colliderB != nullptr ? pair.colliderB : PrimaryCollider(b);
            if (phase == 1) return;
            Deliver(a.gameObject, colliderA, true, phase, nullptr, colliderB);
            // The first callback may have removed either object, so the pair is tested again
            // before the other side is told.
            if (!gone(pair)) Deliver(b.gameObject, colliderB, true, phase, nullptr, colliderA);
            return;
        }
        const bool exiting = phase == 2;
        Collision forA;
        forA.gameObject = b.gameObject;
        forA.collider = pair.colliderB != nullptr ? pair.colliderB : PrimaryCollider(b);
        forA.rigidbody = RigidbodyOf(b);
        // Velocity is that of the other object as seen from the receiver: with a moving at (2, 0,
        // 0) and b at rest, a receives (-2, 0, 0) and b receives (2, 0, 0).
        forA.relativeVelocity = VelocityOf(b) - VelocityOf(a);
        // An exiting pair comes from the previous step, and its firstContact no longer matches
        // contacts, which has been refilled since. Exits therefore carry no points and no impulse.
        if (!exiting) {
            forA.impulse = pair.impulseOnA;
            forA.contacts = std::span<const ContactPoint>(contacts.data() + pair.firstContact,
                                                          static_cast<std::size_t>(pair.contactCount));
        }
        Deliver(a.gameObject, pair.colliderA, false, phase, &forA, nullptr);
        if (gone(pair)) return;  // a callback removed one side (and told the other)

        Collision forB;
        forB.gameObject = a.gameObject;
        forB.collider = pair.colliderA != nullptr ? pair.colliderA : PrimaryCollider(a);
        forB.rigidbody = RigidbodyOf(a);
        forB.relativeVelocity = -forA.relativeVelocity;
        if (!exiting) {
            forB.impulse = -pair.impulseOnA;
            // This buffer is reused for every pair, so the span handed to b's callbacks holds good
            // only during the call.
            flipped.clear();
            for (int i = 0; i < pair.contactCount; ++i) {
                ContactPoint c = contacts[static_cast<std::size_t>(pair.firstContact + i)];
                c.normal = -c.normal;
                std::swap(c.thisCollider, c.otherCollider);
                flipped.push_back(c);
            }
            forB.contacts = std::span<const ContactPoint>(flipped.data(), flipped.size());
        }
        Deliver(b.gameObject, pair.colliderB, false, phase, &forB, nullptr);
    };

    std::size_t i = 0, j = 0;
    while (i < previousPairs.size() || j < pairs.size()) {
        // An exhausted list leaves the other to be taken. When both keys are equal neither flag is
        // set, and the last branch handles the pair as continuing.
        const bool takeOld =
            j >= pairs.size() || (i < previousPairs.size() && previousPairs[i].key < pairs[j].key);
        const bool takeNew =
            i >= previousPairs.size() || (j < pairs.size() && pairs[j].key < previousPairs[i].key);
        if (takeOld) {
            Pair& old = previousPairs[i++];
            if (old.a == nullptr) continue;
            // The entry is emptied before the callbacks run, so a removal inside one cannot make
            // DropPairsWith send the same exit again.
            Pair copy = old;
            old.a = old.b = nullptr;
            old.announced = false;
            deliverPair(copy, 2);
        } else if (takeNew) {
            Pair& now = pairs[j++];
            if (now.a == nullptr) continue;
            // Set before delivery, so that if a callback removes one object, DropPairsWith knows
            // the partner is owed an exit.
            now.announced = true;
            deliverPair(now, 0);
        } else {
            Pair& old = previousPairs[i++];
            Pair& now = pairs[j++];
            // Has to be read before the old entry is emptied below. Emptying it leaves the pair
            // live in one list only, so a removal sends one exit, not two.
            const bool wasTold = old.a != nullptr && old.announced;
            old.a = old.b = nullptr;
            old.announced = false;
            if (now.a == nullptr) continue;
            if (now.colliderA == nullptr) now.colliderA = old.colliderA;
            if (now.colliderB == nullptr) now.colliderB = old.colliderB;
            now.announced = true;
            // A pair dropped by a removal earlier in this step touches afresh.
            deliverPair(now, wasTold ? 1 : 0);
        }
    }
    delivering = false;
    // This step's pairs become the next step's old ones. Erasing the emptied entries keeps the
    // remaining keys sorted.
    previousPairs.swap(pairs);
    pairs.clear();
    std::erase_if(previousPairs, [](const Pair& p) { return p.a == nullptr; });
    graveyard.clear();
}

// Reads the object's game object, colliders and velocity, so these must still be valid when it is
// called.
void PhysicsWorldImpl::DropPairsWith(PhysicsObject* object) {
    // Whoever was told it touches the object leaving is told it no longer does.
    // During delivery the pairs of this step are still being told; those not yet
    // announced are simply dropped.
    for (auto* list : {&previousPairs, &pairs}) {
        for (Pair& pair : *list) {
            if (pair.a == nullptr || (pair.a != object && pair.b != object)) continue;
            const Pair copy = pair;
            // Entries are emptied rather than erased because DeliverEvents may be walking these
            // lists and holding references into them. The key stays, so the merge order is
            // unharmed.
            pair.a = pair.b = nullptr;
            pair.announced = false;
            if (!copy.announced) continue;
            PhysicsObject* partner = copy.a == object ? copy.b : copy.a;
            Collider* partnerCollider = copy.a == object ? copy.colliderB : copy.colliderA;
            Collider* leaving = copy.a == object ? copy.colliderA : copy.colliderB;
            if (leaving == nullptr) leaving = PrimaryCollider(*object);
            if (partner == nullptr || partner->removed) continue;
            if (copy.trigger) {
                Deliver(partner->gameObject, partnerCollider, true, 2, nullptr, leaving);
            } else {
                Collision exit;
                exit.gameObject = object->gameObject;
                exit.collider = leaving;
                exit.rigidbody = RigidbodyOf(*object);
                // Seen from the partner, which is the only side told here: the leaving object's
                // velocity minus its own.
                exit.relativeVelocity = VelocityOf(*object) - VelocityOf(*partner);
                Deliver(partner->gameObject, partnerCollider, false, 2, &exit, nullptr);
            }
        }
    }
}

}  // namespace sr
