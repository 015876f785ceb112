#pragma once
// The analytics and install-attribution services. The game sends progression events
// (status and text), ad events (action, ad type, network, placement) and one attribution
// event at start; the texts are the game's own and go out exactly as given.
//
// The local backend appends one JSON object per event, one a line, to a file. With the
// player's analytics choice off nothing is written. A line that cannot be written is
// logged once and the game goes on: telemetry never stops play.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace pf {

class Analytics {
  public:
    // Opens (appending) the file lines go to; false with the reason when it cannot be.
    static bool Open(const std::string& path, std::string& error);
    static void Close();
    static void SetConsent(bool on);
    static bool consent();

    static void Progression(const std::string& status, const std::string& text);
    static void Ad(const std::string& action, const std::string& adType, const std::string& network,
                   const std::string& placement);
    static void Attribution(const std::string& name,
                            const std::vector<std::pair<std::string, std::string>>& values);

    // Hears every line written (tests, the trace); null removes it.
    static void SetListener(std::function<void(const std::string& line)> listener);
};

}  // namespace pf
