#include "view/WindowAudio.h"

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/core/Log.h"
#include "ui/SoundManager.h"

namespace pf {

WindowAudio::WindowAudio(Scene& scene) : mixer_(std::make_shared<audio::Mixer>()) {
    // The device first: a run without one still makes no sound it cannot play.
    device_ = std::make_unique<audio::AudioDevice>(mixer_);
    if (!device_->ok()) {
        // Machines without a sound card are common (servers, CI): the log says so, not stderr.
        Log::Info(Str("no sound: ", device_->error()));
        device_.reset();
        SoundManager::Attach(scene, nullptr);
        return;
    }
    Log::Info(Str("sound: ", device_->driver(), ", ", mixer_->sampleRate(), " Hz, ", device_->bufferFrames(),
                  " frames a buffer"));
    // The sounds are made while the window's first frames show.
    SoundManager::Attach(scene, mixer_, true);
}

WindowAudio::~WindowAudio() = default;

int WindowAudio::bufferFrames() const {
    return device_ ? device_->bufferFrames() : 0;
}

}  // namespace pf
