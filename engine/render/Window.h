#pragma once
#include <string>

struct SDL_Window;

namespace qe {

// The SDL window with its OpenGL ES 3.0 context. Headless runs use the same
// code with SDL's offscreen video driver (EGL without a display).
class Window {
public:
    struct Options {
        std::string title = "Quarrix";
        int width = 1280, height = 720;
        bool fullscreen = false;
        bool headless = false;
        bool vsync = true;
    };
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current; false (with `error`) when
    // no window or context can be made.
    bool Open(const Options& options, std::string& error);
    void Close();
    bool isOpen() const { return context_ != nullptr; }

    // Shows the frame. Where there is nothing to show it to (the offscreen
    // driver's swap does nothing), the frame's commands are handed to the
    // driver instead, so they do not pile up frame after frame.
    void Swap();
    void SetVSync(bool on);
    void SetFullScreen(bool on);
    bool fullScreen() const { return fullscreen_; }
    // Size of the drawable area in pixels (differs from the window size on high-DPI screens).
    int drawableWidth() const { return drawW_; }
    int drawableHeight() const { return drawH_; }
    void RefreshSize();
    SDL_Window* handle() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool fullscreen_ = false;
    bool offscreen_ = false;  // SDL's offscreen driver: a swap shows nothing
    int drawW_ = 0, drawH_ = 0;
};

}  // namespace qe
