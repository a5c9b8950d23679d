#pragma once
// Internal to the UI toolkit: draws the quads of a frame, each given by its screen corners (bl,
// tl, tr, br; SDL's y-down pixels). On the software target an upright, unmirrored quad is drawn
// by the software loops of SoftBlit.h straight into the target's pixels, where and as SDL's
// software renderer would have drawn it; anything else (a window's renderer, a turned or mirrored
// quad, a picture SDL would stretch) goes through SDL. The software target's quads are gathered
// and drawn by Finish, leaving out those covered by opaque quads over them (DrawList.h).
#include "engine/core/Math.h"
#include "engine/ui/internal/DrawList.h"
#include "engine/ui/internal/Picture.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Painter {
public:
    // target: the software renderer's surface (ARGB8888), or null for a window's renderer.
    Painter(SDL_Renderer* renderer, SDL_Surface* target);
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    bool IsSoftware() const { return target_ != nullptr; }

    // Starts a frame: clears to the colour, no clipping.
    void Begin(Color clear);
    // Draws what is gathered and hands every SDL draw to the target.
    void Finish();
    // Later quads draw only inside clip (screen pixels, y down); null: everywhere.
    void SetClip(const soft::PixelRect* clip);

    // An untextured upright rectangle; false when the quad is turned.
    bool FillRect(const Vector2 c[4], Color color);
    // A picture stretched over the quad, tinted.
    void DrawPicture(Picture& picture, const Vector2 c[4], Color color, bool flipped);
    // One white pixel: an untextured quad is this picture stretched and tinted.
    Picture& White() { return white_; }
    // A texture stretched over the quad through SDL.
    void DrawTexture(SDL_Texture* texture, const Vector2 c[4], Color color, bool flipped);
    // Software target: a label's raster drawn 1:1 where it fits the quad; false when it does not
    // (scaled, turned, mirrored) or there is no software target.
    bool BlitText(Picture& raster, const Vector2 c[4], float alpha, bool flipped);
    // Software target: the guide overlay over an upright quad showing the local rectangle;
    // false when the quad is turned or mirrored, or there is no software target.
    bool DrawGuideOverlay(const Vector2 c[4], const Rect& rect, const soft::HoleShape& hole, Color color,
                          bool flipped);

    int draws = 0;   // quads drawn in the frame
    int uploads = 0; // textures and pixel runs made in the frame

private:
    soft::Target softTarget() const;
    void run(const DrawStep& step);
    void runSdl(const DrawStep& step);
    SDL_Renderer* renderer_;
    SDL_Surface* target_;
    Picture white_;
    soft::PixelRect clip_{};
    bool clipOn_ = false;
    DrawList list_;
    // While drawing the list: the clip SDL's renderer has, and whether it has draws queued.
    bool sdlClipOn_ = false;
    soft::PixelRect sdlClip_{};
    bool sdlQueued_ = false;
};

} // namespace engine
