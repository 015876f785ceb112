#pragma once
// Frame times of a whole-game run, sorted into the frames around an ad event and the rest.
// An ad event is anything the player sees the ads do: the video or interstitial panel
// shown or gone, the banner shown or hidden, a request, a close, a grant (the manager's
// trace). The frame it happens in and the two after it count as "around" it; the run's
// first frame (the game's build, the manager's start and its banner request) does not.
//
// Each frame is timed twice: on the wall clock, and as the game thread's own CPU time,
// which leaves out the moments the thread waits for a core on a busy machine (a software
// rasterizer's threads are not in it: in a window the wall figures are the ones to read).

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "services/AdsManager.h"

namespace pf::bench {

class AdFrames {
  public:
    static constexpr int kAfter = 2;

    // Hooks the manager's trace (events are noted, not kept).
    void Attach(AdsManager& ads) {
        ads.trace = [this](const char* ev, const nlohmann::json& f) {
            if (std::string(ev) == "remote_config") return;
            what_ += std::string(ev) + (f.contains("kind") ? ":" + f["kind"].get<std::string>() : "") +
                     (f.contains("granted") ? ":" + f["granted"].get<std::string>() : "") + " ";
        };
    }

    // Around each timed frame.
    void Before() {
        before_ = Look();
        wall0_ = std::chrono::steady_clock::now();
        cpu0_ = ThreadCpuUs();
    }
    void After() {
        const double cpu = ThreadCpuUs() - cpu0_;
        const double wall =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall0_).count();
        const Looks now = Look();
        if (wall_.all.empty()) {
            // The first frame builds the game and starts the manager: it is the start-up's.
            what_.clear();
            before_ = now;
        }
        if (now.panel != before_.panel) what_ += now.panel ? "panel-shown " : "panel-gone ";
        if (now.banner != before_.banner) what_ += now.banner ? "banner-shown " : "banner-hidden ";
        wall_.all.push_back(wall);
        cpu_.all.push_back(cpu);
        if (now.panel)
            wall_.panel.push_back(wall), cpu_.panel.push_back(cpu);
        else
            wall_.open.push_back(wall), cpu_.open.push_back(cpu);
        if (!what_.empty()) {
            after_ = kAfter;
            last_ = what_;
            Note(wall, cpu, what_);
        } else if (after_ > 0) {
            --after_;
            Note(wall, cpu, "after " + last_);
        } else {
            wall_.rest.push_back(wall);
            cpu_.rest.push_back(cpu);
        }
        what_.clear();
    }

    bool empty() const { return wall_.all.empty() || what_around_.empty(); }

    // For each clock: the median frame of the run, the longest frame around an ad event and
    // their ratio (the goal: at most 2); beside them the ad frames' median, the median while
    // a panel shows, and the other frames' 99th percentile and longest (the run's own noise).
    // An opaque panel hides the scene and the screens, so its frames are the cheapest of the
    // run and pull the run's median down: the longest ad frame is also set against the
    // median of the frames without a panel, the ordinary frames of play.
    void Report(benchmark::State& state) {
        state.counters["ad_frames"] = double(what_around_.size());
        wall_.Report(state, "");
        cpu_.Report(state, "cpu_");
        state.SetLabel("longest: " + wall_.longestWhat + "| cpu: " + cpu_.longestWhat);
        // PAWNFALL_AD_FRAMES=FILE: every frame around an ad, "wall-us cpu-us what", for a closer
        // look; each benchmark of the process in turn.
        static bool first = true;
        if (const char* file = std::getenv("PAWNFALL_AD_FRAMES"))
            if (FILE* f = std::fopen(file, first ? "w" : "a")) {
                first = false;
                std::fprintf(f, "# level %ld seed %ld\n", long(state.range(0)), long(state.range(1)));
                std::fprintf(f, "# median wall %.1f cpu %.1f\n", Percentile(wall_.all, 0.5),
                             Percentile(cpu_.all, 0.5));
                for (size_t i = 0; i < what_around_.size(); ++i)
                    std::fprintf(f, "%.1f %.1f %s\n", wall_.around[i], cpu_.around[i],
                                 what_around_[i].c_str());
                std::fclose(f);
            }
    }

  private:
    struct Looks {
        bool panel = false, banner = false;
    };
    struct Series {
        std::vector<double> all, around, rest, panel, open;
        double longest = 0;
        std::string longestWhat;
        void Report(benchmark::State& state, const std::string& p) const {
            const double median = Percentile(all, 0.5);
            state.counters[p + "median_frame_us"] = median;
            state.counters[p + "ad_frame_median_us"] = Percentile(around, 0.5);
            state.counters[p + "ad_frame_longest_us"] = longest;
            state.counters[p + "longest_over_median"] = median > 0 ? longest / median : 0;
            state.counters[p + "panel_shown_median_us"] = Percentile(panel, 0.5);
            const double openMedian = Percentile(open, 0.5);
            state.counters[p + "no_panel_median_us"] = openMedian;
            state.counters[p + "longest_over_no_panel_median"] = openMedian > 0 ? longest / openMedian : 0;
            state.counters[p + "other_p99_us"] = Percentile(rest, 0.99);
            state.counters[p + "other_longest_us"] =
                rest.empty() ? 0 : *std::max_element(rest.begin(), rest.end());
        }
    };
    static Looks Look() {
        const AdsManager* m = AdsManager::Instance;
        return m ? Looks{m->panel().shown, m->bannerShown()} : Looks{};
    }
    static double ThreadCpuUs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
    }
    static double Percentile(std::vector<double> v, double p) {
        if (v.empty()) return 0;
        const size_t k = std::min(v.size() - 1, size_t(p * double(v.size())));
        std::nth_element(v.begin(), v.begin() + long(k), v.end());
        return v[k];
    }
    void Note(double wall, double cpu, const std::string& what) {
        what_around_.push_back(what);
        wall_.around.push_back(wall);
        cpu_.around.push_back(cpu);
        if (wall > wall_.longest) wall_.longest = wall, wall_.longestWhat = what;
        if (cpu > cpu_.longest) cpu_.longest = cpu, cpu_.longestWhat = what;
    }

    Looks before_;
    std::chrono::steady_clock::time_point wall0_;
    double cpu0_ = 0;
    std::string what_, last_;
    int after_ = 0;
    Series wall_, cpu_;
    std::vector<std::string> what_around_;
};

}  // namespace pf::bench
