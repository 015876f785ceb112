/*
 * Watches the source label each frame and, when its text changes to another whole number, eases
 * from the value now shown to the new one. The result, with the prefix in front, goes into the
 * label on the same object.
 */
#include "ui/RollingNumber.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace pf {

namespace {
// The whole string must parse: "12a", "+5", an empty text and a number too large for long long all
// fail.
bool Whole(const std::string& s, long long& out) {
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && !s.empty();
}
}  // namespace

void RollingNumber::LateUpdate() {
    ui::Text* src = source.Get();
    auto* label = gameObject().GetComponent<ui::Text>();
    if (!src || !label) return;
    if (src->text != last_) {
        last_ = src->text;
        long long v = 0;
        if (!Whole(last_, v)) {
            label->text = last_;
            started_ = false;
            return;
        }
        // The first value shows at once; later ones roll from what shows now.
        from_ = started_ ? shown_ : v;
        to_ = v;
        t_ = started_ ? 0.f : 1.f;
        started_ = true;
    }
    if (!started_) return;
    if (t_ < 1) t_ = std::min(1.f, t_ + Time::unscaledDeltaTime / std::max(time, 1e-3f));
    // Quadratic ease-out: at t_ 0.5, k is 0.75, so a roll from 100 to 200 shows 175.
    const float k = 1 - (1 - t_) * (1 - t_);
    shown_ = from_ + (long long)std::llround(double(to_ - from_) * k);
    const std::string text = prefix + std::to_string(shown_);
    if (label->text != text) label->text = text;
}

}  // namespace pf
