#pragma once
// Where content lives: scenes, prefabs, assets, pictures and sounds under one folder, addressed
// by relative paths ("sprites/map/node.png"). TESSARYN_CONTENT_DIR moves the folder.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine::Content {

std::filesystem::path Root();
void SetRoot(std::filesystem::path root); // tests

// The file of a content path, or nullopt for a path that would leave the content folder
// (absolute, "..", empty).
std::optional<std::filesystem::path> Resolve(const std::string& contentPath);
bool Exists(const std::string& contentPath);
std::optional<std::string> ReadText(const std::string& contentPath);
std::filesystem::path ScenePath(const std::string& sceneName);
// Every file below a content folder with the extension, as content paths, sorted.
std::vector<std::string> List(const std::string& folder, const std::string& extension);

} // namespace engine::Content
