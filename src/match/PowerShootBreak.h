#pragma once
// The break-apart fragments of a cut or smashed piece, and the power-shot and sword
// tuning the pieces read.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace pf {

class PlayerController;

// One piece level's fragments: templates and their offsets from the piece centre.
struct DestructionObjectClass {
    std::vector<std::string> Objects;
    std::vector<Vec3> Positions;
};

// What a fragment wears: the colour drawn from the broken piece's, and whose it was.
class BreakPart final : public Component {
  public:
    Vec4 color{1.f};
    int level = 0;
    int side = 1;  // 0 the player's piece, 1 a computer piece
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
    float stoneMass = 0.2f;
    float ObjectSclaeDownTime = 1;

    // The colours of a piece's visible materials; the art installs it. Without it a
    // fragment wears white.
    static inline std::function<std::vector<Vec4>(const PlayerController&)> PieceColors;
    static std::vector<Vec4> ColorsOf(const PlayerController& piece);

    void Awake() override;
    void OnDestroy() override;

    // The burst and the fragments of the set at `currentLevel` (clamped to the sets
    // authored) of side `playerIndex`, each coloured with a colour drawn from `colors`.
    void InstantiateParts(Vec3 position, int currentLevel, int playerIndex, const std::vector<Vec4>& colors);
    Sequence ScaleDownObjects(Ref<GameObject> part);
    // Fragments alive now (for tests and benchmarks).
    int liveParts() const { return liveParts_; }

  private:
    int liveParts_ = 0;
};

}  // namespace pf
