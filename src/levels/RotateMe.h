#pragma once
// Spins its object about its own y axis: the arms and blades of moving barriers. The
// shot recorder plays the spin back with the pieces; meanwhile it stands still.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

class Rewindable;

class RotateMe : public Component {
  public:
    float Speed = 90;  // degrees per second

    void Start() override;
    void Update() override;

  private:
    Ref<Rewindable> rewind_;
};

}  // namespace pf
