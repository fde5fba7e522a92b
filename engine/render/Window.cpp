#include "engine/render/Window.h"

#include <SDL.h>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <string_view>

#include "engine/render/GL.h"
#include "engine/render/GpuContext.h"
#include "engine/render/Screen.h"

namespace qe {
namespace {
// Keeps every library loaded so far (the GL driver among them) loaded for the
// rest of the process. Opening a window again (tests, a second engine) then
// skips the slow driver start-up, and memory the driver keeps across its own
// unloading is not lost.
void PinLoadedLibraries() {
#if defined(__linux__)
    static bool pinned = false;
    if (pinned) return;
    pinned = true;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

Window::~Window() { Close(); }

bool Window::Open(const Options& o, std::string& error) {
    if (o.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen && !o.headless) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        error = std::string("cannot create the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        error = std::string("cannot create an OpenGL ES 3 context: ") + SDL_GetError();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    const char* driver = SDL_GetCurrentVideoDriver();
    offscreen_ = driver && std::string_view(driver) == "offscreen";
    PinLoadedLibraries();
    GpuContext::Begin();
    fullscreen_ = (flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    Screen::NoteFullScreen(fullscreen_);
    SetVSync(o.vsync && !o.headless);
    RefreshSize();
    float ddpi = 0;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) Screen::SetDpi(ddpi);
    return true;
}

void Window::Close() {
    if (context_) {
        GpuContext::End();
        SDL_GL_DeleteContext(context_);
        context_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Screen::SetSize(0, 0);
    }
}

void Window::Swap() {
    if (!window_) return;
    // An offscreen surface's swap neither flushes nor waits: without a flush
    // the driver keeps queuing the frames' commands and memory grows without
    // bound. Finishing the frame also bounds the work in flight to one frame.
    if (offscreen_) glFinish();
    SDL_GL_SwapWindow(window_);
}

void Window::SetVSync(bool on) {
    if (context_) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void Window::SetFullScreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) {
        fullscreen_ = on;
        Screen::NoteFullScreen(on);
    }
    RefreshSize();
}

void Window::RefreshSize() {
    if (!window_) return;
    SDL_GL_GetDrawableSize(window_, &drawW_, &drawH_);
    if (drawW_ <= 0 || drawH_ <= 0) SDL_GetWindowSize(window_, &drawW_, &drawH_);
    Screen::SetSize(drawW_, drawH_);
}

}  // namespace qe
