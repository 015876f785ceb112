/*
 * Gives every known part of the bonus course its drawn look, frame by frame. LateUpdate walks the
 * children of the level parent and hands those without a CourseLook marker to DressPart, which
 * picks a dresser by object name and then adds the marker. The dressers read sizes from the
 * colliders and rules already on a part, so the course has to add these before the part is first
 * seen here. Afterwards the sea is laid if there is none, and each piece's current state is passed
 * to its FlickLook and hint; pads follow their own state through PadLook.
 */
#include "view/BonusCourseView.h"

#include <algorithm>
#include <string>
#include <vector>

#include "bonus/BonusCourse.h"
#include "bonus/BonusMapManager.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CylinderCollider.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "levels/ArenaTables.h"
#include "levels/IslandLook.h"
#include "pieces/PiecePrefabs.h"
#include "view/ArenaView.h"
#include "view/FlickLook.h"
#include "view/LookParts.h"
#include "view/Pulse.h"

namespace pf {

namespace {

// Child slots of a course piece, as the course builds it.
constexpr int kHolderSlot = 2, kTrailSlot = 3, kHintSlot = 4;

Material Gold() {
    Material m = Lit(Vec3(1.f, 0.8f, 0.2f), 0.9f, 50, 0.35f);
    // The emissive part does not depend on the lights, so a face turned away from them stays
    // golden instead of going dark.
    m.emissive = {0.22f, 0.14f, 0.f};
    return m;
}

// The pads' colours rise with what they pay.
Vec3 PadColor(int multiplier) {
    // The bands leave no gaps: 1 and below is blue, 2 green, 3 and 4 orange, 5 and up pink.
    if (multiplier <= 1) return {0.55f, 0.75f, 0.95f};
    if (multiplier == 2) return {0.35f, 0.85f, 0.45f};
    if (multiplier <= 4) return {1.f, 0.62f, 0.2f};
    return {0.95f, 0.3f, 0.55f};
}

// Marks a part as dressed; a destroyed part's address may come back for a new one.
class CourseLook : public Component {};

// Keeps a pad's label, arrow and glow as the pad's state is.
class PadLook : public Component {
  public:
    Ref<TextMesh> label;
    Ref<GameObject> arrow, reached;
    // Starts at a value no ordinary multiplier has, so the first LateUpdate writes the label;
    // later the string is rebuilt only when the multiplier changes.
    int shown = -1;
    void LateUpdate() override {
        const BonusObject* pad = gameObject().GetComponent<BonusObject>();
        if (!pad) return;
        if (label && pad->multiplier != shown) {
            shown = pad->multiplier;
            label->text = "x" + std::to_string(shown);
        }
        // The state is compared first, so SetActive runs only on a change and not every frame.
        if (arrow && arrow->activeSelf() != pad->Arrow) arrow->SetActive(pad->Arrow);
        if (reached && reached->activeSelf() != pad->circleParticle) reached->SetActive(pad->circleParticle);
    }
};

void DressFloor(GameObject& floor) {
    const auto* box = floor.GetComponent<BoxCollider>();
    if (!box) return;
    // The top of the floor is the course's height 0.
    GameObject* root = Child(floor, "FloorLook", {0, box->size.y * 0.5f, 0});
    auto* look = root->AddComponent<IslandLook>();
    look->box = true;
    look->halfX = box->size.x * 0.5f;
    look->halfZ = box->size.z * 0.5f;
    // Takes the longer half side: a floor 8 wide and 20 long gives halves of 4 and 10 and a radius
    // of 10.
    look->radius = std::max(look->halfX, look->halfZ);
    look->height = 1.2f;
    look->topColor = {0.98f, 0.9f, 0.62f, 1};
    look->sideColor = {0.62f, 0.45f, 0.3f, 1};
    look->trimColor = {1.f, 0.83f, 0.3f, 1};
    // The same object serves as arena root and as island. No sea is asked for here, because
    // LateUpdate lays one that does not go away with the floor.
    ArenaView::Dress(*root, *root, *look, ArenaTables::Get().waterLevel, false);
}

void DressWall(GameObject& wall) {
    const auto* box = wall.GetComponent<BoxCollider>();
    if (!box) return;
    GameObject* g = Child(wall, "WallLook");
    g->AddComponent<MeshRenderer>(MeshFactory::Box(box->size), Lit({0.7f, 0.68f, 0.66f}, 0.1f, 20));
    // Centred on the wall's top face and 0.06 larger each way, the cap stands out 0.03 on every
    // side, so its faces never coincide with the wall's and flicker.
    GameObject* cap = Child(wall, "WallCap", {0, box->size.y * 0.5f, 0});
    cap->AddComponent<MeshRenderer>(MeshFactory::Box({box->size.x + 0.06f, 0.06f, box->size.z + 0.06f}),
                                    Lit({0.86f, 0.84f, 0.8f}, 0.1f, 20));
}

void DressCoin(GameObject& coin) {
    // Upright, spinning about the vertical so it catches the light.
    GameObject* spinner = Child(coin, "CoinLook");
    auto* spin = spinner->AddComponent<Spin>();
    // Out of step with one another, so a row of coins does not turn as one.
    const Vec3 at = coin.transform().position();
    // The phase is in degrees and fixed when the coin is dressed: a coin at x 1, z 2 starts at 37
    // + 106 = 143.
    spin->phase = 37.f * at.x + 53.f * at.z;
    // The tilt needs its own child: Spin overwrites the spinner's whole local rotation each frame,
    // so a tilt set there would be lost.
    GameObject* face = Child(*spinner, "Face");
    face->transform().localRotation = EulerDegrees({90, 0, 0});
    Material rim = Gold();
    rim.baseColor = {1.f, 0.9f, 0.45f, 1.f};
    face->AddComponent<MeshRenderer>(MeshFactory::Cylinder(0.24f, 0.06f, 24, 0.015f),
                                     std::vector<Material>{Gold(), rim, rim});
}

void DressPad(GameObject& pad) {
    const auto* shape = pad.GetComponent<CylinderCollider>();
    const auto* rules = pad.GetComponent<BonusObject>();
    if (!shape || !rules) return;
    // The trigger is the pad less a puck's radius; the drawn pad is the whole of it.
    const float radius = shape->radius + kPuckRadius;
    // The pad's origin is the middle of its collider, so the drawn parts are measured up from its
    // underside. Disc, ring, centre and glow lie at 0.006, 0.01, 0.012 and 0.02 above it; at equal
    // heights they would flicker through one another.
    const float floor = -shape->height * 0.5f;
    const Vec3 color = PadColor(rules->multiplier);
    GameObject* disc = Child(pad, "PadDisc", {0, floor + 0.006f, 0});
    disc->AddComponent<MeshRenderer>(MeshFactory::Disc(radius, 48),
                                     Lit(glm::mix(color, Vec3(1.f), 0.35f), 0.1f, 20));
    GameObject* ring = Child(pad, "PadRing", {0, floor + 0.01f, 0});
    ring->AddComponent<MeshRenderer>(MeshFactory::Disc(radius, 48, radius * 0.78f), Lit(color, 0.3f, 20));
    GameObject* centre = Child(pad, "PadCentre", {0, floor + 0.012f, 0});
    centre->AddComponent<MeshRenderer>(MeshFactory::Disc(radius * 0.3f, 32), Lit(color, 0.3f, 20));

    auto* look = pad.AddComponent<PadLook>();
    GameObject* label = Child(pad, "PadLabel", {0, floor + 0.9f, 0});
    auto* text = label->AddComponent<TextMesh>("x" + std::to_string(rules->multiplier));
    text->fontSize = 0.55f;
    text->outlineWidth = 0.16f;
    text->color = Vec4(1.f);
    text->outlineColor = Vec4(color * 0.45f, 1.f);
    look->label = text;

    GameObject* arrow = Child(pad, "PadArrow", {0, floor + 1.7f, 0});
    arrow->transform().localRotation = EulerDegrees({180, 0, 0});
    arrow->AddComponent<MeshRenderer>(MeshFactory::Cone(0.22f, 0.4f, 20), Lit(color, 0.4f, 20));
    auto* bob = arrow->AddComponent<Pulse>();
    bob->frequency = 1.8f;
    // No scaling, so the arrow only moves up and down.
    bob->scaleAmount = 0;
    bob->bobHeight = 0.12f;
    look->arrow = arrow;

    GameObject* reached = Child(pad, "PadReached", {0, floor + 0.02f, 0});
    // The inner radius equals the pad's drawn radius, so the glow forms a band 0.25 wide around
    // the pad and leaves its colours uncovered.
    reached->AddComponent<MeshRenderer>(MeshFactory::Disc(radius + 0.25f, 48, radius),
                                        Glow(Vec3(1.f, 0.95f, 0.6f), 0.85f));
    auto* pulse = reached->AddComponent<Pulse>();
    pulse->frequency = 2.4f;
    pulse->scaleAmount = 0.1f;
    pulse->alphaLow = 0.4f;
    pulse->alphaHigh = 0.95f;
    // Set at once so that the glow does not show before PadLook's first update; from then on
    // PadLook switches it.
    reached->SetActive(rules->circleParticle);
    look->reached = reached;
}

void DressPiece(GameObject& piece) {
    FlickLook* look = FlickLook::Dress(piece, false, kHolderSlot, kTrailSlot);
    // Model and skin are read from the save once, when the piece is dressed; LateUpdate does not
    // pass them on again.
    look->family = save::selectedModelIndex.Get();
    look->skin = save::PlayerSkinColorIndex.Get();
    if (Transform* hint =
            piece.transform().childCount() > kHintSlot ? piece.transform().GetChild(kHintSlot) : nullptr) {
        // Lowered by half the puck's height to lie just above the ground. As a child of the hint
        // it appears and disappears with it, so LateUpdate needs to switch only the hint.
        GameObject* ring = Child(hint->gameObject(), "HintRing", {0, -kPuckHeight * 0.5f + 0.02f, 0});
        ring->AddComponent<MeshRenderer>(MeshFactory::Disc(0.62f, 32, 0.46f), Glow(Vec3(1.f), 0.9f));
        auto* pulse = ring->AddComponent<Pulse>();
        pulse->frequency = 2.f;
        pulse->scaleAmount = 0.15f;
        pulse->alphaLow = 0.4f;
        pulse->alphaHigh = 1.f;
    }
}

}  // namespace

void Spin::Update() {
    // The angle comes from the absolute time and not from added steps, so the coins keep their
    // offsets whatever the frame rate. At 160 degrees per second a turn takes 2.25 seconds.
    transform().localRotation = EulerDegrees({0, phase + degreesPerSecond * float(Time::time), 0});
}

BonusCourseView* BonusCourseView::Install(Scene& scene) {
    return scene.Create("BonusCourseView")->AddComponent<BonusCourseView>();
}

bool BonusCourseView::DressPart(GameObject& part) {
    const std::string& name = part.name;
    if (name == "BonusFloor")
        DressFloor(part);
    else if (name == "BonusWall")
        DressWall(part);
    else if (name == "BonusCoin")
        DressCoin(part);
    else if (name == "BonusPad")
        DressPad(part);
    else if (name == "BonusPiece")
        DressPiece(part);
    else
        return false;
    // The marker goes on even when a dresser returned early for want of a collider, so such a part
    // is not tried again. Unknown names get no marker and are looked up again each frame.
    part.AddComponent<CourseLook>();
    return true;
}

void BonusCourseView::LateUpdate() {
    BonusMapManager* m = BonusMapManager::Instance;
    if (!m || !m->levelparent) return;
    GameObject& parent = *m->levelparent;
    // Walks a copy of the child list, so objects created while dressing cannot disturb the loop.
    for (Transform* child : std::vector<Transform*>(parent.transform().children())) {
        GameObject& part = child->gameObject();
        if (!part.GetComponent<CourseLook>()) DressPart(part);
    }
    if (!sea_) {
        // One sea for the course's whole life: second chances rebuild only the course.
        const BonusCourseTemplate& course = m->CurrentBonusLevelData.BonusMapPrefab;
        GameObject* sea = scene().Create("BonusSea");
        sea->transform().SetPosition(parent.transform().position());
        // Half the longer side serves as the island radius, which keeps the far islets clear of a
        // long, narrow course.
        ArenaView::DressSea(*sea, std::max(course.width, course.length) * 0.5f,
                            ArenaTables::Get().waterLevel);
        sea_ = sea;
    }
    // Runs after the dressing pass, so a new piece already has its FlickLook on the frame it
    // appears. References that no longer point to a piece are skipped.
    for (const Ref<playerControllerBonus>& p : m->playerObject) {
        playerControllerBonus* piece = p.Get();
        if (!piece) continue;
        if (auto* look = piece->gameObject().GetComponent<FlickLook>())
            look->Show(piece->CurrentLevel, piece->aimShown && piece->isMouseDown, piece->aimEnd,
                       piece->trailShown);
        if (Transform* hint = piece->transform().childCount() > kHintSlot
                                  ? piece->transform().GetChild(kHintSlot)
                                  : nullptr)
            if (hint->gameObject().activeSelf() != m->HandShown) hint->gameObject().SetActive(m->HandShown);
    }
}

}  // namespace pf
