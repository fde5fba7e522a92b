#pragma once

namespace qe {

// The size of what is drawn to, in pixels: the window's drawable area, or the
// launch size when there is no window.
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static bool fullScreen();
    // Asks the window to enter or leave full screen.
    static void SetFullScreen(bool value);

    // Renderer use.
    static void SetSize(int width, int height);
    static void SetDpi(float dpi);
    static void SetFullScreenHandler(void (*handler)(bool));
    static void NoteFullScreen(bool value);
};

}  // namespace qe
