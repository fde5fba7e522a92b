#include "engine/render/Shader.h"

#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/platform/ContentStore.h"
#include "engine/render/GL.h"
#include "engine/render/GpuContext.h"

namespace qe {
namespace {

const char* kErrorSource = R"(#pragma qe queue 2000
#pragma qe cull off
#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
uniform mat4 u_ObjectToWorld;
uniform mat4 u_MatrixVP;
void main() { gl_Position = u_MatrixVP * u_ObjectToWorld * vec4(a_Position, 1.0); }
#endif
#ifdef FRAGMENT
out vec4 o_Color;
void main() { o_Color = vec4(1.0, 0.0, 1.0, 1.0); }
#endif
)";

// Takes a queue name or a plain number. Offsets from a name are not understood: "Transparent+100"
// matches no name, makes stoi throw and ends up as Geometry.
int ParseQueue(const std::string& v) {
    if (v == "Background") return RenderQueue::Background;
    if (v == "Geometry") return RenderQueue::Geometry;
    if (v == "AlphaTest") return RenderQueue::AlphaTest;
    if (v == "Transparent") return RenderQueue::Transparent;
    if (v == "Overlay") return RenderQueue::Overlay;
    try {
        return std::stoi(v);
    } catch (...) {
        return RenderQueue::Geometry;
    }
}

unsigned CompileStage(GLenum type, const std::string& text, const std::string& name, std::string& error) {
    unsigned s = glCreateShader(type);
    const char* src = text.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed and filled to one byte less than its size, so the log is terminated even when cut
        // short.
        char log[2048] = {0};
        glGetShaderInfoLog(s, sizeof(log) - 1, nullptr, log);
        error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage of \"" + name + "\": " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

std::shared_ptr<Shader> Shader::Error() {
    static std::shared_ptr<Shader> s = Shader::FromSource("Hidden/Error", kErrorSource);
    return s;
}

std::shared_ptr<Shader> Shader::FromSource(const std::string& name, const std::string& source) {
    // The constructor is private, so make_shared cannot be used.
    std::shared_ptr<Shader> s(new Shader());
    s->name_ = name;
    std::istringstream in(source);
    std::string line, body;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string a, b, key, value;
        words >> a >> b >> key >> value;
        if (a == "#pragma" && b == "qe") {
            if (key == "queue") s->queue_ = ParseQueue(value);
            else if (key == "blend") {
                s->blend_ = value == "alpha"           ? BlendMode::Alpha
                            : value == "premultiplied" ? BlendMode::Premultiplied
                            : value == "additive"      ? BlendMode::Additive
                            : value == "multiply"      ? BlendMode::Multiply
                                                       : BlendMode::Off;
            } else if (key == "zwrite") s->zWrite_ = value != "off";
            else if (key == "ztest") s->zTest_ = value != "off";
            else if (key == "cull") s->cull_ = value == "off" ? CullMode::Off : CullMode::Back;
            body += "\n";  // keep line numbers in compiler messages
            continue;
        }
        body += line + "\n";
    }
    s->source_ = body;
    s->hasShadowVariant_ = body.find("SHADOWS") != std::string::npos;
    return s;
}

std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Shader>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    auto text = ContentStore::ReadText("shaders/" + name);
    std::shared_ptr<Shader> s;
    if (!text) {
        Log::Error("Shader \"" + name + "\" not found; drawing with the error shader");
        s = Error();
    } else {
        s = FromSource(name, *text);
    }
    // A missing name is cached with the error shader too, so it is looked up and logged only once.
    cache[name] = s;
    return s;
}

Shader::~Shader() {
    for (auto& p : programs_)
        if (p.id && GpuContext::alive() && p.generation == GpuContext::generation()) glDeleteProgram(p.id);
}

bool Shader::Compile(Program& prog, bool shadows) {
    // GLSL requires `#version` to come before anything else, so the header is put in front and the
    // shader text must not carry its own.
    std::string header =
        "#version 300 es\nprecision highp float;\nprecision mediump int;\nprecision mediump sampler2DShadow;\n";
    if (shadows) header += "#define SHADOWS 1\n";
    std::string error;
    unsigned vs = CompileStage(GL_VERTEX_SHADER, header + "#define VERTEX 1\n" + source_, name_, error);
    unsigned fs = vs ? CompileStage(GL_FRAGMENT_SHADER, header + "#define FRAGMENT 1\n" + source_, name_, error) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        Log::Error("Shader " + error);
        return false;
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // The linked program no longer needs the shader objects; GL only flags them while attached and
    // frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {0};
        glGetProgramInfoLog(p, sizeof(log) - 1, nullptr, log);
        Log::Error("Shader \"" + name_ + "\" does not link: " + log);
        glDeleteProgram(p);
        return false;
    }
    prog.id = p;
    return true;
}

bool Shader::Use(bool shadows) {
    if (!GpuContext::alive() || !valid_) return false;
    current_ = shadows && hasShadowVariant_ ? 1 : 0;
    Program& p = programs_[current_];
    if (p.id && p.generation != GpuContext::generation()) {
        // Only forgotten, not deleted, and its uniform locations go with it because a new link may
        // assign others.
        p.id = 0;  // made by a context that is gone
        p.uniforms.clear();
    }
    if (!p.id) {
        p.generation = GpuContext::generation();
        if (!Compile(p, current_ == 1)) {
            // Failure of either variant rules out the whole shader, so later calls return false
            // without compiling and logging again every frame.
            valid_ = false;
            current_ = 0;
            return false;
        }
    }
    glUseProgram(p.id);
    return true;
}

// Caches -1 for absent names as well, which GL ignores when setting uniforms. Call it after a
// successful Use, since a -1 given without a program is also kept.
int Shader::UniformLocation(const std::string& name) {
    Program& p = programs_[current_];
    auto it = p.uniforms.find(name);
    if (it != p.uniforms.end()) return it->second;
    int loc = p.id ? glGetUniformLocation(p.id, name.c_str()) : -1;
    p.uniforms[name] = loc;
    return loc;
}

}  // namespace qe
