#include "economy/GameTrace.h"

#include <cmath>

#include "engine/core/Time.h"

namespace pf {
namespace {
GameTrace::Sink& sink() {
    static GameTrace::Sink s;
    return s;
}
}  // namespace

void GameTrace::SetSink(Sink s) {
    sink() = std::move(s);
}
bool GameTrace::enabled() {
    return bool(sink());
}

void GameTrace::Emit(const char* ev, nlohmann::json fields) {
    if (!sink()) return;
    nlohmann::json out = {
        {"frame", Time::frameCount}, {"t", std::round(Time::time * 1000.0) / 1000.0}, {"ev", ev}};
    for (auto& [k, v] : fields.items()) out[k] = v;
    sink()(out);
}

}  // namespace pf
