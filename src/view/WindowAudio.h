#pragma once
// The sound of a windowed run: the mixer, the sound card, and the game's sound on the
// scene. One line in a run:
//
//   Scene scene;
//   WindowAudio audio(scene);  // before anything plays; destroyed before the scene
//
// Without a sound card the game plays on silent, with a line in the log.

#include <memory>

namespace pf {

class Scene;
namespace audio {
class AudioDevice;
class Mixer;
}  // namespace audio

class WindowAudio {
  public:
    explicit WindowAudio(Scene& scene);
    ~WindowAudio();
    WindowAudio(const WindowAudio&) = delete;
    WindowAudio& operator=(const WindowAudio&) = delete;

    // Frames per device buffer; 0 without a device.
    int bufferFrames() const;

  private:
    std::shared_ptr<audio::Mixer> mixer_;
    std::unique_ptr<audio::AudioDevice> device_;
};

}  // namespace pf
