#pragma once
// Where the UI's font comes from: TESSARYN_FONT ("path" or "path#faceIndex"), a path set by code,
// or fontconfig's match for "Noto Sans CJK SC" (fonts-noto-cjk), with its bold face when it has
// one. Without any, labels measure 0 and draw nothing, and one error line says why.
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

} // namespace engine
