/*
 * Finds the pairs of overlapping bounding boxes for each physics step, on top of Bullet's
 * broadphase with one tree for moving and one for resting boxes. A step rebalances the trees,
 * settles idle boxes into the resting tree, pairs moving boxes with resting ones, then with each
 * other, and last drops pairs that have parted. Moving boxes that static pieces would refuse skip
 * the resting tree and are tested only against the restless boxes in it. New resting pairs are
 * sorted into the order a walk of tree against tree would meet them, so the shortcut does not
 * change the order of the pair table.
 */
#include "platform/physics/PhysicsBroadphase.h"

#include <algorithm>

#include "platform/physics/PhysicsWorldImpl.h"

namespace sr {

namespace {

// Bullet keeps one list more than it has stages; this index is that last list, which the stage
// counter does not reach.
constexpr int kResting = btDbvtBroadphase::STAGECOUNT;  ///< the stage of a box in the resting tree
constexpr int kMaxPathDepth = 64;                       ///< tree depth a pair's order key can hold

// The head comes by reference because taking out the first item must move it. The item's own links
// stay stale until LinkFirst rewrites them.
void Unlink(btDbvtProxy* item, btDbvtProxy*& head) {
    if (item->links[0] != nullptr) {
        item->links[0]->links[1] = item->links[1];
    } else {
        head = item->links[1];
    }
    if (item->links[1] != nullptr) item->links[1]->links[0] = item->links[0];
}

void LinkFirst(btDbvtProxy* item, btDbvtProxy*& head) {
    item->links[0] = nullptr;
    item->links[1] = head;
    if (head != nullptr) head->links[0] = item;
    head = item;
}

btDbvtProxy* ProxyOf(const btDbvtNode* leaf) { return static_cast<btDbvtProxy*>(leaf->data); }

/// Offers every pair of boxes a walk meets to the pair table and counts it, as Bullet's
/// own step does.
struct PairOffer : btDbvt::ICollide {
    explicit PairOffer(btDbvtBroadphase& broadphase) : broadphase(broadphase) {}
    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase.m_paircache->addOverlappingPair(ProxyOf(a), ProxyOf(b));
        // Counts meetings, not additions: a pair the table refuses or already holds counts too,
        // since this number sets how many old pairs get checked.
        ++broadphase.m_newpairs;
    }
    btDbvtBroadphase& broadphase;
};

}  // namespace

// Given no pair table, the base makes its own hashed one; Consider casts to that type, so passing
// another kind here would break it.
PhysicsBroadphase::PhysicsBroadphase() : btDbvtBroadphase(nullptr) {
    restless_.reserve(64);
    restingRestless_.reserve(16);
    skipped_.reserve(64);
    newPairs_.reserve(32);
    stack_.reserve(256);
}

btBroadphaseProxy* PhysicsBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                                  void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                                  btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                                             collisionFilterGroup, collisionFilterMask, dispatcher);
    // Decided once, from the record the object carries now, so that record must be attached before
    // the proxy is made. An object without a record counts as restless.
    if (!IsStaticPiece(userPtr)) restless_.push_back(static_cast<btDbvtProxy*>(proxy));
    return proxy;
}

void PhysicsBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    // The base frees the proxy, so the pointer has to leave the list first. For a static piece
    // this finds nothing.
    std::erase(restless_, static_cast<btDbvtProxy*>(proxy));
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void PhysicsBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                                btDispatcher* dispatcher) {
    // Bullet stretches the box of a moved object ahead, along its motion, by half its size times
    // m_prediction. It is set for this one call and then cleared, so the lead goes to kinematic
    // bodies alone.
    m_prediction = IsKinematicBody(proxy->m_clientObject) ? kinematicLead : 0.0f;
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
    m_prediction = 0.0f;
}

void PhysicsBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    if (!m_deferedcollide) {
        // Pairs are searched box by box as they move: nothing is left for the step.
        btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
        return;
    }
    RebalanceTrees();
    SettleRestingBoxes();
    // On false no pair has been added and m_newpairs is unchanged, as both come after the last
    // point of failure, so the full walk can start over without counting anything twice.
    if (!FindPairsWithResting()) {
        ++fullWalks_;
        PairOffer offer(*this);
        m_sets[0].collideTTpersistentStack(m_sets[0].m_root, m_sets[1].m_root, offer);
    }
    {
        PairOffer offer(*this);
        m_sets[0].collideTTpersistentStack(m_sets[0].m_root, m_sets[0].m_root, offer);
    }
    DropSeparatedPairs(dispatcher);
    ++m_pid;
    // Reset only now, because DropSeparatedPairs has just used the count.
    m_newpairs = 1;
    m_needcleanup = false;
    m_updates_ratio = m_updates_call > 0 ? static_cast<btScalar>(m_updates_done) / static_cast<btScalar>(m_updates_call)
                                         : btScalar(0);
    m_updates_done /= 2;
    m_updates_call /= 2;
    performDeferredRemoval(dispatcher);
}

void PhysicsBroadphase::RebalanceTrees() {
    m_sets[0].optimizeIncremental(1 + (m_sets[0].m_leaves * m_dupdates) / 100);
    if (m_fixedleft != 0) {
        // With 250 resting leaves and m_fupdates at 1 this is 1 + 2 = 3 passes a step. m_fixedleft
        // starts at the leaf count when boxes settle, so the work ends after 84 steps unless more
        // settle.
        const int passes = 1 + (m_sets[1].m_leaves * m_fupdates) / 100;
        m_sets[1].optimizeIncremental(passes);
        m_fixedleft = std::max(0, m_fixedleft - passes);
    }
}

void PhysicsBroadphase::SettleRestingBoxes() {
    // Boxes not moved for a whole round of stages go over to the resting tree.
    m_stageCurrent = (m_stageCurrent + 1) % STAGECOUNT;
    btDbvtProxy* settling = m_stageRoots[m_stageCurrent];
    if (settling == nullptr) return;
    while (settling != nullptr) {
        // Read before LinkFirst overwrites the link.
        btDbvtProxy* next = settling->links[1];
        Unlink(settling, m_stageRoots[settling->stage]);
        LinkFirst(settling, m_stageRoots[kResting]);
        m_sets[0].remove(settling->leaf);
        // Taken from the proxy's exact bounds, not from the old leaf, whose box may hold the
        // margin and lead of a moving one. Pairs can part through this shrinking alone, hence the
        // cleanup asked for below.
        const btDbvtVolume box = btDbvtVolume::FromMM(settling->m_aabbMin, settling->m_aabbMax);
        settling->leaf = m_sets[1].insert(box, settling);
        settling->stage = kResting;
        settling = next;
    }
    m_fixedleft = m_sets[1].m_leaves;
    m_needcleanup = true;
}

bool PhysicsBroadphase::FindPairsWithResting() {
    skipped_.clear();
    newPairs_.clear();
    met_ = 0;
    if (m_sets[1].m_root == nullptr) return true;
    // Gathered anew each step, since boxes change between moving and resting.
    restingRestless_.clear();
    for (btDbvtProxy* proxy : restless_) {
        if (proxy->stage == kResting) restingRestless_.push_back(proxy);
    }
    for (int stage = 0; stage < STAGECOUNT; ++stage) {
        for (btDbvtProxy* moving = m_stageRoots[stage]; moving != nullptr; moving = moving->links[1]) {
            // A refused box could pair with nothing static, so testing it against the few restless
            // boxes at rest finds all it can pair with there. It is remembered in skipped_ because
            // its meetings with static pieces are still uncounted.
            if (!RefusedByStaticPieces(moving)) {
                WalkRestingTree(moving);
                continue;
            }
            skipped_.push_back(moving);
            for (btDbvtProxy* resting : restingRestless_) {
                if (!Intersect(moving->leaf->volume, resting->leaf->volume)) continue;
                ++met_;
                Consider(moving, resting);
            }
        }
    }
    // A single pair needs no order, so its paths are not worked out.
    if (newPairs_.size() > 1) {
        for (NewPair& pair : newPairs_) {
            if (!PathFromRoot(pair.moving->leaf, pair.movingPath, pair.movingDepth) ||
                !PathFromRoot(pair.resting->leaf, pair.restingPath, pair.restingDepth)) {
                // The full walk will count these boxes' meetings itself; left in the list they
                // would be counted again.
                skipped_.clear();
                return false;
            }
        }
        std::sort(newPairs_.begin(), newPairs_.end(), &PhysicsBroadphase::WalkedBefore);
    }
    for (const NewPair& pair : newPairs_) m_paircache->addOverlappingPair(pair.moving, pair.resting);
    m_newpairs += met_;
    return true;
}

// Depth first with the member stack_, so a visitor must not start another such walk or change the
// tree. An inner node's box encloses its children, so a miss drops the whole branch.
template <typename Visit>
void PhysicsBroadphase::ForEachRestingBoxMeeting(const btDbvtVolume& box, Visit&& visit) {
    if (m_sets[1].m_root == nullptr) return;
    stack_.clear();
    stack_.push_back(m_sets[1].m_root);
    while (!stack_.empty()) {
        const btDbvtNode* node = stack_.back();
        stack_.pop_back();
        if (!Intersect(node->volume, box)) continue;
        if (node->isinternal()) {
            stack_.push_back(node->childs[0]);
            stack_.push_back(node->childs[1]);
        } else {
            visit(ProxyOf(node));
        }
    }
}

void PhysicsBroadphase::WalkRestingTree(btDbvtProxy* moving) {
    ForEachRestingBoxMeeting(moving->leaf->volume, [this, moving](btDbvtProxy* resting) {
        ++met_;
        Consider(moving, resting);
    });
}

void PhysicsBroadphase::Consider(btDbvtProxy* moving, btDbvtProxy* resting) {
    // The world's pair table is Bullet's hashed one (the broadphase made it).
    auto& table = *static_cast<btHashedOverlappingPairCache*>(m_paircache);
    if (!table.needsBroadphaseCollision(moving, resting)) return;
    btBroadphaseProxy* first = moving;
    btBroadphaseProxy* second = resting;
    // The table keys a pair with the lower id first. Only these copies are swapped: newPairs_ must
    // still tell moving from resting, as each side's path is read from its own tree.
    if (first->m_uniqueId > second->m_uniqueId) std::swap(first, second);
    if (table.findPair(first, second) != nullptr) return;
    newPairs_.push_back(NewPair{moving, resting});
}

int PhysicsBroadphase::CountSkippedMeetings(const btDbvtProxy* moving) {
    int count = 0;
    ForEachRestingBoxMeeting(moving->leaf->volume, [&count](const btDbvtProxy* resting) {
        // The bodies and triggers at rest were counted already.
        if (IsStaticPiece(resting->m_clientObject)) ++count;
    });
    return count;
}

void PhysicsBroadphase::DropSeparatedPairs(btDispatcher* dispatcher) {
    if (!m_needcleanup) return;
    btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
    if (pairs.size() == 0) return;
    // As many old pairs are checked as boxes met this step (at least a tenth of the table,
    // at most all of it); the skipped meetings only matter below a full table.
    if (m_newpairs < pairs.size() && !skipped_.empty()) {
        ++fullWalks_;
        for (const btDbvtProxy* moving : skipped_) m_newpairs += CountSkippedMeetings(moving);
    }
    // With 200 pairs, 12 meetings and m_cupdates at 10, this checks max(12, 20) = 20 pairs.
    int checks = std::min(pairs.size(), std::max(m_newpairs, (pairs.size() * m_cupdates) / 100));
    for (int i = 0; i < checks; ++i) {
        btBroadphasePair& pair = pairs[(m_cid + i) % pairs.size()];
        auto* a = static_cast<btDbvtProxy*>(pair.m_pProxy0);
        auto* b = static_cast<btDbvtProxy*>(pair.m_pProxy1);
        if (Intersect(a->leaf->volume, b->leaf->volume)) continue;
        // The last pair moves into this slot: look at the slot again.
        m_paircache->removeOverlappingPair(a, b, dispatcher);
        // The count shrinks together with the table, so when the last pair goes the loop ends
        // before the modulo could divide by zero.
        --checks;
        --i;
    }
    // The next step goes on where this one stopped: from slot 190 of 200, 20 checks without a
    // removal lead to slot 10.
    m_cid = pairs.size() > 0 ? (m_cid + checks) % pairs.size() : 0;
}

// Must agree with LayerPairFilter: true may be given only where the filter turns down every static
// piece, or contacts would be lost. A needless false merely costs a walk, as for a trigger that
// rides on no body.
bool PhysicsBroadphase::RefusedByStaticPieces(const btDbvtProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(object);
    if (record == nullptr || record->removed || !PhysicsWorldImpl::MakesContacts(object)) return true;
    // Pairs with a static piece need a trigger or a dynamic body on the other side.
    if (PhysicsWorldImpl::IsTriggerKind(*record)) return false;
    return !(record->kind == PhysicsObject::Kind::Body && record->dynamic);
}

bool PhysicsBroadphase::IsStaticPiece(const void* clientObject) {
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(static_cast<const btCollisionObject*>(clientObject));
    return record != nullptr && record->kind == PhysicsObject::Kind::StaticCollider;
}

bool PhysicsBroadphase::IsKinematicBody(const void* clientObject) {
    const PhysicsObject* record = PhysicsWorldImpl::ObjectOf(static_cast<const btCollisionObject*>(clientObject));
    return record != nullptr && record->kind == PhysicsObject::Kind::Body && !record->dynamic;
}

// Writes the way down to a leaf as bits, the root's choice lowest, with 1 for a second child.
// Second, first, second gives depth 3 and path 1 + 4 = 5; a leaf that is itself the root gives
// depth 0 and path 0. Deeper than 64 levels does not fit and fails.
bool PhysicsBroadphase::PathFromRoot(const btDbvtNode* leaf, std::uint64_t& path, int& depth) {
    depth = 0;
    for (const btDbvtNode* node = leaf; node->parent != nullptr; node = node->parent) ++depth;
    if (depth > kMaxPathDepth) return false;
    path = 0;
    int level = depth - 1;
    for (const btDbvtNode* node = leaf; node->parent != nullptr; node = node->parent, --level) {
        if (node->parent->childs[1] == node) path |= std::uint64_t{1} << level;
    }
    return true;
}

bool PhysicsBroadphase::WalkedBefore(const NewPair& a, const NewPair& b) {
    // The walk of tree against tree goes depth first from the two roots. At a pair of
    // inner nodes it visits (second child, second child), (first, second), (second,
    // first), (first, first) in that order; where only one side can go deeper, its
    // second child first. Both pairs sit at the same nodes until their paths part.
    auto choice = [](const NewPair& pair, int level) {
        const bool movingGoesOn = level < pair.movingDepth;
        const bool restingGoesOn = level < pair.restingDepth;
        const int moving = movingGoesOn ? static_cast<int>((pair.movingPath >> level) & 1u) : 0;
        const int resting = restingGoesOn ? static_cast<int>((pair.restingPath >> level) & 1u) : 0;
        // Lower is earlier: second moving child with first resting child gives 2, first with
        // second gives 1, so the latter pair goes first.
        if (movingGoesOn && restingGoesOn) return (1 - resting) * 2 + (1 - moving);
        if (movingGoesOn) return 1 - moving;
        if (restingGoesOn) return 1 - resting;
        return 0;
    };
    const int levels = std::max(std::max(a.movingDepth, b.movingDepth), std::max(a.restingDepth, b.restingDepth));
    for (int level = 0; level < levels; ++level) {
        const int first = choice(a, level);
        const int second = choice(b, level);
        if (first != second) return first < second;
    }
    // Equal paths mean the same two leaves; std::sort needs false for equals.
    return false;
}

}  // namespace sr
