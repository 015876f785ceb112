#pragma once
// The publisher's remote configuration: string values by key, for the A/B variants. The
// game asks for it at start and hears "loaded" (success or failure) a few frames later; on
// failure it keeps what it had.
//
// The local backend reads a JSON object of string values from a file, e.g.
//     {"interstitial_pacing": "pacing_20", "loss_offer": "revive"}
// A missing, unreadable or malformed file is the failed load, logged with the file, the
// place and the problem.

#include <functional>
#include <map>
#include <string>

namespace pf {

class RemoteConfig {
  public:
    virtual ~RemoteConfig() = default;
    // Starts the load; `loaded(ok, error)` is called from a later Tick.
    virtual void Fetch(std::function<void(bool ok, const std::string& error)> loaded) = 0;
    virtual void Tick() = 0;
    virtual std::string Get(const std::string& key, const std::string& fallback) const = 0;
};

class LocalRemoteConfig : public RemoteConfig {
  public:
    static constexpr int kDeliveryFrames = 3;
    explicit LocalRemoteConfig(std::string path) : path_(std::move(path)) {}

    void Fetch(std::function<void(bool, const std::string&)> loaded) override;
    void Tick() override;
    std::string Get(const std::string& key, const std::string& fallback) const override;

    // Reads the file now: the values, or false and the problem.
    static bool Read(const std::string& path, std::map<std::string, std::string>& values, std::string& error);

  private:
    std::string path_;
    std::function<void(bool, const std::string&)> loaded_;
    int wait_ = -1;
    std::map<std::string, std::string> values_;
};

}  // namespace pf
