#pragma once
// The shop's layout with and without the powers section, and the opponent's zone radius by
// the saved arena shape and size.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "shop/ShopContent.h"

namespace pf {

class GameObject;

struct BoosterAvailabilityClass {
    std::string About;
    Ref<GameObject> objectRef;
    Vec2 targetPos{0.f};  // the object's anchored position in that layout
};

class ShopManager : public Component {
  public:
    static inline ShopManager* Instance = nullptr;

    Ref<GameObject> BoosterObject, BoosterAvailbleShop, BoosterNotAvailbleShop;
    // Parallel: the same objects in the same order.
    std::vector<BoosterAvailabilityClass> boosterAvailablePositions, boosterNotAvailablePositions;
    std::vector<ShopPositionBasedOnSelection> ShopSpawnItem;  // by arena shape, then size

    static constexpr float kDefaultZoneRadius = 6;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Lays the shop out with the powers section, or without it for the powers variant 0.
    void LayOut();
    // The zone radius at the saved arena shape and size; a pair the table has no row for
    // reads as the default.
    float GiveMeRadiusOfZone() const;
};

}  // namespace pf
