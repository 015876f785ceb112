#pragma once
// The run's ad services, chosen at start from the options: the local ad network (--ads),
// the remote configuration (--remote-config or remote_config.json in the data folder),
// the analytics file (--analytics or analytics.jsonl in the data folder), the links the
// content allows, and the player's saved analytics choice. The ad manager goes on the
// scene as a survivor of its reloads.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "services/LinkService.h"
#include "services/SimulatedAdNetwork.h"

namespace pf {

class Scene;
struct GameContent;
struct Options;

class AdsSetup {
  public:
    // Reads the options; on a bad one prints one line and returns the exit status to use.
    std::optional<int> Prepare(const Options& o, const std::filesystem::path& dataDir,
                               const GameContent& content, uint64_t seed);
    // The manager on the scene (once per run; a second call does nothing).
    void Start(Scene& scene);
    ~AdsSetup();

    // The links the content allows; a window gives it the browser.
    LocalLinks links;

  private:
    const GameContent* content_ = nullptr;
    std::optional<SimulatedAdNetwork::Mode> mode_;
    std::string remoteConfig_;
    uint64_t seed_ = 0;
    bool started_ = false;
};

}  // namespace pf
