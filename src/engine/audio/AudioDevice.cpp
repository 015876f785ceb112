/*
 * Opens a stereo float output through SDL, whose audio thread then pulls blocks from the mixer
 * through Callback. Construction stops at the first failure with a message in error_ and device_
 * still 0, and the destructor undoes just the steps that succeeded.
 */
#include "engine/audio/AudioDevice.h"

#include <SDL.h>

namespace pf::audio {

AudioDevice::AudioDevice(std::shared_ptr<Mixer> mixer, DeviceSettings settings) : mixer_(std::move(mixer)) {
    if (!mixer_) {
        error_ = "no mixer";
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = mixer_->sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = Uint16(settings.bufferFrames);
    want.callback = &AudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts rate and format for the hardware, so the mixer always
    // gets the rate, format and channels it asked for.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error_ = SDL_GetError();
        return;
    }
    bufferFrames_ = have.samples;
    // SDL opens a device paused, so no callback runs before this call.
    SDL_PauseAudioDevice(device_, 0);
}

AudioDevice::~AudioDevice() {
    // Closing comes first because it ends the callbacks, which use this object and its mixer.
    if (device_) SDL_CloseAudioDevice(device_);
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

const char* AudioDevice::driver() const {
    const char* d = SDL_GetCurrentAudioDriver();
    return d ? d : "";
}

void AudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    auto* device = static_cast<AudioDevice*>(self);
    // A stereo float frame takes 8 bytes, so a request for 4096 bytes renders 512 frames.
    device->mixer_->Render(reinterpret_cast<float*>(stream), bytes / int(2 * sizeof(float)));
}

}  // namespace pf::audio
