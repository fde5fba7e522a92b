/*
 * Keeps the drawable size, dpi and full-screen state in file-wide variables, with the launch
 * options standing in for a width or height that is not positive.
 */
#include "engine/render/Screen.h"

#include "engine/platform/LaunchOptions.h"

namespace qe {
namespace {
int g_width = 0, g_height = 0;
float g_dpi = 96.0f;
bool g_fullScreen = false;
void (*g_handler)(bool) = nullptr;
}  // namespace

int Screen::width() { return g_width > 0 ? g_width : LaunchOptions::current().width; }
int Screen::height() { return g_height > 0 ? g_height : LaunchOptions::current().height; }
float Screen::dpi() { return g_dpi; }
bool Screen::fullScreen() { return g_fullScreen; }
// With a handler set, the flag stays as it was until NoteFullScreen records the outcome; without
// one it changes directly.
void Screen::SetFullScreen(bool value) {
    if (g_handler) g_handler(value);
    else g_fullScreen = value;
}
void Screen::SetSize(int w, int h) { g_width = w; g_height = h; }
void Screen::SetDpi(float dpi) { g_dpi = dpi; }
void Screen::SetFullScreenHandler(void (*handler)(bool)) { g_handler = handler; }
void Screen::NoteFullScreen(bool value) { g_fullScreen = value; }

}  // namespace qe
