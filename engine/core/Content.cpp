/*
 * Turns content-relative names into files on disk and reads or lists them. The root is worked out
 * afresh on each call, so a root set in between applies to the next lookup. Exists and ReadText go
 * through Resolve first; a refused path or a file that cannot be opened comes back as false or
 * nullopt.
 */
#include "engine/core/Content.h"

#include "engine/core/TestReset.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef TESS_CONTENT_DIR
#define TESS_CONTENT_DIR "content"
#endif

namespace engine::Content {
namespace {
std::optional<std::filesystem::path>& overrideRoot() {
    static std::optional<std::filesystem::path> root;
    return root;
}
} // namespace

std::filesystem::path Root() {
    // The override wins, then a non-empty environment variable, then the folder fixed at build
    // time.
    if (overrideRoot()) return *overrideRoot();
    if (const char* env = std::getenv("TESSARYN_CONTENT_DIR"); env && *env) return env;
    return TESS_CONTENT_DIR;
}

void SetRoot(std::filesystem::path root) {
    overrideRoot() = std::move(root);
}

std::optional<std::filesystem::path> Resolve(const std::string& contentPath) {
    std::filesystem::path rel(contentPath);
    if (contentPath.empty() || rel.is_absolute() || rel.has_root_name()) return std::nullopt;
    // Compared part by part: "a/../b" is refused, while a name such as "a..b" passes.
    for (auto& part : rel)
        if (part == "..") return std::nullopt;
    return Root() / rel;
}

bool Exists(const std::string& contentPath) {
    auto p = Resolve(contentPath);
    std::error_code ec;
    return p && std::filesystem::is_regular_file(*p, ec);
}

std::optional<std::string> ReadText(const std::string& contentPath) {
    auto p = Resolve(contentPath);
    if (!p) return std::nullopt;
    std::ifstream in(*p, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::filesystem::path ScenePath(const std::string& sceneName) {
    // Scene names are plain names; anything else cannot name a file of ours.
    bool plain = !sceneName.empty() && std::all_of(sceneName.begin(), sceneName.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
    // A name such as "a/b" becomes scenes/_invalid_.json, so the caller still gets a path below
    // scenes.
    return Root() / "scenes" / ((plain ? sceneName : std::string("_invalid_")) + ".json");
}

std::vector<std::string> List(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    std::error_code ec;
    auto base = Root();
    auto dir = base / folder;
    if (!std::filesystem::is_directory(dir, ec)) return out;
    // Made relative to the root, not to folder, so each result can be passed back to Resolve.
    for (auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == extension)
            out.push_back(std::filesystem::relative(e.path(), base).generic_string());
    // Directory iteration has no specified order.
    std::sort(out.begin(), out.end());
    return out;
}

namespace {
[[maybe_unused]] const bool RESET = TestReset::Register("core.content-root", [] { overrideRoot().reset(); });
}

} // namespace engine::Content
