#pragma once
// Per-level tables of the pieces: sizes, models, masses, speeds, aim-line and trail
// widths and physics materials. Tables marked "model index" are read through
// GiveMeModelIndexes(level); the others by level directly.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

class GameObject;
class Scene;

struct StoneCharacteristics {
    std::string About;
    float Mass = 1;
    float SpeedMultiplier = 1;
};

struct PieceMaterial {
    float staticFriction = 0.3f;
    float dynamicFriction = 0.3f;
    float bounciness = 0.2f;
};

struct PieceTables {
    int pawnModelCount = 8;  // length of the home board's model list; top level = count - 1
    bool isVideo = false;
    std::vector<int> Version1Indexes;  // level -> model index
    std::vector<int> Version2Indexes;
    std::vector<Vec3> CharacterPawnsoffsetsScale;  // model index
    Vec3 ScaleFactorAfterLastModelReached{0.1f, 0.1f, 0.1f};
    std::vector<Vec3> GameCharacterPawnsoffsetsRotation;    // model index
    std::vector<Vec3> GameAICharacterPawnsoffsetsRotation;  // level
    std::vector<Vec3> GameCharacterPawnsoffsetsStart;       // model index
    std::vector<Vec3> GameCharacterPawnsoffsetsScale;       // model index
    std::vector<float> CharacterLR;                         // level
    std::vector<float> CharacterTR;                         // level
    std::vector<PieceMaterial> CharacterPhysicsMats;        // level
    std::vector<PieceMaterial> CharacterPhysicsMatsShieldOn;  // level
    std::vector<Vec3> SizeUpEffectOffsetBasedOnLevel;       // level
    std::vector<StoneCharacteristics> StoneDetailsBasedOnStoneLevel;
    std::vector<StoneCharacteristics> FirstLevelPlayerStoneDetailsBasedOnStoneLevel;
    std::vector<StoneCharacteristics> FirstLevelAIStoneDetailsBasedOnStoneLevel;
    std::vector<int> killCoins;  // coins for knocking out a computer piece, by level

    // Growth steps shared by every piece of the match.
    int extraScaleForKing = 0;
    int extraScaleForQueenA = 0;

    int topLevel() const { return pawnModelCount - 1; }
    int GiveMeModelIndexes(int level) const;
    // Safe reads: the last entry stands in for a level beyond a table.
    template <class T>
    static const T& At(const std::vector<T>& table, int index) {
        static const T fallback{};
        if (table.empty()) return fallback;
        if (index < 0) index = 0;
        return table[size_t(index) < table.size() ? size_t(index) : table.size() - 1];
    }

    static PieceTables& Get();
};

// Builds the visible model of a piece under its skin holder; the presentation layer
// installs one that draws, the default makes an empty object.
struct PieceArt {
    using ModelBuilder = std::function<GameObject*(Scene&, int level, bool ai, int modelIndex, int skinIndex)>;
    static ModelBuilder& Builder();
};

}  // namespace pf
