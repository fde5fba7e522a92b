/* The least a frame can cost on this display and GL driver: a 1280x720 window
 * made the way the game makes its window (GL ES 3, RGBA8, 24-bit depth and
 * 8-bit stencil, double-buffered, no vsync) runs frames back to back. Mode
 * "clear" clears the buffers and presents; mode "quad" also draws one textured
 * quad over the whole screen, the cheapest full picture there is.
 *
 *   empty_frame clear|quad [width height frames]
 * Built and timed by bench/frame_floor/run (the frame times come from the same
 * preloaded swap timer the side-by-side comparison uses).
 */
#include <SDL.h>
#include <GLES3/gl3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* vs =
    "#version 300 es\n"
    "layout(location = 0) in vec2 pos;\n"
    "out vec2 uv;\n"
    "void main() { uv = pos * 0.5 + 0.5; gl_Position = vec4(pos, 0.0, 1.0); }\n";
static const char* fs =
    "#version 300 es\n"
    "precision mediump float;\n"
    "uniform sampler2D tex;\n"
    "in vec2 uv;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(tex, uv); }\n";

static GLuint stage(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, NULL);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        fprintf(stderr, "empty_frame: a shader does not compile\n");
        exit(1);
    }
    return s;
}

int main(int argc, char** argv) {
    if (argc < 2 || (strcmp(argv[1], "clear") != 0 && strcmp(argv[1], "quad") != 0)) {
        fprintf(stderr, "usage: empty_frame clear|quad [width height frames]\n");
        return 2;
    }
    int quad = strcmp(argv[1], "quad") == 0;
    int w = argc > 3 ? atoi(argv[2]) : 1280, h = argc > 3 ? atoi(argv[3]) : 720;
    int frames = argc > 4 ? atoi(argv[4]) : 600;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "empty_frame: %s\n", SDL_GetError());
        return 1;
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
    SDL_Window* win = SDL_CreateWindow("empty_frame", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                       SDL_WINDOW_OPENGL);
    SDL_GLContext ctx = win ? SDL_GL_CreateContext(win) : NULL;
    if (!ctx) {
        fprintf(stderr, "empty_frame: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(0);
    if (quad) {
        GLuint prog = glCreateProgram();
        glAttachShader(prog, stage(GL_VERTEX_SHADER, vs));
        glAttachShader(prog, stage(GL_FRAGMENT_SHADER, fs));
        glLinkProgram(prog);
        glUseProgram(prog);
        static const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        GLuint vbo, vao, tex;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glGenBuffers(1, &vbo);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, 0);
        static unsigned char texels[64 * 64 * 4];
        for (int i = 0; i < 64 * 64; ++i) {
            texels[i * 4 + 0] = (unsigned char)(i % 64 * 4);
            texels[i * 4 + 1] = (unsigned char)(i / 64 * 4);
            texels[i * 4 + 2] = 200;
            texels[i * 4 + 3] = 255;
        }
        glGenTextures(1, &tex);
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
    for (int f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (quad) glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(win);
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 0;
}
