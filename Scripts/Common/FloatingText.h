#pragma once
// Toasts: a line of text that pops up just above a UI element, rises and fades out. One service
// object, made by the first Show, lives on its own overlay canvas above the scenes and survives
// scene loads; its text items are recycled through a first-in, first-out pool. Toasts never take
// taps: the overlay lets every press through to what lies beneath.
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

#include <deque>
#include <memory>
#include <string>

class FloatingText;

// One toast on the overlay.
class FloatingTextItem : public engine::Component {
public:
    static constexpr float START_OFFSET = 30; // above the anchor's point
    static constexpr float POP_DURATION = 0.15f;

    void Awake() override;
    void Update() override;

    void Show(const std::string& text, const engine::RectTransform* anchor, float duration,
              float floatDistance, engine::Color color, float fontSize);
    bool IsPlaying() const { return playing_; }
    engine::Label* TextElement() const { return text_.Get(); }
    engine::RectTransform* Element() const { return rt_.Get(); }
    engine::Vector2 StartPosition() const { return startPosition_; }

private:
    void FindParts();

    engine::Ref<engine::Label> text_;
    engine::Ref<engine::RectTransform> rt_;
    float elapsed_ = 0;
    float duration_ = 1.2f;
    float floatDistance_ = 60;
    engine::Vector2 startPosition_{};
    bool playing_ = false;
};

class FloatingText : public engine::Component {
public:
    static constexpr int OVERLAY_SORT_ORDER = 100;
    static constexpr engine::Color DEFAULT_COLOR{1, 235.0f / 255, 4.0f / 255, 1};
    static constexpr float DEFAULT_FONT_SIZE = 28;

    // A toast above `anchor`, in the default yellow at size 28, or in the given colour and size.
    static void Show(const std::string& text, const engine::RectTransform* anchor);
    static void Show(const std::string& text, const engine::RectTransform* anchor, engine::Color color,
                     float fontSize);
    // The live service, or nullptr before the first Show (or scene object carrying one).
    static FloatingText* Instance() { return instance_.Get(); }

    void ReturnToPool(FloatingTextItem* item);
    size_t PoolCount() const { return pool_.size(); }
    size_t ItemCount() const { return itemCount_; }

    void Awake() override;

private:
    void MakeOverlay();
    void MakeBuiltInTemplate();
    FloatingTextItem* MakeItem();
    FloatingTextItem* TakeItem();
    void ShowItem(const std::string& text, const engine::RectTransform* anchor, engine::Color color,
                  float fontSize);

    static inline engine::Ref<FloatingText> instance_;
    std::deque<engine::Ref<FloatingTextItem>> pool_;
    engine::Ref<engine::GameObject> builtInTemplate_;
    size_t itemCount_ = 0;

    std::shared_ptr<engine::Prefab> _prefab; // a custom toast; empty: the built-in one
    int _poolSize = 8;
    float _duration = 1.2f;    // lifetime of one toast
    float _floatDistance = 60; // how far it rises over that time

    TESS_FIELDS(FloatingText, _prefab, _poolSize, _duration, _floatDistance)
};
