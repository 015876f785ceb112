/*
 * Arranges the shop for powers on or off, and looks up the opponent's zone radius from the saved
 * arena choice. The first instance to wake becomes the shared one.
 */
#include "shop/ShopManager.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "match/GameManager.h"

namespace pf {

void ShopManager::Awake() {
    if (!Instance) Instance = this;
}

void ShopManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ShopManager::Start() {
    LayOut();
}

void ShopManager::LayOut() {
    const bool powers = GameManager::PowersSwitchedOn();
    if (GameObject* b = BoosterObject.Get()) b->SetActive(powers);
    if (GameObject* b = BoosterAvailbleShop.Get()) b->SetActive(powers);
    if (GameObject* b = BoosterNotAvailbleShop.Get()) b->SetActive(!powers);
    // Each list holds a full set of positions, so calling this again after a switch moves the
    // objects back.
    for (const BoosterAvailabilityClass& row :
         powers ? boosterAvailablePositions : boosterNotAvailablePositions)
        if (GameObject* o = row.objectRef.Get())
            if (auto* rt = o->GetComponent<ui::RectTransform>()) rt->anchoredPosition = row.targetPos;
}

float ShopManager::GiveMeRadiusOfZone() const {
    const int shape = save::LastSelectedMapItem.Get();
    const int size = save::LastSelectedMapSize.Get();
    // A negative value becomes huge as size_t, so one comparison covers both ends: with four
    // shapes, -1 and 4 both give the default.
    if (size_t(shape) >= ShopSpawnItem.size()) return kDefaultZoneRadius;
    const auto& sizes = ShopSpawnItem[size_t(shape)].ShapeModel;
    return size_t(size) < sizes.size() ? sizes[size_t(size)].ZoneRadius : kDefaultZoneRadius;
}

}  // namespace pf
