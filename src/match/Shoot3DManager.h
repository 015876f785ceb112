#pragma once
// The shot recorder: every piece and every barrier part carries a Rewindable; the
// recorder starts, stops, clears and reverses them all together and keeps one shared
// clock of the seconds recorded (capped at the record duration) or still to rewind.
// Barriers settle on their island after the round's refresh may have run, so they
// join the list themselves (AddItem) once they stand.
// It records only under the loss-offer variant 0 ("PopupType"); under any other it
// switches itself off at start-up and on every refresh, and then never fills its list.
//
// A rewind only starts when there is something to play (the recorder is on, its clock
// is above 0 and a listed body still lives); so the rewinding flag, which starts
// false, is set only while the clock runs down and always clears within the record
// duration. Members are held by Ref: pieces destroyed since the refresh are skipped.

#include <string>

#include "engine/core/Component.h"
#include "engine/physics/RewindGroup.h"

namespace pf {

class Shoot3DManager final : public Component {
  public:
    static inline Shoot3DManager* Instance = nullptr;

    bool m_keep_velocity = true;
    float m_record_duration = 5;  // seconds
    int m_rewindSpeed = 1;        // playback seconds per second while rewinding
    float m_time = 0;             // seconds recorded, or still to rewind
    bool m_is_rewinding = false;
    bool isRecording = false;
    // The start-up check waits this long for the saved variant, then the settings
    // read-outs are filled after the second wait.
    float startUpDelay = 1;
    float settingsDelay = 10;

    void RefreshItems();
    // One more member, with the recorder's settings, recording if a recording runs.
    // Ignored while the recorder is off.
    void AddItem(Rewindable* r);
    void StartRecord();
    void StopRecord();
    void ClearData();
    void StartRewind();
    void StopRewind();

    // The variant that records (0) is saved; any other switches the recorder off.
    static bool VariantRecords();
    bool switchedOff() const { return switchedOff_; }
    // There is a recorded shot a rewind would play.
    bool HasShotToRewind() const;
    size_t itemCount() const { return m_rewinders.liveCount(); }
    size_t bufferBytes() const { return m_rewinders.bufferBytes(); }
    // The longest a rewind can run, in game seconds.
    float longestRewind() const;

    // The developer read-outs: "Keep velocity: yes" / "no", "Record Time: 3/5 s".
    std::string keepVelocityLabel() const;
    std::string recordTimeLabel() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    Sequence StartUp();
    void SwitchOff();
    void PushSettings();

    RewindGroup m_rewinders;
    bool switchedOff_ = false;
};

}  // namespace pf
