// The shot recorder over a bare physics scene: its clock and cap, its guards, the
// variant that switches it off, its read-outs, and pieces destroyed since its refresh.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rewindable.h"
#include "match/Shoot3DManager.h"
#include "physics/PhysicsFixture.h"
#include "support/ScratchPrefs.h"

namespace pf::test {
namespace {

class RecorderTest : public PhysicsTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::OpenScratchPrefs(dir));
        PhysicsTest::SetUp();
        Block("slab", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    }
    void TearDown() override {
        PhysicsTest::TearDown();
        test::CloseScratchPrefs(dir);
    }
    // The recorder under a saved variant, with two pieces, past its start-up check.
    Shoot3DManager* Recorder(int variant) {
        save::PopupType.Set(variant);
        for (int i = 0; i < 2; ++i)
            Puck("piece", Vec3(float(i) * 2.f - 1.f, 0.15f, 0))->AddComponent<Rewindable>();
        auto* rec = scene->Create("Shoot3DManager")->AddComponent<Shoot3DManager>();
        rec->settingsDelay = 0.5f;
        Steps(1);
        rec->RefreshItems();
        return rec;
    }
    void Seconds(float s) { Steps(int(std::lround(s / dt()))); }
    std::filesystem::path dir;
};

TEST_F(RecorderTest, ClockCountsTheRecordingUpToTheCapAndDownWhileRewinding) {
    Shoot3DManager* rec = Recorder(0);
    EXPECT_FALSE(rec->m_is_rewinding) << "nothing is rewinding before anything was recorded";
    ASSERT_EQ(rec->itemCount(), size_t(2));
    rec->m_record_duration = 1.f;
    rec->RefreshItems();
    rec->StartRecord();
    Seconds(0.5f);
    EXPECT_NEAR(rec->m_time, 0.5f, 0.05f);
    EXPECT_EQ(rec->recordTimeLabel(), "Record Time: 0/1 s");
    Seconds(2.f);
    EXPECT_FLOAT_EQ(rec->m_time, 1.f);
    EXPECT_EQ(rec->recordTimeLabel(), "Record Time: 1/1 s");
    rec->m_rewindSpeed = 2;
    rec->StartRewind();
    EXPECT_TRUE(rec->m_is_rewinding);
    Seconds(0.25f);
    EXPECT_NEAR(rec->m_time, 0.5f, 0.05f);
    Seconds(0.4f);
    EXPECT_FALSE(rec->m_is_rewinding);
    EXPECT_EQ(rec->m_time, 0.f);
    EXPECT_EQ(rec->keepVelocityLabel(), "Keep velocity: yes");
    rec->m_keep_velocity = false;
    EXPECT_EQ(rec->keepVelocityLabel(), "Keep velocity: no");
}

TEST_F(RecorderTest, RepeatedStartsAndStopsAreIgnored) {
    Shoot3DManager* rec = Recorder(0);
    rec->StopRewind();  // not rewinding
    EXPECT_FALSE(rec->m_is_rewinding);
    rec->StartRewind();  // nothing recorded: nothing to play, no flag left set
    EXPECT_FALSE(rec->m_is_rewinding);
    rec->StartRecord();
    Seconds(1.f);
    rec->StartRewind();
    const float left = rec->m_time;
    rec->StartRewind();
    EXPECT_EQ(rec->m_time, left);
    EXPECT_TRUE(rec->m_is_rewinding);
    rec->StopRewind();
    rec->StopRewind();
    EXPECT_FALSE(rec->m_is_rewinding);
}

// Under any variant but 0 the recorder is off: its list stays empty, a rewind never
// starts, and the start-up check leaves nothing waiting.
TEST_F(RecorderTest, VariantsOtherThanZeroSwitchItOff) {
    for (int variant : {1, 2, -7}) {
        SCOPED_TRACE(variant);
        TearDown();
        SetUp();
        Shoot3DManager* rec = Recorder(variant);
        EXPECT_TRUE(rec->switchedOff());
        EXPECT_EQ(rec->itemCount(), size_t(0));
        rec->StartRecord();
        Seconds(1.5f);
        EXPECT_EQ(rec->m_time, 0.f);
        rec->StartRewind();
        EXPECT_FALSE(rec->m_is_rewinding);
        EXPECT_FALSE(rec->HasShotToRewind());
    }
    // The start-up check alone (no refresh) switches it off as well.
    TearDown();
    SetUp();
    save::PopupType.Set(1);
    auto* rec = scene->Create("Shoot3DManager")->AddComponent<Shoot3DManager>();
    Seconds(1.2f);
    EXPECT_TRUE(rec->switchedOff());
    EXPECT_FALSE(rec->m_is_rewinding);
}

TEST_F(RecorderTest, PiecesDestroyedSinceTheRefreshAreSkipped) {
    Shoot3DManager* rec = Recorder(0);
    GameObject* moving = Puck("moving", Vec3(4, 0.15f, 0));
    moving->AddComponent<Rewindable>();
    Steps(1);
    rec->RefreshItems();
    ASSERT_EQ(rec->itemCount(), size_t(3));
    const Vec3 start = moving->transform().position();
    rec->StartRecord();
    moving->GetComponent<Rigidbody>()->constraints = RigidbodyConstraints::None;
    moving->GetComponent<Rigidbody>()->SetVelocity(Vec3(0, 0, 4));
    Seconds(0.5f);
    for (GameObject* g : {scene->Find("piece")}) scene->Destroy(g);
    Seconds(0.5f);
    EXPECT_EQ(rec->itemCount(), size_t(2));
    rec->StartRewind();
    for (int i = 0; i < 200 && rec->m_is_rewinding; ++i) scene->Frame(kFrame);
    EXPECT_FALSE(rec->m_is_rewinding);
    EXPECT_LT(glm::length(moving->transform().position() - start), 1e-3f);
    EXPECT_EQ(rec->bufferBytes(), 2 * moving->GetComponent<Rewindable>()->bufferBytes());
}

}  // namespace
}  // namespace pf::test
