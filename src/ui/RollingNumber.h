#pragma once
// A counter that rolls: the game writes the number into `source` (a hidden label, as it
// writes any text), and the label this sits on counts up or down to it over `time`
// instead of jumping, so a balance visibly changes. Text that is not a whole number is
// shown as it is, at once.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace pf {

namespace ui {
class Text;
}

class RollingNumber : public Component {
  public:
    Ref<ui::Text> source;
    float time = 0.6f;  // seconds for a whole change
    std::string prefix;

    void LateUpdate() override;
    // The number shown now and the one it rolls to.
    long long shown() const { return shown_; }
    long long target() const { return to_; }

  private:
    std::string last_;
    long long from_ = 0, to_ = 0, shown_ = 0;
    float t_ = 1;
    bool started_ = false;
};

}  // namespace pf
