/*
 * Textures are stored under whatever property name is given, without checking it against the
 * declared list, and a lookup treats a destroyed texture as one never set.
 */
#include "engine/Material.hpp"

#include <algorithm>

namespace eng {

bool Material::hasProperty(const std::string& property) const {
    return std::find(textureProperties.begin(), textureProperties.end(), property) != textureProperties.end();
}

TexturePtr Material::getTexture(const std::string& property) const {
    auto it = textures_.find(property);
    if (it == textures_.end() || !it->second || it->second->destroyed()) return nullptr;
    return it->second;
}

void Material::setTexture(const std::string& property, TexturePtr texture) { textures_[property] = std::move(texture); }

} // namespace eng
