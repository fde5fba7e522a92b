#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace qe {

enum class BlendMode { Off, Alpha, Premultiplied, Additive, Multiply };
enum class CullMode { Off, Back };

// Render queue positions: lower draws first; from Transparent on, objects are
// sorted back to front.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int AlphaTest = 2450;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

// A GLSL ES 3.00 program found by name: "Sprites/Ghost" is the file
// content/shaders/Sprites/Ghost.glsl holding both stages, the vertex stage
// between `#ifdef VERTEX` / `#endif` and the fragment stage under FRAGMENT.
// Lines `#pragma qe queue|blend|zwrite|ztest|cull <value>` set its render state.
// A shader whose text mentions SHADOWS also gets a variant compiled with
// `#define SHADOWS 1`, used for receivers while real shadows are on.
class Shader {
public:
    // The named shader, loaded once; a missing or broken one logs an error and
    // gives the magenta error shader.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // The magenta shader drawn in place of a broken one.
    static std::shared_ptr<Shader> Error();
    // From source text (tests, built-in fallbacks).
    static std::shared_ptr<Shader> FromSource(const std::string& name, const std::string& source);
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& name() const { return name_; }
    int renderQueue() const { return queue_; }
    BlendMode blend() const { return blend_; }
    bool zWrite() const { return zWrite_; }
    bool zTest() const { return zTest_; }
    CullMode cull() const { return cull_; }
    // False once compiling it failed (it then draws as the error shader).
    bool valid() const { return valid_; }

    // Renderer use: makes the program current (the shadow-receiving variant
    // when asked and the shader has one), compiling it first; false when it
    // cannot be used. UniformLocation answers for the current program.
    bool Use(bool shadows = false);
    int UniformLocation(const std::string& name);
    unsigned program() const { return programs_[current_].id; }
    bool hasShadowVariant() const { return hasShadowVariant_; }

private:
    Shader() = default;
    struct Program {
        unsigned id = 0;
        uint32_t generation = 0;
        std::unordered_map<std::string, int> uniforms;
    };
    bool Compile(Program& p, bool shadows);

    std::string name_;
    std::string source_;
    bool hasShadowVariant_ = false;
    Program programs_[2];
    int current_ = 0;
    int queue_ = 2000;
    BlendMode blend_ = BlendMode::Off;
    bool zWrite_ = true;
    bool zTest_ = true;
    CullMode cull_ = CullMode::Back;
    bool valid_ = true;
};

}  // namespace qe
