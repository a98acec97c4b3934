#pragma once

#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace sr {

/// The physics world's broadphase: Bullet's two box trees (moving boxes in one, boxes at
/// rest in the other), with the once-a-step search of moving against resting boxes
/// narrowed to the boxes that can make a pair. Internal to the physics layer.
///
/// A battle's resting tree holds the whole road (hundreds of pieces) and its moving tree
/// the cars, about twenty of them traffic. Walking one tree against the other met every
/// piece of road under every traffic car, and the pair filter then turned each of those
/// pairs down: a kinematic body and a static piece never touch. Here a moving box whose
/// every pair with a static piece is refused (a kinematic body, a static piece that moved,
/// a box only queries see) is only tried against the few bodies and triggers at rest; the
/// others search the resting tree on their own.
///
/// The pairs and everything that follows them stay exactly as before: new pairs enter the
/// pair table in the order the walk of tree against tree would have found them (the
/// table's order is the order of the solver's contacts), and the number of boxes met,
/// which sets how many old pairs are checked for separation, is counted in full whenever
/// it can change that number. The rest of the step (tree upkeep, boxes at rest for two
/// steps moving to the resting tree, the search of moving boxes among themselves, the
/// separation check) follows Bullet's own step.
///
/// A kinematic body's box (the traffic, moved every step) is filed in the moving tree with
/// room ahead in the direction it moves (`kinematicLead`), so it is taken out and put back
/// only every few steps instead of every step. The room only widens which pairs the table
/// holds (the narrow phase tests the exact boxes), so contacts stay what they were; the
/// order in which pairs come and go, and with it the solver's, can differ from Bullet's.
class PhysicsBroadphase : public btDbvtBroadphase {
public:
    PhysicsBroadphase();

    /// Room ahead of a moving kinematic body's box, as a share of its half size along each
    /// axis it moves on (Bullet's prediction). 0 files it as Bullet does.
    float kinematicLead = 1.0f;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;

    /// Steps whose search had to walk the whole resting tree for a box that is tried only
    /// against the bodies and triggers at rest (a tree too deep for the pair order, or
    /// the count of boxes met needed in full); for tests and benchmarks.
    int fullWalks() const { return fullWalks_; }

private:
    /// A pair found against the resting tree that the pair table does not hold yet.
    struct NewPair {
        btDbvtProxy* moving = nullptr;
        btDbvtProxy* resting = nullptr;
        std::uint64_t movingPath = 0;  ///< bit i: the child taken at depth i from the root
        std::uint64_t restingPath = 0;
        int movingDepth = 0;
        int restingDepth = 0;
    };

    void RebalanceTrees();
    void SettleRestingBoxes();
    /// Pairs of moving against resting boxes; false (nothing changed) when a tree is too
    /// deep to order the new pairs, and the plain walk has to do it.
    bool FindPairsWithResting();
    /// Calls `visit` with every box of the resting tree that meets `box`, in the tree's order.
    template <typename Visit>
    void ForEachRestingBoxMeeting(const btDbvtVolume& box, Visit&& visit);
    void WalkRestingTree(btDbvtProxy* moving);
    void Consider(btDbvtProxy* moving, btDbvtProxy* resting);
    /// Boxes of the resting pieces that the narrowed search skipped and that meet `moving`.
    int CountSkippedMeetings(const btDbvtProxy* moving);
    void DropSeparatedPairs(btDispatcher* dispatcher);

    /// Whether every pair of the box with a static piece is one the filter refuses.
    static bool RefusedByStaticPieces(const btDbvtProxy* proxy);
    static bool IsStaticPiece(const void* clientObject);
    static bool IsKinematicBody(const void* clientObject);
    static bool PathFromRoot(const btDbvtNode* leaf, std::uint64_t& path, int& depth);
    /// Whether the walk of tree against tree meets `a` before `b`.
    static bool WalkedBefore(const NewPair& a, const NewPair& b);

    std::vector<btDbvtProxy*> restless_;  ///< proxies of bodies and triggers (never static pieces)
    std::vector<btDbvtProxy*> restingRestless_;  ///< this step: those of `restless_` in the resting tree
    std::vector<btDbvtProxy*> skipped_;   ///< this step: moving boxes tried only against `restless_`
    std::vector<NewPair> newPairs_;
    std::vector<const btDbvtNode*> stack_;
    int met_ = 0;  ///< boxes met this step (with `skipped_`'s static pieces left out)
    int fullWalks_ = 0;
};

}  // namespace sr
