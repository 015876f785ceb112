/*
 * Runs one clock, m_time, in both directions over a group of rewindable bodies: Update counts it
 * up while recording and down while rewinding. StartRecord empties the old samples and zeroes the
 * clock, StopRecord leaves the clock standing, and StartRewind needs that remaining time to have
 * something to play. Settings reach the bodies through PushSettings or, for a late member,
 * AddItem. Once SwitchOff has run, switchedOff_ stays set and later recordings and rewinds are
 * refused.
 */
#include "match/Shoot3DManager.h"

#include <algorithm>
#include <cmath>

#include "economy/SaveKeys.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace pf {

void Shoot3DManager::Awake() {
    if (!Instance) Instance = this;
}

void Shoot3DManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Shoot3DManager::Start() {
    StartSequence(StartUp());
}

bool Shoot3DManager::VariantRecords() {
    return save::PopupType.Get() == 0;
}

Sequence Shoot3DManager::StartUp() {
    co_await Wait(startUpDelay);
    if (!VariantRecords()) {
        SwitchOff();
        co_return;
    }
    co_await Wait(settingsDelay);
    // The flag starts clear, so unlike a flag that starts set there is nothing to stop
    // here, and a rewind running at this moment plays on.
    PushSettings();
}

void Shoot3DManager::SwitchOff() {
    switchedOff_ = true;
    StopRewind();
    StopRecord();
    m_time = 0;
    SetEnabled(false);
}

// The explicit finite test is needed because NaN fails the "< 0" comparison and would otherwise
// reach the members and the clock's cap.
void Shoot3DManager::PushSettings() {
    if (!std::isfinite(m_record_duration) || m_record_duration < 0) m_record_duration = 0;
    m_rewinders.SetKeepVelocity(m_keep_velocity);
    m_rewinders.SetRecordTime(m_record_duration);
}

void Shoot3DManager::RefreshItems() {
    if (!VariantRecords()) {
        SwitchOff();
        return;
    }
    m_rewinders.Refresh(scene());
    PushSettings();
}

void Shoot3DManager::AddItem(Rewindable* r) {
    if (!r || switchedOff_ || !VariantRecords()) return;
    if (!std::isfinite(m_record_duration) || m_record_duration < 0) m_record_duration = 0;
    if (!m_rewinders.Add(r)) return;
    r->keepVelocity = m_keep_velocity;
    r->SetRecordTime(m_record_duration);
    // Late to this recording: it holds at its first pose when played back past it.
    if (isRecording) r->StartRecord();
}

void Shoot3DManager::StartRecord() {
    // Stopping and clearing come before the switched-off test, so even a recorder that is off
    // drops its old samples here.
    StopRecord();
    ClearData();
    if (switchedOff_) return;
    isRecording = true;
    m_time = 0;
    m_rewinders.StartRecord();
}

void Shoot3DManager::StopRecord() {
    // m_time is left alone, because HasShotToRewind reads it to learn whether a finished recording
    // can be played.
    m_rewinders.StopRecord();
    isRecording = false;
}

void Shoot3DManager::ClearData() {
    m_rewinders.ClearSamples();
}

bool Shoot3DManager::HasShotToRewind() const {
    return !switchedOff_ && enabled() && m_time > 0 && m_rewinders.liveCount() > 0;
}

float Shoot3DManager::longestRewind() const {
    // A speed below 1 counts as 1, as it does in StartRewind and Update: 5 s at speed 2 takes 2.5
    // s, at speed 0 the full 5 s.
    return m_record_duration / float(std::max(1, m_rewindSpeed));
}

void Shoot3DManager::StartRewind() {
    if (m_is_rewinding || !HasShotToRewind()) return;
    m_is_rewinding = true;
    isRecording = false;
    m_rewinders.SetRewindSpeed(float(std::max(1, m_rewindSpeed)));
    m_rewinders.StartRewind();
}

void Shoot3DManager::StopRewind() {
    if (!m_is_rewinding) return;
    m_is_rewinding = false;
    m_rewinders.StopRewind();
}

void Shoot3DManager::Update() {
    if (m_is_rewinding) {
        m_time -= Time::deltaTime * float(std::max(1, m_rewindSpeed));
        if (m_time <= 0) {
            // With the clock at exactly 0, HasShotToRewind turns false, so the same shot cannot be
            // rewound twice.
            m_time = 0;
            StopRewind();
        }
    } else if (isRecording) {
        m_time = std::min(m_time + Time::deltaTime, m_record_duration);
    }
}

std::string Shoot3DManager::keepVelocityLabel() const {
    return std::string("Keep velocity: ") + (m_keep_velocity ? "yes" : "no");
}

std::string Shoot3DManager::recordTimeLabel() const {
    char duration[32];
    // %g drops trailing zeros, so a clock of 3.7 with a duration of 5 reads "Record Time: 3/5 s",
    // and 2.5 stays "2.5".
    std::snprintf(duration, sizeof duration, "%g", double(m_record_duration));
    return "Record Time: " + std::to_string(int(std::floor(m_time))) + "/" + duration + " s";
}

}  // namespace pf
