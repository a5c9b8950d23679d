/*
 * Picks the regular and bold faces once, on the first request, and keeps the outcome until
 * SetDefault clears it. A path set by code comes first, then the environment variable, then
 * fontconfig; a configured path whose file is missing does not fall through to the next source.
 * FontAsset::LoadContent stands apart: it resolves a font named by content path and reports
 * problems to its reader.
 */
#include "engine/ui/internal/Font.h"

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/ReadContext.h"

#include <cstdlib>
#include <filesystem>
#include <fontconfig/fontconfig.h>

namespace engine {
namespace {
const char* const FAMILY = "Noto Sans CJK SC";

struct State {
    bool looked = false;
    FontFace regular, bold;
    std::string overridePath;
    int overrideIndex = 0;
};
State& state() {
    static State s;
    return s;
}

// fontconfig's match for a pattern, only when it really is the family we asked for (fontconfig
// always answers with something).
FontFace match(const char* pattern) {
    FontFace face;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return face;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    // FcFontMatch expects a pattern that has been through both substitutions.
    FcConfigSubstitute(config, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pat, &result);
    if (found) {
        FcChar8* file = nullptr;
        FcChar8* family = nullptr;
        int index = 0;
        if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
            FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(family)) == FAMILY) {
            FcPatternGetInteger(found, FC_INDEX, 0, &index);
            // file points into found, so the path is copied before that pattern is destroyed.
            face.path = reinterpret_cast<const char*>(file);
            face.index = index;
        }
        FcPatternDestroy(found);
    }
    FcPatternDestroy(pat);
    FcConfigDestroy(config);
    return face;
}

void lookUp() {
    State& s = state();
    if (s.looked) return;
    // Set before the search so that a failure is remembered too: the error is logged once and
    // later calls get empty faces.
    s.looked = true;
    std::string path = s.overridePath;
    int index = s.overrideIndex;
    if (path.empty()) {
        if (const char* env = std::getenv("TESSARYN_FONT"); env && *env) {
            path = env;
            // "a.ttc#2" gives path "a.ttc" and index 2, read before resize cuts it off; a suffix
            // that is not a number gives 0. A path from SetDefault is not split.
            if (auto hash = path.rfind('#'); hash != std::string::npos) {
                index = std::atoi(path.c_str() + hash + 1);
                path.resize(hash);
            }
        }
    }
    if (!path.empty()) {
        if (!std::filesystem::exists(path)) {
            Log::Error("[Font] font file '" + path + "' does not exist; text will not be drawn");
            return;
        }
        s.regular = {path, index, false};
        s.bold = {path, index, true};
        return;
    }
    s.regular = match("Noto Sans CJK SC:style=Regular");
    s.bold = match("Noto Sans CJK SC:bold");
    if (!s.regular.ok()) {
        Log::Error("[Font] Noto Sans CJK SC not found (install fonts-noto-cjk or set TESSARYN_FONT); "
                   "text will not be drawn");
        return;
    }
    // With no bold match, or one from the same file as the regular face, bold becomes the regular
    // face emboldened.
    if (!s.bold.ok() || s.bold.path == s.regular.path) s.bold = {s.regular.path, s.regular.index, true};
    Log::Info("[Font] using " + s.regular.path + " face " + std::to_string(s.regular.index));
}
} // namespace

std::shared_ptr<FontAsset> FontAsset::LoadContent(const std::string& path, ReadContext& cx) {
    std::string contentPath = path;
    int index = 0;
    if (auto hash = path.rfind('#'); hash != std::string::npos) {
        const std::string digits = path.substr(hash + 1);
        // These checks keep stoi from throwing or overflowing: "#12" passes, while "#", "#-1" and
        // "#1000" are reported.
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos ||
            digits.size() > 3) {
            cx.Problem("font '" + path + "': the face index after '#' must be a number");
            return nullptr;
        }
        index = std::stoi(digits);
        contentPath = path.substr(0, hash);
    }
    auto file = Content::Resolve(contentPath);
    if (!file || !Content::Exists(contentPath)) {
        cx.Problem("missing font file '" + contentPath + "'");
        return nullptr;
    }
    auto font = std::make_shared<FontAsset>();
    // path_ keeps the name as requested, index included, while file_ holds the resolved file.
    font->path_ = path;
    font->file_ = file->string();
    font->index_ = index;
    return font;
}

FontFace Font::Regular() {
    lookUp();
    return state().regular;
}

FontFace Font::Bold() {
    lookUp();
    return state().bold;
}

void Font::SetDefault(std::string path, int faceIndex) {
    State& s = state();
    // Replacing the whole state also clears looked, so the next request searches again.
    s = State{};
    s.overridePath = std::move(path);
    s.overrideIndex = faceIndex;
}

} // namespace engine
