// Barriers: entering an island shows one barrier object of the saved type, raises it
// out of the ground and then lets it settle into its physics; leaving lowers it.

#include <gtest/gtest.h>

#include <cmath>

#include "LevelsFixture.h"
#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "levels/FlatBoxAnim.h"
#include "levels/LevelTables.h"
#include "levels/MapDetailsSelector.h"
#include "levels/RotateMe.h"
#include "pieces/PieceLayers.h"

namespace pf::levelstest {
namespace {

// Takes the barrier as a whole, so each check on its result covers every body of a barrier built
// from several parts.
std::vector<Rigidbody*> Bodies(GameObject& go) {
    return go.GetComponentsInChildren<Rigidbody>(true);
}

// Adds up the active objects over all the type lists of one size, so a result of 1 also proves
// that no barrier of another type came up beside the chosen one.
int Shown(const MapDetailsSelector& m, int size) {
    int n = 0;
    for (auto& list : m.barriers[size_t(size)])
        for (auto& b : list) n += b->activeSelf();
    return n;
}

TEST_F(LevelsFixture, EachBarrierTypeRisesSettlesMovesAndDrops) {
    struct Case {
        int type;
        int list;  // the list it draws from
        const char* name;
    } cases[] = {{0, 0, "box"}, {1, 1, "moving"}, {2, 2, "static"}, {3, 3, "destroyer"}};
    // Runs every size with every type, each on a fresh Build(), so that no barrier left from the
    // case before can be counted.
    for (int size = 0; size < kMapSizes; ++size)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " size " + std::to_string(size));
            Build();
            // Both keys are saved before StartMap(), which picks the barrier by them.
            save::LastSelectedMapSize.Set(size);
            save::LastSelectedBarrierType.Set(c.type);
            MapDetailsSelector* m = MapDetailsSelector::Create(*scene, size % 4, {0, 0, 20}, nullptr);
            // Nothing may show before StartMap(); otherwise the count of 1 after it would not
            // prove that StartMap() showed the barrier.
            EXPECT_EQ(Shown(*m, size), 0);
            m->StartMap();
            GameObject* b = m->raisedBarrier();
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(Shown(*m, size), 1);
            // A list can hold several barriers and the pick among them is not fixed, so the test
            // only asks that the raised one belongs to the list of this size and type.
            bool inList = false;
            for (auto& o : m->barriers[size_t(size)][size_t(c.list)]) inList |= o.Get() == b;
            EXPECT_TRUE(inList);

            // Rising: a metre down, kinematic, back at its height after the rise.
            const float top = 0;  // built at the island's height
            // Checked before a single frame has run: StartMap() itself has to sink the barrier, or
            // it would be seen at full height first.
            EXPECT_NEAR(b->transform().position().y, top - 1, 1e-4);
            for (Rigidbody* rb : Bodies(*b)) EXPECT_TRUE(rb->isKinematic);
            // The rise time is in seconds and 60 frames make one. The cast cuts off a part frame
            // and the 3 spare frames cover it: 0.52 s gives 31 + 3 = 34 frames.
            Frames(int(m->barrierMoveUpTime * 60) + 3);
            EXPECT_NEAR(b->transform().position().y, top, 1e-3);

            // Settled: on the barrier layer, each body as its type says.
            for (Rigidbody* rb : Bodies(*b)) {
                GameObject& g = rb->gameObject();
                EXPECT_EQ(g.layer, BarrierLayer());
                // A slider carries its FlatBoxAnim on the body itself, while a spinning part has
                // RotateMe on its parent, hence the look one level up.
                const bool mover =
                    g.GetComponent<FlatBoxAnim>() ||
                    (g.transform().parent() && g.transform().parent()->gameObject().GetComponent<RotateMe>());
                // Only types 1 and 3 pin bodies, and both pin movers and tagged destroyers. In
                // types 0 and 2 every body ends up dynamic with gravity.
                const bool pinned = (c.type == 1 && (mover || g.CompareTag("DestroyerObstacle"))) ||
                                    (c.type == 3 && (g.CompareTag("DestroyerObstacle") || mover));
                EXPECT_EQ(rb->isKinematic, pinned) << g.name;
                EXPECT_EQ(rb->useGravity, !pinned) << g.name;
            }

            // Movers keep moving and stay between their turning points.
            std::vector<std::pair<Transform*, Vec3>> sliders;
            // Poses are recorded after the barrier has settled, so the later comparison measures
            // the movers and not the rise.
            std::vector<std::pair<Transform*, Quat>> spinners;
            for (auto* f : b->GetComponentsInChildren<FlatBoxAnim>())
                sliders.emplace_back(&f->transform(), f->transform().localPosition);
            for (auto* r : b->GetComponentsInChildren<RotateMe>())
                spinners.emplace_back(&r->transform(), r->transform().localRotation);
            Frames(240);
            for (auto& [t, was] : sliders) {
                auto* f = t->gameObject().GetComponent<FlatBoxAnim>();
                // A slider moves along one local axis, x when isx is set and z otherwise. The 0.05
                // allows for a step past the turning point.
                const float at = f->isx ? t->localPosition.x : t->localPosition.z;
                EXPECT_GE(at, f->minpos - 0.05f);
                EXPECT_LE(at, f->maxpos + 0.05f);
                EXPECT_NE(t->localPosition, was);
            }
            // The dot product of two unit quaternions is the cosine of half the angle between
            // them, so an unmoved part gives 1. A turn of 10 degrees gives about 0.996, well past
            // the 1e-4 limit.
            for (auto& [t, was] : spinners) EXPECT_GT(std::abs(glm::dot(t->localRotation, was) - 1), 1e-4);
            // The loops above pass on empty lists, so the types that must have movers are checked
            // for having at least one.
            if (c.type == 1 || c.type == 3) {
                EXPECT_FALSE(sliders.empty() && spinners.empty());
            }

            // Leaving: every shown barrier goes kinematic and two metres down, still shown.
            const float y = b->transform().position().y;
            m->TurnOffAllBarrier();
            for (Rigidbody* rb : Bodies(*b)) EXPECT_TRUE(rb->isKinematic);
            Frames(int(m->barrierMoveUpTime * 60) + 3);
            // The drop counts from the height just before leaving, not from the sunken start: a
            // barrier standing at 0 ends at -2, a metre lower than where its rise began.
            EXPECT_NEAR(b->transform().position().y, y - 2, 1e-3);
            EXPECT_TRUE(b->activeSelf());
        }
}

TEST_F(LevelsFixture, ASliderTurnsAtBothEndsWhateverTheSignOfItsSpeed) {
    for (float speed : {1.5f, -1.5f}) {
        SCOPED_TRACE(speed);
        Build();
        GameObject* g = scene->Create("Slider");
        auto* f = g->AddComponent<FlatBoxAnim>();
        f->speed = speed;
        f->minpos = -1;
        f->maxpos = 1;
        // Both extremes start at 0 and only widen, so they come near -1 and 1 only if the slider
        // really reached both ends within the 600 frames.
        float lo = 0, hi = 0;
        for (int i = 0; i < 600; ++i) {
            Frames(1);
            lo = std::min(lo, g->transform().localPosition.x);
            hi = std::max(hi, g->transform().localPosition.x);
        }
        EXPECT_NEAR(lo, -1, 0.05f);
        EXPECT_NEAR(hi, 1, 0.05f);
        // isx is left at its default here, so this also fixes the default axis as x.
        EXPECT_EQ(g->transform().localPosition.z, 0);
    }
}

}  // namespace
}  // namespace pf::levelstest
