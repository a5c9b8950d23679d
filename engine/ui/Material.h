#pragma once
// Shaders and materials of UI graphics. A shader is looked up by name; the built-ins are
// "UI/Default" (the picture tinted by the graphic's colour) and "UI/UIGuideHole" (see
// GuideHole.h). A material is a shader with float properties set by name; graphics share a
// material until someone makes a copy (Material::Copy) and assigns that.
//
// A material file under content/ reads { "shader": "UI/UIGuideHole", "floats": { "_Feather": 3 } }.
#include "engine/core/Fields.h"

#include <map>
#include <memory>
#include <string>

namespace engine {

class Shader {
public:
    // The shader of that name, or nullptr.
    static const Shader* Find(const std::string& name);
    static const Shader* Default(); // "UI/Default"
    const std::string& name() const { return name_; }
    explicit Shader(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

class Material {
public:
    explicit Material(const Shader* shader = nullptr) : shader_(shader ? shader : Shader::Default()) {}
    static std::shared_ptr<Material> Copy(const Material& other) { return std::make_shared<Material>(other); }
    static std::shared_ptr<Material> LoadContent(const std::string& path, ReadContext& cx);

    const Shader* shader() const { return shader_; }
    void SetShader(const Shader* s) { shader_ = s ? s : Shader::Default(); }
    void SetFloat(const std::string& name, float value) { floats_[name] = value; }
    float GetFloat(const std::string& name, float fallback = 0) const {
        auto it = floats_.find(name);
        return it == floats_.end() ? fallback : it->second;
    }
    bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
    const std::string& ContentPath() const { return path_; }
    std::string name;

private:
    const Shader* shader_;
    std::map<std::string, float> floats_;
    std::string path_;
};

} // namespace engine
