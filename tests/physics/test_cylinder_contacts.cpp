// The closed-form cylinder contacts against Bullet's general convex algorithm (GJK
// and EPA), one shot each, on the poses the game lives in and a few it does not.
//
// What must agree, within the tolerances below:
//   - whether the shapes touch (any point within Bullet's breaking distance);
//   - the deepest point's depth and its normal;
//   - every point of ours is exact: on B's surface, and moved along the normal by its
//     distance, on A's;
//   - ours has at least as many points as Bullet's one shot (Bullet's manifold
//     gathers a flat contact one point a step; ours hands over the whole patch at
//     once), and exactly as many as its case says.
// Bullet rounds a shape's edges and rims by its collision margin, and its
// penetration search on nearly sharp shapes is a little off on curved sides. So its
// shapes keep the default margin where the contact is between faces or sides (its
// closest points are then exact), and get a tiny one where a rim is the deepest
// point. Ours reads the outer size, which the margin does not change, and always
// runs with the default margin, as in the game.

#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/CylinderContactAlgorithm.h"

namespace pf::test {
namespace {

constexpr btScalar kRound = 0.04f;   // Bullet's default margin
constexpr btScalar kSharp = 1e-4f;
constexpr btScalar kDepthTolerance = 1e-4f;   // m
constexpr btScalar kNormalTolerance = 0.1f;   // degrees
constexpr btScalar kSurfaceTolerance = 1e-5f;  // m, ours on the shapes' surfaces

struct Shape {
    enum Kind { Cylinder, Box } kind;
    btVector3 half;  // cylinder: (radius, half height, radius)
};

Shape Puck(btScalar radius = 0.35f, btScalar height = 0.3f) { return {Shape::Cylinder, {radius, height / 2, radius}}; }
Shape Block(btScalar x, btScalar y, btScalar z) { return {Shape::Box, {x / 2, y / 2, z / 2}}; }

std::unique_ptr<btConvexInternalShape> Make(const Shape& s, btScalar margin) {
    std::unique_ptr<btConvexInternalShape> shape;
    if (s.kind == Shape::Cylinder)
        shape = std::make_unique<btCylinderShape>(s.half);
    else
        shape = std::make_unique<btBoxShape>(s.half);
    shape->setMargin(margin);  // keeps the outer size
    return shape;
}

// Signed distance from a point to the shape's surface (negative inside), exactly.
btScalar SignedDistance(const Shape& s, const btTransform& pose, const btVector3& world) {
    const btVector3 p = pose.invXform(world);
    auto combine = [](btScalar qx, btScalar qy, btScalar qz) {
        const btScalar ox = std::max(qx, btScalar(0)), oy = std::max(qy, btScalar(0)),
                       oz = std::max(qz, btScalar(0));
        return std::sqrt(ox * ox + oy * oy + oz * oz) + std::min(std::max({qx, qy, qz}), btScalar(0));
    };
    if (s.kind == Shape::Box)
        return combine(std::abs(p.x()) - s.half.x(), std::abs(p.y()) - s.half.y(), std::abs(p.z()) - s.half.z());
    const btScalar radial = std::sqrt(p.x() * p.x() + p.z() * p.z());
    return combine(radial - s.half.x(), std::abs(p.y()) - s.half.y(), -BT_LARGE_FLOAT);
}

struct Point {
    btVector3 normal, onB;  // normal from B toward A
    btScalar distance;
};

// One narrow phase: Bullet's default dispatch, with or without ours registered the
// way the physics world registers it.
class Narrowphase {
  public:
    explicit Narrowphase(bool ours) : dispatcher_(&config_) {
        if (!ours) return;
        ours_ = std::make_unique<CylinderContactAlgorithm::CreateFunc>(
            config_.getCollisionAlgorithmCreateFunc(CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE));
        dispatcher_.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, ours_.get());
        dispatcher_.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, ours_.get());
        dispatcher_.registerCollisionCreateFunc(CYLINDER_SHAPE_PROXYTYPE, CYLINDER_SHAPE_PROXYTYPE, ours_.get());
    }

    // The manifold of one pass over the pair, as Bullet's solver would see it.
    std::vector<Point> Contacts(const Shape& a, const btTransform& ta, const Shape& b, const btTransform& tb,
                                btScalar margin) {
        auto sa = Make(a, margin), sb = Make(b, margin);
        btCollisionObject oa, ob;
        oa.setCollisionShape(sa.get());
        oa.setWorldTransform(ta);
        ob.setCollisionShape(sb.get());
        ob.setWorldTransform(tb);
        btCollisionObjectWrapper wa(nullptr, sa.get(), &oa, ta, -1, -1);
        btCollisionObjectWrapper wb(nullptr, sb.get(), &ob, tb, -1, -1);
        btCollisionAlgorithm* algorithm = dispatcher_.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        btManifoldResult result(&wa, &wb);
        btDispatcherInfo info;
        algorithm->processCollision(&wa, &wb, info, &result);
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        std::vector<Point> points;
        for (int m = 0; m < manifolds.size(); ++m) {
            EXPECT_EQ(manifolds[m]->getBody0(), &oa) << "the pair keeps its order";
            for (int i = 0; i < manifolds[m]->getNumContacts(); ++i) {
                const btManifoldPoint& p = manifolds[m]->getContactPoint(i);
                points.push_back({p.m_normalWorldOnB, p.getPositionWorldOnB(), p.getDistance()});
            }
        }
        algorithm->~btCollisionAlgorithm();
        dispatcher_.freeCollisionAlgorithm(algorithm);
        return points;
    }

  private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    std::unique_ptr<CylinderContactAlgorithm::CreateFunc> ours_;
};

btTransform At(btScalar x, btScalar y, btScalar z, btVector3 axis = {0, 0, 1}, btScalar degrees = 0) {
    return btTransform(btQuaternion(axis.normalized(), degrees * SIMD_RADS_PER_DEG), btVector3(x, y, z));
}

const Point& Deepest(const std::vector<Point>& points) {
    return *std::min_element(points.begin(), points.end(),
                             [](const Point& p, const Point& q) { return p.distance < q.distance; });
}

struct Case {
    const char* name;
    Shape a;
    btTransform poseA;
    Shape b;
    btTransform poseB;
    int ourPoints;  // 0: the shapes are apart
    btScalar bulletMargin = kRound;
};

// The island top is at y = 0; a puck is 0.35 wide and 0.3 tall, so resting it sits at 0.15.
const Shape kIsland = Block(4, 1, 4);
const btTransform kIslandPose = At(0, -0.5f, 0);
const btScalar kTilt = 10;
// A puck tilted by kTilt about z, its lowest rim point 2 mm into the island.
const btScalar kTiltedY = 0.15f * std::cos(kTilt * SIMD_RADS_PER_DEG) + 0.35f * std::sin(kTilt * SIMD_RADS_PER_DEG) - 0.002f;

const Case kCases[] = {
    {"resting flat on a box", Puck(), At(0.3f, 0.149f, -0.2f), kIsland, kIslandPose, 3},
    {"box first", kIsland, kIslandPose, Puck(), At(0.3f, 0.149f, -0.2f), 3},
    {"flat, near the island's edge", Puck(), At(1.6f, 0.147f, 1.6f, {0, 1, 0}, 30), kIsland, kIslandPose, 3},
    {"tilted a quarter degree", Puck(), At(0, 0.148f, 0, {1, 0, 1}, 0.25f), kIsland, kIslandPose, 3, kSharp},
    {"tilted ten degrees", Puck(), At(0, kTiltedY, 0, {0, 0, 1}, kTilt), kIsland, kIslandPose, 1, kSharp},
    {"on its side (edge-on)", Puck(), At(0, 0.348f, 0, {0, 0, 1}, 90), kIsland, kIslandPose, 2},
    {"against a wall", Puck(), At(0.652f, 0.5f, 0), Block(0.2f, 2, 4), At(1.1f, 0.5f, 0), 2},
    {"deep in a box", Puck(), At(0, 0.05f, 0), kIsland, kIslandPose, 3},
    {"just above a box", Puck(), At(0, 0.151f, 0), kIsland, kIslandPose, 3},
    {"separated from a box", Puck(), At(0, 0.2f, 0), kIsland, kIslandPose, 0},
    {"stacked on a puck", Puck(), At(0, 0.598f, 0), Puck(), At(0, 0.3f, 0), 3},
    {"stacked off centre", Puck(), At(0.1f, 0.598f, 0.05f), Puck(), At(0, 0.3f, 0), 4},
    {"small on a big cap", Puck(0.25f), At(0.2f, 0.297f, 0), Puck(1, 0.3f), At(0, 0, 0), 3},
    {"big on a small cap", Puck(1, 0.3f), At(0, 0.297f, 0), Puck(0.25f), At(0.2f, 0, 0), 3},
    {"tilted on a cap", Puck(), At(0, 0.15f + kTiltedY, 0, {0, 0, 1}, kTilt), Puck(1, 0.3f), At(0, 0, 0), 1, kSharp},
    {"side by side", Puck(), At(0, 0.15f, 0), Puck(), At(0.698f, 0.15f, 0.f), 2},
    {"side by side, one higher", Puck(), At(0, 0.15f, 0), Puck(), At(0.3f, 0.25f, -0.63f), 2},
    {"separated side by side", Puck(), At(0, 0.15f, 0), Puck(), At(0.75f, 0.15f, 0.f), 0},
    {"box lying on a cap", Block(0.4f, 0.2f, 0.4f), At(0.1f, 0.248f, 0, {0, 1, 0}, 20), Puck(1, 0.3f), At(0, 0, 0), 4},
    // Not ours: both sides run Bullet's algorithm.
    {"overhanging the edge", Puck(), At(2.1f, 0.148f, 0), kIsland, kIslandPose, 1},
};

TEST(CylinderContacts, AgreeWithBulletsGeneralAlgorithm) {
    Narrowphase ours(true), bullet(false);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::vector<Point> mine = ours.Contacts(c.a, c.poseA, c.b, c.poseB, kRound);
        const std::vector<Point> theirs = bullet.Contacts(c.a, c.poseA, c.b, c.poseB, c.bulletMargin);
        ASSERT_EQ(mine.size(), size_t(c.ourPoints));
        ASSERT_EQ(mine.empty(), theirs.empty()) << "both see contact, or neither";
        if (mine.empty()) continue;
        EXPECT_GE(mine.size(), theirs.size());

        const Point& deep = Deepest(mine);
        const Point& ref = Deepest(theirs);
        EXPECT_NEAR(deep.distance, ref.distance, kDepthTolerance);
        const btScalar angle = std::acos(std::min(btScalar(1), deep.normal.dot(ref.normal))) * SIMD_DEGS_PER_RAD;
        EXPECT_LT(angle, kNormalTolerance) << "ours (" << deep.normal.x() << ", " << deep.normal.y() << ", "
                                           << deep.normal.z() << ")";

        for (size_t i = 0; i < mine.size(); ++i) {
            SCOPED_TRACE("point " + std::to_string(i));
            const Point& p = mine[i];
            EXPECT_NEAR(p.normal.length(), 1, 1e-5f);
            EXPECT_NEAR(SignedDistance(c.b, c.poseB, p.onB), 0, kSurfaceTolerance) << "on B";
            EXPECT_NEAR(SignedDistance(c.a, c.poseA, p.onB + p.normal * p.distance), 0, kSurfaceTolerance)
                << "on A";
        }
    }
}

}  // namespace
}  // namespace pf::test
