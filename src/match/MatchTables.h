#pragma once
// Authored tuning tables of the match: flick force and damping rows keyed by game
// level, and the per-island camera rows.

#include <string>
#include <vector>

namespace pf {

struct DragClass {
    std::string LevelName;
    int LevelIndex = 0;                   // first game level the row applies to
    std::vector<float> DragforcePlayer;   // by piece level
    float DragforcePlayerBoss = 0;        // piece code 5: the king
};

struct DragAmountClass {
    int LevelIndex = 0;
    std::vector<float> DragAmountPlayer;      // plain linear damping by piece level
    float DragAmountPlayerBoss = 0;
    std::vector<float> FireDragAmountPlayer;  // damping while the piece's side fires
    float FireDragAmountPlayerBoss = 0;
};

struct Levelcamera {
    std::string LevelName;
    float CameraRotateRadius = 10;
    float MinXRot = 30;
    float MaxXRot = 70;
    float stage1Dist = 0;
    float stage2Dist = 0;
    float Stage1Radius = 0;
    float startViewDistance = 0;
    float finalViewDistance = 0;
    // Clip planes of the gameplay camera for this island; they set the drag scale.
    float nearClip = 0.3f;
    float farClip = 40;
    float fieldOfView = 50;
};

struct CameraSettingclass {
    std::string about;
    std::vector<Levelcamera> LevelCameraSetting;  // by map size
};

// Index of the last row whose start level is at or below `level` (0 when none is).
template <class Row, class Key>
size_t LastRowAtOrBelow(const std::vector<Row>& rows, int level, Key key) {
    size_t found = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (key(rows[i]) <= level) found = i;
    return found;
}

}  // namespace pf
