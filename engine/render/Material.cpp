/*
 * Builds a material around a shader that is never null at construction, and looks up its named
 * values. Reading a missing name yields zero or null and adds no entry.
 */
#include "engine/render/Material.h"

namespace qe {

Material::Material(std::shared_ptr<Shader> shader) : shader_(shader ? std::move(shader) : Shader::Error()) {
    // Reads the member because the parameter may have been moved from.
    name = shader_->name();
}

float Material::GetFloat(const std::string& n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}

glm::vec4 Material::GetColor(const std::string& n) const {
    auto it = vectors_.find(n);
    return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? nullptr : it->second;
}

bool Material::HasProperty(const std::string& n) const {
    return floats_.count(n) || vectors_.count(n) || textures_.count(n);
}

}  // namespace qe
