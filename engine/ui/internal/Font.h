#pragma once
// Where the UI's font comes from: TESSARYN_FONT ("path" or "path#faceIndex"), a path set by code,
// or fontconfig's match for "Noto Sans CJK SC" (fonts-noto-cjk), with its bold face when it has
// one. Without any, labels measure 0 and draw nothing, and one error line says why.
#include "engine/core/Fields.h"

#include <memory>
#include <string>

namespace engine {

struct FontFace {
    std::string path;
    int index = 0;
    bool syntheticBold = false; // no bold file: the regular face is emboldened
    bool ok() const { return !path.empty(); }
};

class Font {
public:
    static FontFace Regular();
    static FontFace Bold();
    // Overrides the lookup (tests, settings); an empty path goes back to the lookup.
    static void SetDefault(std::string path, int faceIndex = 0);
};

// A font file under content/ for labels that do not use the UI font: "fonts/Title.ttf", or
// "fonts/Collection.ttc#2" for a face of a collection. Bold is drawn emboldened.
class FontAsset {
public:
    static std::shared_ptr<FontAsset> LoadContent(const std::string& path, ReadContext& cx);
    const std::string& ContentPath() const { return path_; }
    const std::string& file() const { return file_; }
    int faceIndex() const { return index_; }

private:
    std::string path_, file_;
    int index_ = 0;
};

} // namespace engine
