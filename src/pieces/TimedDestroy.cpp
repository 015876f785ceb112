/*
 * Schedules its own object's destruction from Start, with the lifetime set by then.
 */
#include "pieces/TimedDestroy.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace pf {

void TimedDestroy::Start() { scene().Destroy(&gameObject(), lifetime); }

}  // namespace pf
