#pragma once
// Surface properties of a collider. Each contact combines the two colliders'
// values with the combine rule of higher priority (Average < Minimum < Multiply <
// Maximum). Static friction holds contacts that are not sliding (tangential speed
// under PhysicMaterial::kStaticSpeed), dynamic friction brakes sliding ones.

namespace pf {

enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
    float bounciness = 0.f;  // 0 = no bounce, 1 = keeps the normal speed
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    // Below this tangential speed (m/s) a contact counts as sticking.
    static constexpr float kStaticSpeed = 0.05f;

    static float Combine(float a, float b, PhysicMaterialCombine ruleA, PhysicMaterialCombine ruleB);
};

}  // namespace pf
