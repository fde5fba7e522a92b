#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qe {

// What the program was started with; set once by main(), read by the engine
// and by game services that depend on how the game was launched.
struct LaunchOptions {
    bool headless = false;      // no window: offscreen rendering
    bool noRender = false;      // no GL at all: pure logic
    int frames = 0;             // quit after this many frames (0: run until closed)
    std::string screenshot;     // PNG of the last frame
    std::string startScene;     // first scene, when not the game's own
    std::string url;            // launch link (the desktop stand-in for an app link)
    std::string safeArea;       // "x,y,w,h" in pixels: simulated screen cut-outs
    bool noAds = false;         // advert service reports itself unsupported
    bool tv = false;            // behave as on a television device (remote control, every vehicle owned)
    bool fullscreen = false;
    int width = 1280;
    int height = 720;
    std::optional<uint64_t> seed;
    int fps = -1;               // frame-rate cap: -1 the quality settings' (vsync, target rate), 0 none, N frames a second
    int benchmarkFrames = 0;    // time this many frames of the start level and print their statistics (0: no benchmark)
    bool benchmarkIdle = false; // the benchmark leaves the vehicle standing instead of driving it

    static LaunchOptions& current();

    // Parses a --safe-area value "x,y,w,h": four finite numbers of pixels,
    // width and height above zero, none beyond kMaxSafeAreaPixels. False,
    // with the reason in `error`, for anything else.
    static constexpr float kMaxSafeAreaPixels = 100000.0f;
    static bool ParseSafeArea(const std::string& text, float out[4], std::string* error = nullptr);
};

}  // namespace qe
