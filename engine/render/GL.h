#pragma once
// OpenGL ES 3.0 entry points used by the renderer.
#include <GLES3/gl3.h>
