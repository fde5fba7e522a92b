#pragma once
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace qe {

// A shader with named property values ("_Color", "_MainTex", "_Alpha",
// "_Background"). Each property becomes the shader uniform of the same name.
class Material {
public:
    explicit Material(std::shared_ptr<Shader> shader);
    explicit Material(const std::string& shaderName) : Material(Shader::Find(shaderName)) {}
    // Copy with the same shader and property values.
    Material(const Material& other) = default;
    Material& operator=(const Material& other) = default;

    static std::shared_ptr<Material> Create(const std::string& shaderName) {
        return std::make_shared<Material>(shaderName);
    }

    std::string name;
    // False: drawn without real shadows even by a renderer that receives them,
    // for a surface no shadow caster can reach (the shadow lookup is skipped).
    bool receiveShadows = true;
    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) { shader_ = shader ? std::move(shader) : Shader::Error(); }

    // -1 (the default) uses the shader's queue.
    int renderQueue() const { return renderQueue_ >= 0 ? renderQueue_ : shader_->renderQueue(); }
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

    void SetFloat(const std::string& n, float v) { floats_[n] = v; ++version_; }
    void SetColor(const std::string& n, const glm::vec4& c) { vectors_[n] = c; ++version_; }
    void SetVector(const std::string& n, const glm::vec4& v) { vectors_[n] = v; ++version_; }
    void SetTexture(const std::string& n, std::shared_ptr<Texture> t) { textures_[n] = std::move(t); ++version_; }
    float GetFloat(const std::string& n) const;
    glm::vec4 GetColor(const std::string& n) const;
    glm::vec4 GetVector(const std::string& n) const { return GetColor(n); }
    std::shared_ptr<Texture> GetTexture(const std::string& n) const;
    bool HasProperty(const std::string& n) const;

    // "_Color" and "_MainTex".
    glm::vec4 color() const { return HasProperty("_Color") ? GetColor("_Color") : glm::vec4(1.0f); }
    void SetColor(const glm::vec4& c) { SetColor("_Color", c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_MainTex", std::move(t)); }

    const std::map<std::string, float>& floats() const { return floats_; }
    const std::map<std::string, glm::vec4>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture>>& textures() const { return textures_; }
    uint32_t version() const { return version_; }

private:
    std::shared_ptr<Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, float> floats_;
    std::map<std::string, glm::vec4> vectors_;
    std::map<std::string, std::shared_ptr<Texture>> textures_;
    uint32_t version_ = 0;
};

// A material field authored as a shader name ("Sprites/Default").
inline void VisitField(FieldVisitor& v, const char* n, std::shared_ptr<Material>& m) {
    std::string before = m ? m->shader()->name() : std::string();
    std::string shader = before;
    VisitField(v, n, shader);
    if (v.IsReading() && shader != before) m = shader.empty() ? nullptr : Material::Create(shader);
}

}  // namespace qe
