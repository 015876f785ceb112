/*
 * Passes each haptic call on to the current HapticManager, and does nothing while there is none.
 */
#include "ui/TinyHaptic.h"

#include "ui/HapticManager.h"

namespace pf {

void TinyHaptic::playMediumHaptic() {
    if (HapticManager* h = HapticManager::Instance) h->MediumHapticCalled();
}

void TinyHaptic::playHeavyHaptic() {
    if (HapticManager* h = HapticManager::Instance) h->HeavyHapticCalled();
}

}  // namespace pf
