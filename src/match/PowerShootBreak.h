#pragma once
// The break-apart fragments of a cut or smashed piece, and the power-shot and sword
// tuning the pieces read.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ease.h"
#include "engine/core/Math.h"

namespace pf {

class PlayerController;

// One piece level's fragments: templates and their offsets from the piece centre.
struct DestructionObjectClass {
    std::vector<std::string> Objects;
    std::vector<Vec3> Positions;
};

// The shapes a fragment set may name, and the size each is drawn at.
struct FragmentTemplate {
    const char* name;
    Vec3 size;
};
inline constexpr FragmentTemplate kFragmentTemplates[] = {{"FragmentChip", {0.16f, 0.1f, 0.16f}},
                                                          {"FragmentWedge", {0.22f, 0.12f, 0.12f}},
                                                          {"FragmentSliver", {0.26f, 0.06f, 0.08f}}};

// One fragment of a broken piece. Fragments are looks, not bodies: they fly, spin,
// bounce on the ground they broke over and sink in the water, but touch no piece, so
// dozens in the air cost next to nothing and never nudge play.
struct BreakFragment {
    Vec3 position{0.f};
    Vec3 velocity{0.f};
    // The tumble: a turn about a fixed axis, kept as an angle so a step is one add.
    Vec3 spinAxis{0, 1, 0};
    float spinRate = 0;  // radians a second
    float turn = 0;      // radians turned since the break
    float scale = 1;
    float age = 0;   // scaled seconds since the break
    float hold = 3;  // seconds at full size before the shrink
    int shape = 0;   // index into kFragmentTemplates
    Vec4 color{1.f};
    int level = 0;
    int side = 1;  // 0 the player's piece, 1 a computer piece
    // The ground below the break, an island's top: a disc of radius groundHalf.x (when
    // groundHalf.y is 0) or a box of half sizes groundHalf along groundAxis and across;
    // none while groundHalf.x is 0.
    Vec2 groundCentre{0.f};
    Vec2 groundAxis{1, 0};
    Vec2 groundHalf{0.f};
    float groundTop = 0;
    float waterTop = -1e9f;
    bool resting = false;

    Quat rotation() const { return glm::angleAxis(turn, spinAxis); }
};

// One material of the power-shot look; colours 0..1.
struct PowerShotMaterial {
    Vec3 color{1.f};
    Vec3 emissive{0.f};
    float specular = 0.5f;
    float rim = 0.3f;
};
// The materials a model's parts wear (the last repeats for further parts).
struct playerMaterials {
    std::vector<PowerShotMaterial> mats;
};
// One look per piece level (0 the king; higher levels take the last).
struct PlayersObjectMaterial {
    std::vector<playerMaterials> playerMaterial;
};

struct PowerShootTuning {
    float AiTurnBackToorignalDelay = 0.5f;
    PlayersObjectMaterial playerPowerShotMat;  // worn during a power shot
    std::string puckbreakBreakPrefab = "PuckBreakBurst";
    std::vector<DestructionObjectClass> CharacterPeseObject;    // the player's pieces, by level
    std::vector<DestructionObjectClass> AICharacterPeseObject;  // computer pieces, by level
};

class PowerShootBreak final : public Component, public PowerShootTuning {
  public:
    static inline PowerShootBreak* Instance = nullptr;

    float BonusRoundStartDelay = 0.5f;
    Vec3 PowerScaleUp{1.f};
    float PowerScaleUptime = 1;
    float ObjectSclaeDownTime = 1;
    Ease DoObjectSclaeDownEaseType = Ease::OutQuad;

    // The colours of a piece's visible materials; the art installs it. Without it a
    // fragment wears white.
    static inline std::function<std::vector<Vec4>(const PlayerController&)> PieceColors;
    static std::vector<Vec4> ColorsOf(const PlayerController& piece);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The burst and the fragments of the set at `currentLevel` (clamped to the sets
    // authored) of side `playerIndex`, each coloured with a colour drawn from `colors`,
    // thrown outward from `position`.
    void InstantiateParts(Vec3 position, int currentLevel, int playerIndex, const std::vector<Vec4>& colors);
    // One step of every fragment's flight, lifetime and shrink.
    void StepFragments(float dt);

    // Fragments alive now. Mutable for the benchmarks, which throw fallen ones up again.
    std::vector<BreakFragment>& fragments() { return fragments_; }
    const std::vector<BreakFragment>& fragments() const { return fragments_; }
    int liveParts() const { return int(fragments_.size()); }

  private:
    // The ground below `at`: the first island top or other still surface under it.
    void FindGround(Vec3 at, BreakFragment& f);
    float NextLookDraw(float lo, float hi);

    std::vector<BreakFragment> fragments_;
    Vec3 gravity_{0.f, -9.81f, 0.f};
    uint64_t lookState_ = 0x2545F4914F6CDD1Dull;
};

}  // namespace pf
