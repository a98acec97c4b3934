/*
 * Drives one set of boxes through Bullet's btDbvtBroadphase and through PhysicsBroadphase, and
 * compares what the two find. The fixture builds all boxes first and then enters them in both;
 * each step moves the boxes, hands both the same bounds and lets both search for pairs. One test
 * demands identical pair tables, order included, with the lead for kinematic boxes set to zero.
 * The other keeps the default lead and checks that no meeting between traffic and a dynamic car is
 * lost while the traffic is seldom refiled.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/PhysicsBroadphase.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace sr {
namespace {

/// One box in both broadphases: Bullet's own and ours, fed the same moves.
struct Box {
    PhysicsObject record;
    btCollisionObject object;
    btBroadphaseProxy* plain = nullptr;
    btBroadphaseProxy* ours = nullptr;
    btVector3 halfExtents{1, 1, 1};
    btVector3 centre{0, 0, 0};
    float speed = 0.0f;  ///< m/s along the road; 0: stands still after it is placed
    float lane = 0.0f;
};

/// A road of overlapping static pieces (some seen by queries only), static triggers,
/// kinematic traffic, dynamic cars that weave, jump and leave, and dynamic boxes that
/// come to rest beside the road, in Bullet's broadphase and in ours side by side.
class BroadphasePair : public ::testing::Test {
protected:
    BroadphasePair() : dispatcher(&configuration), filter(matrix) {
        matrix.fill(PhysicsLayers::kAllLayers);
        for (btDbvtBroadphase* broadphase : {&plain, static_cast<btDbvtBroadphase*>(&ours)}) {
            // With deferred collision Bullet does not search for pairs when a box is created or
            // moved, only in calculateOverlappingPairs, so both sides do their whole search at the
            // same point of a step.
            broadphase->m_deferedcollide = true;
            broadphase->getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        }
        // Pieces stand 5 m apart but are 8 to 14 m long, so neighbours overlap: piece 0 covers z
        // -4..4 and piece 1 covers z 0..10. Their tops are at y 0.1, just above the undersides of
        // the traffic (0.05) and of a racer on the ground (0).
        for (int i = 0; i < 120; ++i) {
            Box& piece = Add(PhysicsObject::Kind::StaticCollider, false);
            piece.centre = btVector3(0.0f, -0.3f, 5.0f * static_cast<float>(i));
            piece.halfExtents = btVector3(10.0f, 0.4f, 4.0f + static_cast<float>(i % 4));
            if (i % 5 == 0) piece.object.setUserIndex(PhysicsWorldImpl::kQueriesOnly);
        }
        for (int i = 0; i < 6; ++i) {
            Box& trigger = Add(PhysicsObject::Kind::Trigger, false);
            trigger.centre = btVector3(-4.0f + 2.0f * static_cast<float>(i % 3), 1.0f, 90.0f * static_cast<float>(i));
            trigger.halfExtents = btVector3(3.0f, 2.0f, 3.0f);
        }
        for (int i = 0; i < 12; ++i) {
            Box& car = Add(PhysicsObject::Kind::Body, false);
            car.lane = -6.0f + 4.0f * static_cast<float>(i % 4);
            car.centre = btVector3(car.lane, 0.8f, 40.0f * static_cast<float>(i));
            car.halfExtents = btVector3(0.95f, 0.75f, 2.3f);
            car.speed = 18.0f + static_cast<float>(i % 5);
        }
        for (int i = 0; i < 4; ++i) {
            Box& racer = Add(PhysicsObject::Kind::Body, true);
            racer.lane = -3.0f + 2.0f * static_cast<float>(i);
            racer.centre = btVector3(racer.lane, 0.7f, 10.0f * static_cast<float>(i));
            racer.halfExtents = btVector3(1.0f, 0.7f, 2.3f);
            racer.speed = 35.0f + 3.0f * static_cast<float>(i);
        }
        // With speed left at 0, Step never moves these. They cover x 8..10 on either side, and the
        // outer racers, weaving 5 m out from lanes -3 and 3, reach 9 with their sides and so can
        // brush them.
        for (int i = 0; i < 4; ++i) {
            Box& parked = Add(PhysicsObject::Kind::Body, true);
            parked.centre = btVector3(i % 2 == 0 ? -9.0f : 9.0f, 0.8f, 130.0f * static_cast<float>(i) + 60.0f);
            parked.halfExtents = btVector3(1.0f, 0.8f, 2.3f);
        }
        // Entering comes last because the bounds are taken from centre and halfExtents, which are
        // filled in only after Add returns.
        for (auto& box : boxes) Enter(*box);
    }

    // The reference stays valid while boxes grows, since the vector holds pointers and the Box
    // itself does not move. That also keeps the record's address, stored as the user pointer,
    // good.
    Box& Add(PhysicsObject::Kind kind, bool dynamic) {
        auto box = std::make_unique<Box>();
        box->record.kind = kind;
        box->record.dynamic = dynamic;
        box->record.id = static_cast<int>(boxes.size()) + 1;
        box->object.setUserPointer(&box->record);
        boxes.push_back(std::move(box));
        return *boxes.back();
    }

    // Both proxies carry the same client object, which is what lets Table compare the two
    // broadphases.
    void Enter(Box& box) {
        const btVector3 lo = box.centre - box.halfExtents, hi = box.centre + box.halfExtents;
        box.plain = plain.createProxy(lo, hi, 0, &box.object, 1, -1, &dispatcher);
        box.ours = ours.createProxy(lo, hi, 0, &box.object, 1, -1, &dispatcher);
    }

    // The null pointers mark the box as out of the world; Step skips it until Enter gives it new
    // proxies.
    void Leave(Box& box) {
        plain.destroyProxy(box.plain, &dispatcher);
        ours.destroyProxy(box.ours, &dispatcher);
        box.plain = box.ours = nullptr;
    }

    void Move(Box& box) {
        const btVector3 lo = box.centre - box.halfExtents, hi = box.centre + box.halfExtents;
        plain.setAabb(box.plain, lo, hi, &dispatcher);
        ours.setAabb(box.ours, lo, hi, &dispatcher);
    }

    /// Moves everything that moves by one step of 20 ms.
    void Step(int step) {
        const float t = 0.02f * static_cast<float>(step);
        for (auto& owned : boxes) {
            Box& box = *owned;
            if (box.speed == 0.0f || box.plain == nullptr) continue;
            // A racer at 35 m/s advances 0.7 m a step. Past z 600 it wraps to the start of the
            // road, so its bounds also make one long jump.
            box.centre.setZ(std::fmod(box.centre.z() + box.speed * 0.02f, 600.0f));
            if (box.record.dynamic) {
                box.centre.setX(box.lane + 5.0f * std::sin(1.3f * t + box.lane));
                box.centre.setY(0.7f + std::max(0.0f, 3.0f * std::sin(0.7f * t + box.lane)));  // jumps clear
            }
            Move(box);
        }
        plain.calculateOverlappingPairs(&dispatcher);
        ours.calculateOverlappingPairs(&dispatcher);
    }

    /// The pair table as the boxes it names, in its order.
    static std::vector<std::pair<const void*, const void*>> Table(btDbvtBroadphase& broadphase) {
        // Proxies are made separately by each broadphase and their addresses would never match, so
        // the pairs are named by client object. Order within a pair and among pairs is kept, and a
        // difference in either fails the comparison.
        std::vector<std::pair<const void*, const void*>> table;
        const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            table.emplace_back(pairs[i].m_pProxy0->m_clientObject, pairs[i].m_pProxy1->m_clientObject);
        return table;
    }

    // Declaration order matters: dispatcher is built from configuration and filter from matrix.
    // The filter also has to outlive both broadphases, whose pair caches point to it.
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    std::array<LayerMask, PhysicsLayers::kCount> matrix{};
    LayerPairFilter filter;
    btDbvtBroadphase plain;
    PhysicsBroadphase ours;
    std::vector<std::unique_ptr<Box>> boxes;
};

TEST_F(BroadphasePair, KeepsBulletsPairTableInTheSameOrderStepByStep) {
    ours.kinematicLead = 0.0f;  // Bullet files every box tight
    // The fixed seed and the plain remainder give the same moves on every platform, which the
    // standard's distributions would not promise.
    std::mt19937 random(7);
    int stepsWithSeveralNewPairs = 0;
    for (int step = 0; step < 1500; ++step) {
        // Now and then a racer leaves the world and comes back somewhere else.
        if (step % 97 == 50) {
            // Boxes are numbered in the order they were added: 120 road pieces, 6 triggers and 12
            // traffic cars come first, so 138 to 141 are the four racers.
            Box& racer = *boxes[138 + static_cast<std::size_t>(random() % 4)];
            Leave(racer);
            racer.centre.setZ(static_cast<float>(random() % 600));
            Enter(racer);
        }
        const int before = plain.getOverlappingPairCache()->getNumOverlappingPairs();
        Step(step);
        const auto expected = Table(plain);
        ASSERT_EQ(Table(ours), expected) << "at step " << step;
        // m_cid is where Bullet's gradual cleanup of the pair array resumes. If it differed, later
        // steps could drop stale pairs at different times even though the tables match now.
        ASSERT_EQ(ours.m_cid, plain.m_cid) << "at step " << step;
        // This is net growth, so pairs lost in the same step can hide new ones; a step that counts
        // did gain at least two.
        if (static_cast<int>(expected.size()) >= before + 2) ++stepsWithSeveralNewPairs;
    }
    // The drive met what the narrowed search has to get right: several new pairs in one
    // step (their order), and steps that needed the full count of boxes met.
    EXPECT_GT(stepsWithSeveralNewPairs, 0);
    EXPECT_GT(ours.fullWalks(), 0);
}

TEST_F(BroadphasePair, TrafficBoxesFiledWithRoomAheadKeepEveryPairWithACar) {
    int moves = 0, refiled = 0, meetings = 0;
    std::vector<btDbvtAabbMm> filed(boxes.size());
    for (int step = 0; step < 1500; ++step) {
        Step(step);
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const Box& box = *boxes[i];
            if (box.record.kind != PhysicsObject::Kind::Body || box.record.dynamic) continue;
            // The leaf volume is what the tree has on file, and it may be larger than the bounds
            // on the proxy, which the meeting check below uses.
            const btDbvtAabbMm& volume = static_cast<btDbvtProxy*>(box.ours)->leaf->volume;
            ++moves;
            if (step > 0 && (volume.Mins() != filed[i].Mins() || volume.Maxs() != filed[i].Maxs())) ++refiled;
            filed[i] = volume;
            for (const auto& racer : boxes) {
                if (!racer->record.dynamic || racer->ours == nullptr) continue;
                if (!TestAabbAgainstAabb2(box.ours->m_aabbMin, box.ours->m_aabbMax, racer->ours->m_aabbMin,
                                          racer->ours->m_aabbMax))
                    continue;
                ++meetings;
                ASSERT_NE(ours.getOverlappingPairCache()->findPair(box.ours, racer->ours), nullptr)
                    << "traffic " << i << " at step " << step;
            }
        }
    }
    EXPECT_GT(meetings, 50);  // the racers did weave through the traffic
    // Twelve cars over 1500 steps make 18000 moves, so fewer than 6000 may change the filed
    // volume, although each car travels 0.36 to 0.44 m in every step.
    EXPECT_LT(refiled, moves / 3);
}

}  // namespace
}  // namespace sr
