/*
 * Builds and tears down the scene the camera tests run in, and places pieces and turn state for
 * them. SetUp resets the shared state first, then creates the scene, the match controller and the
 * camera, and installs the rig on top of them. Pieces are entered in the match controller's team
 * lists as well as in the scene, and KnockOut undoes both. Tests advance the scene through Frames
 * in fixed steps.
 */
#include "CameraFixture.h"

#include <algorithm>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "match/GameManager.h"
#include "match/Globals.h"
#include "support/ScratchPrefs.h"
#include "ui/CameraHooks.h"
#include "ui/CameraMovement.h"
#include "ui/HapticManager.h"
#include "ui/OrbitCamera.h"

namespace pf::cameratest {

void CameraFixture::SetUp() {
    ASSERT_TRUE(test::OpenScratchPrefs(root));
    Time::Reset();
    ResetGlobals();
    // The fixed seed makes random choices repeat from run to run.
    Random::InitState(7);

    scene = std::make_unique<Scene>();
    scene->AddSystem<PhysicsWorld>();
    input = &scene->AddSystem<PointerInput>();
    gm = scene->Create("GameManager")->AddComponent<GameManager>();
    gm->SetEnabled(false);  // the tests play the turn state themselves
    camera = scene->Create("Main Camera")->AddComponent<Camera>();
    rig = CameraHooks::Install(*scene, *camera);
    // Read after Install, which is given the scene and camera to set these up.
    orbit = OrbitCamera::Instance;
    haptics = HapticManager::Instance;
    CameraHooks::ApplyCameraRow(*scene, camera, Row(), Vec3(0.f));
    // Any status but Playing keeps the rig from turning until a test asks for it.
    gm->CurrentGamestatus = GameStatus::Start;
}

void CameraFixture::TearDown() {
    // The scene goes while the scratch settings are still open, so nothing it destroys outlives
    // them.
    scene.reset();
    test::CloseScratchPrefs(root);
}

void CameraFixture::Frames(int n) {
    for (int i = 0; i < n; ++i) scene->Frame(kFrame);
}

Levelcamera CameraFixture::Row(float minX, float maxX, float radius, float fov) {
    Levelcamera row;
    row.CameraRotateRadius = radius;
    row.MinXRot = minX;
    row.MaxXRot = maxX;
    row.finalViewDistance = 15;
    row.nearClip = 0.3f;
    row.farClip = 52;
    row.fieldOfView = fov;
    return row;
}

namespace {
Rigidbody* Body(Scene& scene, const char* tag, Vec3 position) {
    GameObject* g = scene.Create(tag);
    g->tag = tag;
    g->transform().SetPosition(position);
    auto* body = g->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return body;
}
}  // namespace

GameObject* CameraFixture::PlayerPiece(Vec3 position, bool king) {
    Rigidbody* body = Body(*scene, king ? "Player2Boss" : "Player2", position);
    gm->PlayerTeam2.push_back(body);
    return &body->gameObject();
}

GameObject* CameraFixture::ComputerPiece(int side, Vec3 position, bool king) {
    Rigidbody* body = Body(*scene, king ? "Player1Boss" : "Player1", position);
    // Grows the list on demand: side 1 on an empty list resizes it to 2 and leaves side 0 with no
    // pieces.
    if (int(gm->PlayerTeam1.size()) <= side) gm->PlayerTeam1.resize(size_t(side) + 1);
    gm->PlayerTeam1[size_t(side)].AiTeam.push_back(body);
    return &body->gameObject();
}

void CameraFixture::KnockOut(GameObject* piece) {
    Rigidbody* body = piece->GetComponent<Rigidbody>();
    std::erase(gm->PlayerTeam2, Ref<Rigidbody>(body));
    // Searches every side, so the caller need not say whose piece it is. An emptied side keeps its
    // slot, and the other side numbers stay valid.
    for (auto& side : gm->PlayerTeam1) std::erase(side.AiTeam, Ref<Rigidbody>(body));
    rig->ForgetTracked(piece);
    piece->SetActive(false);
}

void CameraFixture::PlayersTurnWithTracking() {
    gm->CurrentGamestatus = GameStatus::Playing;
    gm->currentPlayerTurn = 1;
    rig->StartTrack = true;
    Globals.iscameramove = false;
}

float CameraFixture::RigYaw() const {
    return ToEulerDegrees(rig->transform().rotation()).y;
}
float CameraFixture::RigPitch() const {
    return ToEulerDegrees(rig->transform().rotation()).x;
}

}  // namespace pf::cameratest
