#include "economy/GameTrace.h"

#include <cmath>
#include <vector>

#include "engine/core/Time.h"

namespace pf {
namespace {
GameTrace::Sink& sink() {
    static GameTrace::Sink s;
    return s;
}
std::vector<GameTrace::Sink>& listeners() {
    static std::vector<GameTrace::Sink> l;
    return l;
}
}  // namespace

void GameTrace::SetSink(Sink s) {
    sink() = std::move(s);
}
bool GameTrace::enabled() {
    if (sink()) return true;
    for (const Sink& l : listeners())
        if (l) return true;
    return false;
}

int GameTrace::Listen(Sink listener) {
    std::vector<Sink>& l = listeners();
    for (size_t i = 0; i < l.size(); ++i)
        if (!l[i]) {
            l[i] = std::move(listener);
            return int(i);
        }
    l.push_back(std::move(listener));
    return int(l.size() - 1);
}

void GameTrace::Unlisten(int handle) {
    std::vector<Sink>& l = listeners();
    if (handle >= 0 && size_t(handle) < l.size()) l[size_t(handle)] = nullptr;
}

void GameTrace::Emit(const char* ev, nlohmann::json fields) {
    if (!enabled()) return;
    nlohmann::json out = {
        {"frame", Time::frameCount}, {"t", std::round(Time::time * 1000.0) / 1000.0}, {"ev", ev}};
    for (auto& [k, v] : fields.items()) out[k] = v;
    if (sink()) sink()(out);
    for (size_t i = 0; i < listeners().size(); ++i)
        if (Sink l = listeners()[i]) l(out);
}

}  // namespace pf
