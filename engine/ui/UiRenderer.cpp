// UiRenderer: the frame walk. Each element's graphics become quads for the Painter, with the
// pictures they show taken from the caches: each sprite as it is (SpritePictures), stretched to
// the size it is drawn at (ScaledPictures, software target only), nine-sliced at its element's
// size (SlicedPictures) and the guide hole's overlay (HoleTextures, where it is not drawn
// straight into the software target).
#include "engine/ui/UiRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/Screen.h"
#include "engine/ui/internal/HoleTextures.h"
#include "engine/ui/internal/Painter.h"
#include "engine/ui/internal/ScaledPictures.h"
#include "engine/ui/internal/SlicedPictures.h"
#include "engine/ui/internal/SpritePictures.h"
#include "engine/ui/internal/UiWalk.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>

namespace engine {

// Everything a UiRenderer holds between frames. A non-null surface marks the software target:
// simplePicture then stretches pictures to their drawn size, and ReadPixels reads the surface's
// memory without asking SDL's renderer.
struct UiRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // software target, owned
    bool ownsRenderer = false;
    std::unique_ptr<Painter> painter;
    SpritePictures sprites;
    ScaledPictures scaled;
    SlicedPictures sliced;
    std::unique_ptr<HoleTextures> holes;
    // Goes up at the start of every RenderFrame, before purge, so scaled.Purge already sees the
    // new number that the scaled.Get calls of the same frame will pass.
    uint64_t frame = 0;

    Impl(SDL_Renderer* r, SDL_Surface* s, bool owns)
        : renderer(r), surface(s), ownsRenderer(owns), painter(std::make_unique<Painter>(r, s)),
          holes(std::make_unique<HoleTextures>(r)) {}
    // Member destructors run only after this body, which would be too late for the caches and the
    // painter: the renderer would already be destroyed. So they are emptied by hand first.
    ~Impl() {
        // Textures go before their renderer.
        sprites = {};
        scaled = {};
        sliced = {};
        holes.reset();
        painter.reset();
        // A window's renderer belongs to the caller and is left alone. The software one draws into
        // surface, so it has to go before the surface is freed.
        if (ownsRenderer && renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    // Called before the walk. Later in the frame it could free pixels or textures that queued draw
    // steps still point to until painter.Finish().
    void purge() {
        sprites.Purge();
        scaled.Purge(frame);
        sliced.Purge();
        holes->Purge();
    }

    // Screen corners (bl, tl, tr, br) of a local rectangle, in SDL's y-down pixels.
    static void corners(const RectTransform::Frame& frame, const Rect& local, const Camera* cam,
                        Vector2 out[4]) {
        // Keeps the element's transform but swaps in another rectangle, so an image's draw
        // rectangle or a text block is placed just as the element itself would be.
        RectTransform::Frame f{frame.world, local};
        ScreenCorners(f, cam, out);
        const float h = static_cast<float>(Screen::height());
        // On a 720 pixel high screen y = 700 becomes 20. The corners keep their order, so for an
        // upright quad the bottom left c[0] now has a larger y than the top left c[1].
        for (int i = 0; i < 4; ++i)
            out[i].y = h - out[i].y;
    }

    // The quad's size in whole screen pixels along its own edges, turned or not.
    static std::pair<int, int> pixelSize(const Vector2 c[4]) {
        // Width is the bottom edge, c[0] to c[3], and height the left edge, c[0] to c[1]. A bottom
        // edge running 3 across and 4 down counts as 5 pixels, where a bounding box would give 3.
        return {static_cast<int>(std::lround(std::hypot(c[3].x - c[0].x, c[3].y - c[0].y))),
                static_cast<int>(std::lround(std::hypot(c[1].x - c[0].x, c[1].y - c[0].y)))};
    }

    // The picture of a simple image: on the software target an upright one stretched to the
    // size it is drawn at, so that it blits 1:1.
    Picture* simplePicture(const std::shared_ptr<Sprite>& sprite, const Vector2 c[4]) {
        // Upright means that the left edge is vertical and the bottom edge horizontal, to a
        // thousandth of a pixel. A mirrored quad passes too, which is why the sizes below are
        // absolute values.
        if (!surface || !sprite || std::fabs(c[0].x - c[1].x) > 1e-3f || std::fabs(c[0].y - c[3].y) > 1e-3f)
            return sprites.Get(sprite);
        const auto w = static_cast<int>(std::lround(std::fabs(c[3].x - c[0].x)));
        const auto h = static_cast<int>(std::lround(std::fabs(c[1].y - c[0].y)));
        // A quad that rounds to nothing, is too large to keep a stretched copy of, or already has
        // the sprite's own size uses the plain sprite picture.
        if (w <= 0 || h <= 0 || w > MAX_QUAD_PICTURE_SIDE || h > MAX_QUAD_PICTURE_SIDE ||
            (w == sprite->width() && h == sprite->height()))
            return sprites.Get(sprite);
        Picture* p = scaled.Get(sprite, w, h, frame);
        return p ? p : sprites.Get(sprite);
    }

    // A sliced image's picture at its size on screen; cornerScale is screen pixels per picture
    // pixel of the border.
    Picture* slicedPicture(const Image& img, const Vector2 c[4], float cornerScale) {
        // A quad that rounds to zero pixels on a side gives null, and the caller then draws
        // nothing. Each side is capped on its own, while the quad in c keeps its full size.
        const auto [w, h] = pixelSize(c);
        if (w <= 0 || h <= 0) return nullptr;
        return sliced.Get(img, std::min(w, MAX_QUAD_PICTURE_SIDE), std::min(h, MAX_QUAD_PICTURE_SIDE),
                          cornerScale);
    }

    void drawHole(const Image& img, const Rect& r, const Vector2 c[4], Color color, bool flipped) {
        const Material& m = img.materialForRendering();
        // The material holds full widths and the shape gets halves: a _HoleWidth of 200 is passed
        // as 100.
        const soft::HoleShape hole{{m.GetFloat("_HoleCenterX"), m.GetFloat("_HoleCenterY")},
                                   {m.GetFloat("_HoleWidth") / 2, m.GetFloat("_HoleHeight") / 2},
                                   m.GetFloat("_HoleRadius"),
                                   m.GetFloat("_Feather")};
        // True means the painter has drawn the overlay itself. Otherwise it comes from a cached
        // texture, and painter->uploads goes in as the counter so that a remade one shows in the
        // stats.
        if (painter->DrawGuideOverlay(c, r, hole, color, flipped)) return;
        const auto [w, h] = pixelSize(c);
        painter->DrawTexture(holes->Get(img, hole, r, w, h, painter->uploads), c, color, flipped);
    }
};

namespace {
// Not owned. The destructor clears it when the current renderer goes away, so Current() does not
// return a destroyed one.
UiRenderer* current = nullptr;

// The disabled tint applies only to the graphic its button names as target, with the button on the
// same object; other graphics there keep their colour. Alphas multiply: colour 0.8, tint 0.5 and
// group 0.5 give 0.2.
Color tinted(const Graphic& g, const GameObject& obj, float alpha) {
    Color c = g.color;
    if (auto* b = obj.GetComponent<Button>(); b && b->targetGraphic.Get() == &g && !b->IsInteractable())
        c = {c.r * b->disabledTint.r, c.g * b->disabledTint.g, c.b * b->disabledTint.b,
             c.a * b->disabledTint.a};
    c.a *= alpha;
    return c;
}
} // namespace

UiRenderer::UiRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
UiRenderer::~UiRenderer() {
    if (current == this) current = nullptr;
}

std::unique_ptr<UiRenderer> UiRenderer::ForSdlRenderer(void* sdlRenderer) {
    // Asks for linear filtering. SDL reads this hint when a texture is created, so it is set
    // before any picture is made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    return std::unique_ptr<UiRenderer>(
        new UiRenderer(std::make_unique<Impl>(static_cast<SDL_Renderer*>(sdlRenderer), nullptr, false)));
}

std::unique_ptr<UiRenderer> UiRenderer::CreateSoftware(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Log::Error(std::string("[UiRenderer] no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        Log::Error(std::string("[UiRenderer] no software renderer: ") + SDL_GetError());
        // No Impl has taken the surface over yet, so it must be freed here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<UiRenderer>(new UiRenderer(std::make_unique<Impl>(renderer, surface, true)));
}

UiRenderer* UiRenderer::Current() {
    return current;
}
void UiRenderer::SetCurrent(UiRenderer* r) {
    current = r;
}

int UiRenderer::width() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return w;
}
int UiRenderer::height() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &w, &h);
    return h;
}

void UiRenderer::RenderFrame() {
    Impl& im = *impl_;
    Painter& painter = *im.painter;
    ++im.frame;
    im.purge();
    painter.Begin(clear_);
    const float screenH = static_cast<float>(Screen::height());
    for (const UiLayer& layer : UiLayers()) {
        const Camera* cam = layer.root->EventCamera();
        // Labels are rasterised at screen resolution: a canvas scale of 1.5 under a camera zoom of
        // 2 gives 3.
        const float textScale = layer.root->ScaleFactor() * (cam ? cam->zoom : 1.0f);
        // Whether the painter holds a clip from an earlier node, so it is lifted only when an
        // unclipped node follows a clipped one.
        bool clipOn = false;
        WalkLayer(layer, [&](const UiNode& n) {
            if (n.alpha <= 0) return false; // nothing below a fully transparent group shows
            if (n.clipped) {
                // The clip's y is its lower edge, measured upwards, while PixelRect wants the top
                // edge measured downwards: with a screen height of 720, y = 100 and height = 200
                // give 420.
                const soft::PixelRect clip{static_cast<int>(std::floor(n.clip.x)),
                                           static_cast<int>(std::floor(screenH - (n.clip.y + n.clip.height))),
                                           static_cast<int>(std::ceil(n.clip.width)),
                                           static_cast<int>(std::ceil(n.clip.height))};
                painter.SetClip(&clip);
                clipOn = true;
            } else if (clipOn) {
                painter.SetClip(nullptr);
                clipOn = false;
            }
            // A negative determinant means mirrored: scale (-1, 1) gives -1. Scale (-1, -1) gives
            // 1, since that is only a half turn.
            const bool flipped = n.frame.world.Determinant() < 0;
            for (auto* g : n.object->GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                const Color color = tinted(*g, *n.object, n.alpha);
                Vector2 c[4];
                if (auto* img = dynamic_cast<Image*>(g)) {
                    const Rect r = img->DrawRect(n.frame.rect);
                    im.corners(n.frame, r, cam, c);
                    if (img->materialForRendering().shader() == Shader::Find("UI/UIGuideHole")) {
                        im.drawHole(*img, r, c, color, flipped);
                        continue;
                    }
                    // If FillRect does not take the quad, the white picture tinted with the colour
                    // stands in for the missing sprite.
                    if (!img->sprite && painter.FillRect(c, color)) continue;
                    // The lower bound of 0.01 keeps a zero multiplier from dividing by zero. With
                    // a textScale of 2, a multiplier of 4 gives a corner scale of 0.5.
                    Picture* picture =
                        !img->sprite ? &painter.White()
                        : img->IsSliced()
                            ? im.slicedPicture(*img, c,
                                               textScale / std::max(img->pixelsPerUnitMultiplier, 0.01f))
                            : im.simplePicture(img->sprite, c);
                    if (picture) painter.DrawPicture(*picture, c, color, flipped);
                } else if (auto* label = dynamic_cast<Label*>(g)) {
                    const TextBlock& block = label->Raster(textScale);
                    Picture* raster = im.sprites.Get(block.raster);
                    if (!raster) continue;
                    const Vector2 align = AlignmentFactors(label->alignment);
                    const Rect& r = n.frame.rect;
                    // The factor shares out the spare room: an 80 wide block in a 200 wide
                    // rectangle at factor 0.5 starts 60 in. A 240 wide block starts at -20 and
                    // overhangs both sides equally.
                    const Rect tr{r.x + (r.width - block.width) * align.x,
                                  r.y + (r.height - block.height) * align.y, block.width, block.height};
                    im.corners(n.frame, tr, cam, c);
                    // The raster carries the colours already (tags included); only alpha modulates.
                    if (painter.BlitText(*raster, c, color.a, flipped)) continue;
                    painter.DrawPicture(*raster, c, {1, 1, 1, color.a}, flipped);
                }
            }
            return true;
        });
        // The last node walked may have been clipped, and the next layer starts with clipOn false,
        // so the clip must not carry over.
        if (clipOn) painter.SetClip(nullptr);
    }
    // Steps gathered for the software target are drawn here, after covered ones are dropped, so
    // the counters are read only afterwards.
    painter.Finish();
    stats_.draws = painter.draws;
    stats_.uploads = painter.uploads;
    stats_.textures =
        static_cast<int>(im.sprites.size() + im.scaled.size() + im.holes->size() + im.sliced.size());
}

std::vector<uint32_t> UiRenderer::ReadPixels() const {
    int w = width(), h = height();
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    // The surface's rows may be padded, hence its pitch; the result is packed at w * 4 bytes a row
    // in both branches.
    if (impl_->surface) {
        SDL_ConvertPixels(w, h, impl_->surface->format->format, impl_->surface->pixels, impl_->surface->pitch,
                          SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    } else {
        SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    }
    return px;
}

bool UiRenderer::SavePng(const std::string& path) const {
    int w = width(), h = height();
    auto px = ReadPixels();
    // The surface borrows px's memory without copying it, so px must outlive it; SDL_FreeSurface
    // leaves those pixels alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error("[UiRenderer] cannot write '" + path + "': " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

namespace {
// Registered during static initialisation, so that a reset between tests leaves no renderer
// current from the test before.
[[maybe_unused]] const bool RESET =
    TestReset::Register("ui.renderer", [] { UiRenderer::SetCurrent(nullptr); });
} // namespace

} // namespace engine
