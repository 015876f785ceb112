// Frame rate of a full game-like scene (60 numbered pucks, lines, a trail, particles)
// at 540x960, uncapped, in both qualities; and the time from nothing to the first
// presented frame (window, context, shaders, font atlas, scene, one frame).
// Without a display it re-runs itself under tools/xvfb-run.sh (software GL).
//   bench_render [--demo_screenshot=FILE] [benchmark flags]

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "engine/core/Time.h"
#include "engine/render/RenderError.h"
#include "engine/render/Window.h"
#include "support/UnderXvfb.h"

namespace pf {
namespace {

// Draws one demo scene in an uncapped window for three uses: a sustained frame loop, a cold start
// and a screenshot. Each resets Time, then creates the Window, then a Scene whose Renderer holds
// on to that window, so the scene is destroyed before the window it draws into. Frames advance the
// scene by a fixed 1/60 s before rendering and presenting, which ties scene time to the frame
// count and not to the machine's speed.
WindowSettings BenchWindow(RenderQuality quality) {
    WindowSettings ws;
    ws.uncapped = true;
    ws.quality = quality;
    return ws;
}

void BM_FrameRate(benchmark::State& state) {
    Time::Reset();
    std::unique_ptr<Window> window;
    try {
        // Argument 0 picks normal quality and 1 picks low, matching the two Arg() registrations
        // and the label set at the end.
        window = std::make_unique<Window>(
            BenchWindow(state.range(0) ? RenderQuality::Low : RenderQuality::Normal));
    } catch (const RenderError& e) {
        state.SkipWithError(e.what());
        return;
    }
    {
        Scene scene;
        Renderer& renderer = scene.AddSystem<Renderer>(scene, *window);
        DemoScene::Build(scene, renderer, 60);
        for (int i = 0; i < 30; ++i) {  // warm up: particles out, caches filled
            scene.Frame(1.f / 60);
            renderer.Render();
            window->Present();
        }
        for (auto _ : state) {
            window->PollEvents();
            scene.Frame(1.f / 60);
            renderer.Render();
            window->Present();
        }
        glFinish();
        // kIsRate divides the count by the elapsed time, which is wall time under UseRealTime: 600
        // frames in 3 s report 200 fps.
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draws"] = renderer.stats().drawCalls;
        state.counters["tris"] = double(renderer.stats().triangles);
        state.counters["samples"] = window->msaaSamples();
    }
    state.SetLabel(state.range(0) ? "low quality" : "normal quality");
}
BENCHMARK(BM_FrameRate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_TimeToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        Time::Reset();
        auto start = std::chrono::steady_clock::now();
        try {
            Window window(BenchWindow(RenderQuality::Normal));
            Scene scene;
            Renderer& renderer = scene.AddSystem<Renderer>(scene, window);
            DemoScene::Build(scene, renderer, 60);
            scene.Frame(1.f / 60);
            renderer.Render();
            window.Present();
            // Present may return with GL work still queued; waiting here puts the drawing itself
            // inside the measured time.
            glFinish();
            // The clock is read before the scene and window are destroyed, so teardown stays out
            // of the manual time, which is given in seconds.
            state.SetIterationTime(
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        } catch (const RenderError& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
}
BENCHMARK(BM_TimeToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Has no handler of its own: a RenderError from opening the window reaches the catch in main,
// which prints it and exits with 1.
bool WriteDemoScreenshot(const std::string& path) {
    Time::Reset();
    Window window(BenchWindow(RenderQuality::Normal));
    Scene scene;
    Renderer& renderer = scene.AddSystem<Renderer>(scene, window);
    DemoScene::Build(scene, renderer, 60);
    // 87 steps of 1/60 s put the picture at 1.45 s of scene time.
    for (int i = 0; i < 87; ++i) {  // the hit burst is fresh, confetti is falling
        scene.Frame(1.f / 60);
        renderer.Render();
        window.Present();
    }
    return renderer.SaveScreenshot(path);
}

}  // namespace
}  // namespace pf

int main(int argc, char** argv) {
    // Comes before any argument is handled, because a successful re-run replaces this process and
    // parses the same arguments afresh.
    pf::bench::RunUnderXvfbWithoutDisplay(argc, argv);
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* flag = "--demo_screenshot=";
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) {
            try {
                // The path is whatever follows the 18-character prefix, so
                // "--demo_screenshot=a.png" writes a.png and exits without running a benchmark.
                return pf::WriteDemoScreenshot(argv[i] + std::strlen(flag)) ? 0 : 1;
            } catch (const std::exception& e) {
                std::fprintf(stderr, "bench_render: %s\n", e.what());
                return 1;
            }
        }
        rest.push_back(argv[i]);
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
