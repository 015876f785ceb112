#pragma once
// The sound card: SDL's audio device in 32-bit float stereo at the mixer's rate, pulling
// the mix from a Mixer on SDL's audio thread. SDL converts to whatever the hardware takes.
// Windowed runs open one; headless runs and tests render the mixer themselves.
// SDL_AUDIODRIVER=disk writes the real output to SDL_DISKAUDIOFILE (the CI check).

#include <memory>
#include <string>

#include "engine/audio/Mixer.h"

namespace pf::audio {

struct DeviceSettings {
    // Frames per device buffer: the delay from a sound being started to it being heard is
    // at most about one of these plus the frame that asked for it.
    int bufferFrames = 512;
};

class AudioDevice {
  public:
    // Opens the default output; on failure ok() is false and error() says why (the game
    // then plays on in silence).
    AudioDevice(std::shared_ptr<Mixer> mixer, DeviceSettings settings = {});
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool ok() const { return device_ != 0; }
    const std::string& error() const { return error_; }
    int bufferFrames() const { return bufferFrames_; }
    const char* driver() const;

  private:
    static void Callback(void* self, unsigned char* stream, int bytes);

    std::shared_ptr<Mixer> mixer_;
    unsigned device_ = 0;
    int bufferFrames_ = 0;
    bool initialised_ = false;
    std::string error_;
};

}  // namespace pf::audio
