// UiRenderer: the SDL side of drawing canvases (textures, quads, clipping, the guide-hole shader).
#include "engine/ui/UiRenderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GuideHole.h"
#include "engine/ui/Label.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiWalk.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine {

struct UiRenderer::Impl {
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr; // software target, owned
    bool ownsRenderer = false;
    SDL_Texture* white = nullptr;
    struct SpriteTexture {
        std::weak_ptr<const Sprite> sprite;
        SDL_Texture* texture;
    };
    std::unordered_map<const Sprite*, SpriteTexture> sprites;
    struct HoleTexture {
        std::weak_ptr<detail::Life> owner;
        std::vector<float> key;
        SDL_Texture* texture = nullptr;
    };
    std::unordered_map<const Graphic*, HoleTexture> holes;
    int uploads = 0, draws = 0;

    ~Impl() {
        for (auto& [k, e] : sprites) SDL_DestroyTexture(e.texture);
        for (auto& [k, e] : holes)
            if (e.texture) SDL_DestroyTexture(e.texture);
        if (white) SDL_DestroyTexture(white);
        if (ownsRenderer && renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }

    SDL_Texture* upload(int w, int h, const uint32_t* pixels) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) return nullptr;
        SDL_UpdateTexture(t, nullptr, pixels, w * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        ++uploads;
        return t;
    }

    SDL_Texture* textureOf(const std::shared_ptr<Sprite>& sprite) {
        if (!sprite) return white;
        auto it = sprites.find(sprite.get());
        if (it != sprites.end()) {
            if (!it->second.sprite.expired()) return it->second.texture;
            SDL_DestroyTexture(it->second.texture); // the address of a freed sprite, reused
            sprites.erase(it);
        }
        if (sprite->width() <= 0 || sprite->height() <= 0 || sprite->Pixels().empty()) return nullptr;
        SDL_Texture* t = upload(sprite->width(), sprite->height(), sprite->Pixels().data());
        if (t) sprites[sprite.get()] = {sprite, t};
        return t;
    }

    void purge() {
        for (auto it = sprites.begin(); it != sprites.end();) {
            if (it->second.sprite.expired()) {
                SDL_DestroyTexture(it->second.texture);
                it = sprites.erase(it);
            } else ++it;
        }
        for (auto it = holes.begin(); it != holes.end();) {
            if (it->second.owner.expired() || !it->second.owner.lock()->alive) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = holes.erase(it);
            } else ++it;
        }
    }

    // Screen corners (bl, tl, tr, br) of a local rectangle, in SDL's y-down pixels.
    void corners(const RectTransform::Frame& frame, const Rect& local, const Camera* cam, SDL_FPoint out[4]) const {
        RectTransform::Frame f{frame.world, local};
        Vector2 c[4];
        ScreenCorners(f, cam, c);
        float h = static_cast<float>(Screen::height());
        for (int i = 0; i < 4; ++i) out[i] = {c[i].x, h - c[i].y};
    }

    void drawQuad(SDL_Texture* tex, const SDL_FPoint c[4], Color color, bool flipped) {
        if (!tex || color.a <= 0.0f) return;
        float w = std::hypot(c[3].x - c[0].x, c[3].y - c[0].y);
        float hgt = std::hypot(c[1].x - c[0].x, c[1].y - c[0].y);
        if (w <= 0 || hgt <= 0) return;
        SDL_SetTextureColorMod(tex, static_cast<Uint8>(std::lround(Clamp01(color.r) * 255)),
                               static_cast<Uint8>(std::lround(Clamp01(color.g) * 255)),
                               static_cast<Uint8>(std::lround(Clamp01(color.b) * 255)));
        SDL_SetTextureAlphaMod(tex, static_cast<Uint8>(std::lround(Clamp01(color.a) * 255)));
        float cx = (c[0].x + c[2].x) / 2, cy = (c[0].y + c[2].y) / 2;
        SDL_FRect dest{cx - w / 2, cy - hgt / 2, w, hgt};
        double angle = std::atan2(c[3].y - c[0].y, c[3].x - c[0].x) * 180.0 / 3.14159265358979;
        if (!flipped && std::fabs(angle) < 1e-3) SDL_RenderCopyF(renderer, tex, nullptr, &dest);
        else SDL_RenderCopyExF(renderer, tex, nullptr, &dest, angle, nullptr, flipped ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        ++draws;
    }

    // The overlay of the "UI/UIGuideHole" shader at the element's size on screen.
    SDL_Texture* holeTexture(const Image& img, const Rect& rect, const SDL_FPoint c[4]) {
        const Material& m = img.materialForRendering();
        int w = static_cast<int>(std::lround(std::hypot(c[3].x - c[0].x, c[3].y - c[0].y)));
        int h = static_cast<int>(std::lround(std::hypot(c[1].x - c[0].x, c[1].y - c[0].y)));
        w = std::clamp(w, 1, 4096);
        h = std::clamp(h, 1, 4096);
        std::vector<float> key = {m.GetFloat("_HoleCenterX"), m.GetFloat("_HoleCenterY"), m.GetFloat("_HoleWidth"),
                                  m.GetFloat("_HoleHeight"),  m.GetFloat("_HoleRadius"),  m.GetFloat("_Feather"),
                                  rect.x, rect.y, rect.width, rect.height, static_cast<float>(w), static_cast<float>(h)};
        HoleTexture& e = holes[&img];
        if (e.texture && e.key == key && !e.owner.expired()) return e.texture;
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.owner = img.LifeHandle();
        e.key = key;
        Vector2 center{key[0], key[1]}, half{key[2] / 2, key[3] / 2};
        std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Vector2 p{rect.x + (static_cast<float>(x) + 0.5f) * rect.width / static_cast<float>(w),
                          rect.y + rect.height - (static_cast<float>(y) + 0.5f) * rect.height / static_cast<float>(h)};
                float dark = GuideHole::Darkness(p, center, half, key[4], key[5]);
                uint8_t bytes[4] = {255, 255, 255, static_cast<uint8_t>(std::lround(dark * 255))};
                std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)], bytes, 4);
            }
        e.texture = upload(w, h, px.data());
        return e.texture;
    }
};

namespace {
UiRenderer* current = nullptr;

SDL_Texture* makeWhite(UiRenderer::Impl& impl) {
    uint32_t px = 0xFFFFFFFFu;
    return impl.upload(1, 1, &px);
}

Color tinted(const Graphic& g, const GameObject& obj, float alpha) {
    Color c = g.color;
    if (auto* b = obj.GetComponent<Button>(); b && b->targetGraphic.Get() == &g && !b->IsInteractable())
        c = {c.r * b->disabledTint.r, c.g * b->disabledTint.g, c.b * b->disabledTint.b, c.a * b->disabledTint.a};
    c.a *= alpha;
    return c;
}
} // namespace

UiRenderer::UiRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
    impl_->white = makeWhite(*impl_);
}
UiRenderer::~UiRenderer() {
    if (current == this) current = nullptr;
}

std::unique_ptr<UiRenderer> UiRenderer::ForSdlRenderer(void* sdlRenderer) {
    auto impl = std::make_unique<Impl>();
    impl->renderer = static_cast<SDL_Renderer*>(sdlRenderer);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(impl)));
}

std::unique_ptr<UiRenderer> UiRenderer::CreateSoftware(int width, int height) {
    auto impl = std::make_unique<Impl>();
    impl->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!impl->surface) {
        Log::Error(std::string("[UiRenderer] no surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
    impl->ownsRenderer = true;
    if (!impl->renderer) {
        Log::Error(std::string("[UiRenderer] no software renderer: ") + SDL_GetError());
        return nullptr;
    }
    return std::unique_ptr<UiRenderer>(new UiRenderer(std::move(impl)));
}

UiRenderer* UiRenderer::Current() { return current; }
void UiRenderer::SetCurrent(UiRenderer* r) { current = r; }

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
    im.uploads = im.draws = 0;
    im.purge();
    SDL_RenderSetClipRect(im.renderer, nullptr);
    SDL_SetRenderDrawColor(im.renderer, static_cast<Uint8>(clear_.r * 255), static_cast<Uint8>(clear_.g * 255),
                           static_cast<Uint8>(clear_.b * 255), static_cast<Uint8>(clear_.a * 255));
    SDL_RenderClear(im.renderer);
    const float screenH = static_cast<float>(Screen::height());
    for (Canvas* canvas : Canvas::RootCanvases()) {
        const Camera* cam = canvas->EventCamera();
        float textScale = canvas->ScaleFactor() * (cam ? cam->zoom : 1.0f);
        bool clipOn = false;
        WalkCanvas(*canvas, [&](const UiNode& n) {
            if (n.alpha <= 0) return false; // nothing below a fully transparent group shows
            if (n.clipped) {
                SDL_Rect clip{static_cast<int>(std::floor(n.clip.x)),
                              static_cast<int>(std::floor(screenH - (n.clip.y + n.clip.height))),
                              static_cast<int>(std::ceil(n.clip.width)), static_cast<int>(std::ceil(n.clip.height))};
                SDL_RenderSetClipRect(im.renderer, &clip);
                clipOn = true;
            } else if (clipOn) {
                SDL_RenderSetClipRect(im.renderer, nullptr);
                clipOn = false;
            }
            bool flipped = n.frame.world.Determinant() < 0;
            for (auto* g : n.object->GetComponents<Graphic>()) {
                if (!g->enabled()) continue;
                Color color = tinted(*g, *n.object, n.alpha);
                SDL_FPoint c[4];
                if (auto* img = dynamic_cast<Image*>(g)) {
                    Rect r = img->DrawRect(n.frame.rect);
                    im.corners(n.frame, r, cam, c);
                    const Shader* shader = img->materialForRendering().shader();
                    SDL_Texture* tex = shader == Shader::Find("UI/UIGuideHole") ? im.holeTexture(*img, r, c)
                                                                                : im.textureOf(img->sprite);
                    im.drawQuad(tex, c, color, flipped);
                } else if (auto* label = dynamic_cast<Label*>(g)) {
                    const TextBlock& block = label->Raster(textScale);
                    if (!block.raster) continue;
                    Vector2 align = AlignmentFactors(label->alignment);
                    const Rect& r = n.frame.rect;
                    Rect tr{r.x + (r.width - block.width) * align.x, r.y + (r.height - block.height) * align.y,
                            block.width, block.height};
                    im.corners(n.frame, tr, cam, c);
                    im.drawQuad(im.textureOf(block.raster), c, color, flipped);
                }
            }
            return true;
        });
        if (clipOn) SDL_RenderSetClipRect(im.renderer, nullptr);
    }
    stats_.draws = im.draws;
    stats_.uploads = im.uploads;
    stats_.textures = static_cast<int>(im.sprites.size() + im.holes.size());
}

std::vector<uint32_t> UiRenderer::ReadPixels() const {
    int w = width(), h = height();
    std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h));
    if (impl_->surface) {
        for (int y = 0; y < h; ++y)
            std::memcpy(&px[static_cast<size_t>(y) * static_cast<size_t>(w)],
                        static_cast<const uint8_t*>(impl_->surface->pixels) + static_cast<ptrdiff_t>(y) * impl_->surface->pitch,
                        static_cast<size_t>(w) * 4);
    } else {
        SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4);
    }
    return px;
}

bool UiRenderer::SavePng(const std::string& path) const {
    int w = width(), h = height();
    auto px = ReadPixels();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Error("[UiRenderer] cannot write '" + path + "': " + IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

} // namespace engine
