/*
 * Shows or hides the shop's hint from one saved flag, which UpdateTutorial reads again at each
 * call, so a change made to the flag elsewhere shows only after the next call.
 */
#include "shop/ShopTutorials.h"

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace pf {

void ShopTutorials::Awake() {
    if (!Instance) Instance = this;
}

void ShopTutorials::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ShopTutorials::Start() {
    UpdateTutorial();
}

bool ShopTutorials::shown() const {
    const GameObject* p = UIPanel.Get();
    return p && p->activeSelf();
}

void ShopTutorials::UpdateTutorial() {
    const bool on = save::ShopTutActivated.Get() == 1;
    for (Ref<GameObject>* o : {&UIPanel, &Hand1, &Hand2})
        if (GameObject* g = o->Get()) g->SetActive(on);
    // The buttons take the opposite of the overlay's state.
    for (Ref<ui::Button>& b : unnecessaryitem)
        if (ui::Button* button = b.Get()) button->interactable = !on;
}

void ShopTutorials::SetTutOn() {
    save::ShopTutActivated.Set(1);
    UpdateTutorial();
}

}  // namespace pf
