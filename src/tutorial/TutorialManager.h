#pragma once
// The first-run tutorial arena (scene 2): one player piece, computer pieces that appear
// step by step, its own water and arena volumes, camera and flick. Six steps teach the
// flick; OK or Skip ends it ("isHomeTuteOne" and "TComplete" set) and goes back through
// the start-up loader. Every delayed step first checks that the step it was scheduled for
// is still the current one, so an exit that moved the tutorial on cancels it.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "tutorial/TutorialTables.h"

namespace pf {

class Camera;
class GameObject;
class TutorialPC;

class TutorialManager : public Component, public TutorialTables {
  public:
    static inline TutorialManager* Instance = nullptr;

    int TutorialIndex = 1;
    std::string TutorialText;  // the instruction line
    bool Okbtn = false;        // the finishing button shows
    bool HandObj = false;      // the pointing hand of step 1
    Ref<TutorialPC> PlayerObj;
    Ref<GameObject> EnemyObj1, EnemyObj2;
    std::vector<Ref<GameObject>> EnemyObj3;  // the last group, king first
    Ref<Camera> cam;
    Ref<GameObject> camRig;  // the camera's pivot at the island's centre
    bool camTracking = false;

    // The loader's scene index, asked for when the tutorial ends.
    std::function<void(int buildIndex)> loadScene;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;

    // Builds the island, the volumes and the pieces; the steps start with the first frame.
    void Build();

    void StartT1();
    void ST1();
    void StartT2();
    void ST2();
    void StartT3();
    void ST3();
    void StartT4();
    void ST4();
    void StartT4Again();
    void ST4A();
    void StartT5();
    void ST5();
    void StartTfinish();
    void STfinish();
    // The buttons.
    void LoadGameLevel();
    void OnSkip();

    // From the volumes.
    void PieceLeftArena(GameObject& piece);
    void PieceInWater(GameObject& piece);

    bool Fallen(const GameObject& g) const;
    bool finished() const { return finished_; }

  private:
    // Runs `step` after `delay` if the index is still `index` then.
    void After(const char* name, float delay, int index, std::function<void()> step);
    void Step(int index, const std::string& text);
    void Finish(const char* how);
    void Place(GameObject& g, Vec3 at);
    GameObject* Piece(const char* name, const char* tag, Vec3 at, bool player);

    bool finished_ = false;
    bool started_ = false;
    int pendingSetups_ = 0;  // delayed set-ups not yet run
};

// The piece's flick and growth.
class TutorialPC : public Component {
  public:
    int CurrentLevel = 1;
    Vec3 Direction{0.f}, StartPosition{0.f}, EndPosition{0.f};
    TutorialFlick tuning;
    Vec3 ScalerVector{1.f};
    bool lineShown = false, trailShown = false, pointer = false;
    bool isMouseDown = false;

    Vec3 MapPointer(Vec2 screen) const;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerDrag(const PointerEventData& e) override;
    void OnPointerUp(const PointerEventData& e) override;
    void OnCollisionEnter(const Collision& c) override;
    void ScaleMeUp();
};

// The arena volume: a piece that leaves it moves the steps on.
class TutorialEnvironmentCollider : public Component {
  public:
    void OnTriggerExit(Collider& other) override;
};

// The water: a computer piece falling in makes the player's piece grow.
class WaterColliderTutorial : public Component {
  public:
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace pf
