#pragma once
#include "engine/Math.hpp"
#include "engine/Texture.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// What a renderer draws its mesh with: a shader name, the texture properties
// that shader declares, the textures set on them and a tint.
class Material {
public:
    std::string name;
    std::string shader = "transparent";
    std::vector<std::string> textureProperties{"_MainTex"};
    Color color;

    bool hasProperty(const std::string& property) const;
    // The texture on a property; null when none is set or it was destroyed.
    TexturePtr getTexture(const std::string& property) const;
    void setTexture(const std::string& property, TexturePtr texture);
    TexturePtr mainTexture() const { return getTexture("_MainTex"); }

private:
    std::map<std::string, TexturePtr> textures_;
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace eng
