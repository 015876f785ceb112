#pragma once
// Internal to the physics layer: contacts of upright cylinders (the pieces) with
// boxes and other cylinders, computed in closed form for the cases the game lives
// in, each point exact:
//   - a cylinder's end disk on a box face or on another cylinder's cap (a puck
//     resting or sliding on an island, a stack of pucks): three rim points, the
//     first at the lowest point of the rim;
//   - a cylinder's side on a box face (a puck against a barrier): the lowest points
//     of both rims;
//   - two parallel cylinders side by side (pucks knocking each other): the ends of
//     their common height;
//   - a box resting on a cylinder's cap: the box face's corners.
// A contact that is none of these (an edge, an overhang, a tumbling piece) goes to
// Bullet's general convex algorithm, which shares the manifold. Besides being
// cheaper than GJK, full contacts from the first step keep a sliding puck flat.

#include <btBulletCollisionCommon.h>

namespace pf {

class CylinderContactAlgorithm final : public btActivatingCollisionAlgorithm {
  public:
    // Registered for cylinder-box, box-cylinder and cylinder-cylinder pairs.
    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        explicit CreateFunc(btCollisionAlgorithmCreateFunc* general) : general(general) {}
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
        btCollisionAlgorithmCreateFunc* general;  // Bullet's convex-convex algorithm
    };

    CylinderContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                             const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                             btCollisionAlgorithmCreateFunc* general);
    ~CylinderContactAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1.f;
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override;

    struct Points;  // one step's contacts, before they reach the manifold

  private:
    bool UpdateInPlace(const Points& points, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1);
    bool InOrder(const Points& points) const;
    void UpdateTrigger(const Points& points, const btCollisionObjectWrapper* body0,
                       const btCollisionObjectWrapper* body1, btManifoldResult* result);

    btPersistentManifold* manifold_ = nullptr;
    bool inOrder_ = false;  // the manifold holds last step's closed-form points, in their order
    bool ownManifold_ = false;
    btCollisionAlgorithm* general_ = nullptr;
    btCollisionAlgorithmCreateFunc* generalFunc_ = nullptr;
};

}  // namespace pf
