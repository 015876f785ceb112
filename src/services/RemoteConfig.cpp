/*
 * Delivers string values from a JSON file after a short delay, as a remote service would. Fetch
 * stores the callback and starts a countdown; Tick runs it down, reads the file and calls back;
 * Get answers from the last good load. The file is read at delivery, not at Fetch.
 */
#include "services/RemoteConfig.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace pf {

namespace {
constexpr size_t kMaxBytes = 64 * 1024;
constexpr size_t kMaxValues = 256;
constexpr size_t kMaxText = 256;

// Makes a key fit a JSON Pointer for the error text: `a/b~c` becomes `a~1b~0c`.
std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key.substr(0, 40)) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}
}  // namespace

bool LocalRemoteConfig::Read(const std::string& path, std::map<std::string, std::string>& values,
                             std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": /: cannot be read (no configuration)";
        return false;
    }
    // One byte more than the limit is asked for, so an oversized file shows without being read
    // whole.
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxBytes) {
        error = path + ": /: longer than 64 KB";
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = path + ": /: must be a JSON object of string values";
        return false;
    }
    if (doc.size() > kMaxValues) {
        error = path + ": /: has more than 256 values";
        return false;
    }
    // Filled apart from the output, so one bad value leaves the caller's map untouched.
    std::map<std::string, std::string> read;
    for (const auto& [key, value] : doc.items()) {
        if (!value.is_string() || key.size() > kMaxText ||
            value.get_ref<const std::string&>().size() > kMaxText) {
            error = path + ": /" + Escape(key) + ": must be a string of at most 256 characters";
            return false;
        }
        read[key] = value.get<std::string>();
    }
    values = std::move(read);
    return true;
}

void LocalRemoteConfig::Fetch(std::function<void(bool, const std::string&)> loaded) {
    loaded_ = std::move(loaded);
    wait_ = kDeliveryFrames;
}

void LocalRemoteConfig::Tick() {
    // From 3, the first two Ticks leave 2 and 1; the third reaches 0 and delivers.
    if (wait_ < 0 || --wait_ > 0) return;
    wait_ = -1;
    std::string error;
    std::map<std::string, std::string> values;
    const bool ok = Read(path_, values, error);
    if (ok) values_ = std::move(values);
    // Moved out of the member first, so the callback may call Fetch again without replacing itself
    // while it runs.
    if (auto loaded = std::move(loaded_)) loaded(ok, error);
}

std::string LocalRemoteConfig::Get(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

}  // namespace pf
