/*
 * Turns game events into JSON objects, one a line, for a listener and an append-only file.
 * Progression, Ad and Attribution only build the object; all three go through Write, where consent
 * and write failures are handled. The file, consent, listener and failure flag are shared by the
 * whole process.
 */
#include "services/Analytics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace pf {

namespace {
std::FILE* g_file = nullptr;
bool g_consent = true;
bool g_failed = false;
std::function<void(const std::string&)> g_listener;

void Write(const nlohmann::json& line) {
    // Without consent neither the listener nor the file gets the line. With it, the listener hears
    // the line even when no file is open.
    if (!g_consent) return;
    const std::string text = line.dump();
    if (g_listener) g_listener(text);
    if (!g_file) return;
    if ((std::fputs(text.c_str(), g_file) < 0 || std::fputc('\n', g_file) < 0 || std::fflush(g_file) != 0) &&
        !g_failed) {
        g_failed = true;
        Log::Warning("analytics: a line could not be written; telemetry goes on unsaved");
    }
}
}  // namespace

bool Analytics::Open(const std::string& path, std::string& error) {
    // The old file is closed first, so after a failed open no file is in use.
    Close();
    g_file = std::fopen(path.c_str(), "ab");
    if (!g_file) {
        error = path + ": cannot be opened for appending";
        return false;
    }
    g_failed = false;
    return true;
}

void Analytics::Close() {
    if (g_file) std::fclose(g_file);
    g_file = nullptr;
}

void Analytics::SetConsent(bool on) {
    g_consent = on;
}
bool Analytics::consent() {
    return g_consent;
}

void Analytics::SetListener(std::function<void(const std::string&)> listener) {
    g_listener = std::move(listener);
}

void Analytics::Progression(const std::string& status, const std::string& text) {
    Write({{"service", "analytics"}, {"event", "progression"}, {"status", status}, {"text", text}});
}

void Analytics::Ad(const std::string& action, const std::string& adType, const std::string& network,
                   const std::string& placement) {
    Write({{"service", "analytics"},
           {"event", "ad"},
           {"action", action},
           {"ad_type", adType},
           {"network", network},
           {"placement", placement}});
}

void Analytics::Attribution(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& values) {
    // Starting from an object makes an empty list go out as {} rather than null; a repeated name
    // keeps its last value.
    nlohmann::json v = nlohmann::json::object();
    for (const auto& [k, s] : values) v[k] = s;
    Write({{"service", "attribution"}, {"event", name}, {"values", v}});
}

}  // namespace pf
