#pragma once
// An island of the level's chain: its four size variants (platform and arena volume),
// one shown for the saved map size, and its barrier objects by size and type. Entering
// the island draws one barrier object of the saved type, shows it and raises it out of
// the ground; leaving lowers every shown barrier.
//
// Barrier types: 0 box, 1 moving, 2 static, 3 moving destroyer; any other is 0.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class GameObject;
class Scene;
class Transform;

class MapDetailsSelector : public Component {
  public:
    int mapItem = 0;
    std::vector<Ref<GameObject>> Levels;  // size variants S, M, L, XL
    // Barrier objects by size, then by type (BoxBarrierS, MovingBarrierS, StaticBarrierS,
    // MovingDestroyerS, ... for M, L and XL).
    std::vector<std::vector<std::vector<Ref<GameObject>>>> barriers;
    float barrierMoveUpTime = 1;

    // Builds the island of map item `mapItem` at `position` (its template's offset added)
    // and shows the size variant of the saved map size.
    static MapDetailsSelector* Create(Scene& scene, int mapItem, Vec3 position, Transform* parent);

    void OnEnable() override;
    void SelectLevel();
    void StartMap();
    void TurnOffAllBarrier();
    void MoveUpBarriers(GameObject& go, int barrierType);
    void MoveDownBarriers(GameObject& go);
    static void ChangeRB(GameObject& go);
    static void ChangeRB1(GameObject& go, int barrierType);
    static void ChangeLayer(GameObject& go);
    // The barrier object shown by the last StartMap, or null.
    GameObject* raisedBarrier() const { return raised_.Get(); }
    // The size the saved key selects for barriers: 1 M, 2 L, 3 XL, anything else S.
    static int BarrierSize(int savedSize);
    // The list a barrier type selects: 1 moving, 2 static, 3 destroyer, anything else box.
    static int BarrierList(int barrierType);

  private:
    Ref<GameObject> raised_;
};

}  // namespace pf
