/*
 * Finds or adds the parts of a tappable figure, gives them pictures and tap handlers, and switches
 * between the speech bubble and the tap hint. Both set-ups run FindParts before CommonSetup, which
 * works on the parts found there. ShowBubble then trades the hint for the bubble and starts a
 * timer that ends in HideBubble. HideBubble also runs on the neighbours whenever someone else
 * starts to speak.
 */
#include "Common/Level3NPC.h"

#include "Common/ScreenClamp.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

TESS_COMPONENT(Level3NPC);

namespace {
// Code-added click handlers go; the scene's own stay. The id is copied now, so a later change of
// the person's id reaches taps only through a new set-up.
void ReportOnClick(Button& button, const Object* owner, const std::string& id,
                   const Level3NPC::ClickHandler& onClick) {
    // A repeated set-up would otherwise add a second handler, and one tap would report the id
    // twice.
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener(owner, [id, onClick] {
        if (onClick) onClick(id);
    });
}
} // namespace

void Level3NPC::OnEnable() {
    if (auto* figure = GetComponent<Image>()) figure->raycastTarget = true;
}

// A bubble image or hint that is already set is kept; the labels are looked up by name only when
// the bubble image is missing. After this call the figure has both an Image and a Button.
void Level3NPC::FindParts() {
    if (!_bubbleImage) {
        if (GameObject* bubble = gameObject().Find("Bubble")) {
            _bubbleImage.Reset(bubble->GetComponent<Image>());
            if (GameObject* zh = bubble->Find("BubbleTextChar"))
                _bubbleTextChar.Reset(zh->GetComponent<Label>());
            if (GameObject* en = bubble->Find("BubbleTextEng"))
                _bubbleTextEngRef.Reset(en->GetComponent<Label>());
        }
    }
    if (!_bubbleClick) _bubbleClick.Reset(gameObject().Find("BubbleClick"));
    Image* figure = gameObject().GetOrAddComponent<Image>();
    figure->raycastTarget = true;
    figure->preserveAspect = true;
    gameObject().GetOrAddComponent<Button>();
}

void Level3NPC::Setup(const Level3ConfigSO* config, ClickHandler onClick) {
    FindParts();
    CommonSetup(config ? config->ellipsisBubble : nullptr, config ? config->bubbleClickSprite : nullptr,
                std::move(onClick));
}

void Level3NPC::Setup(Picture ellipsisBubble, Picture bubbleClickSprite, Picture npcSprite,
                      ClickHandler onClick) {
    FindParts();
    // The Image is used without a null check because FindParts has just made sure of it. An empty
    // npcSprite keeps the figure's present picture.
    if (npcSprite) GetComponent<Image>()->sprite = std::move(npcSprite);
    CommonSetup(ellipsisBubble, bubbleClickSprite, std::move(onClick));
}

void Level3NPC::CommonSetup(const Picture& ellipsisBubble, const Picture& bubbleClickSprite,
                            ClickHandler onClick) {
    if (Image* bubble = _bubbleImage.Get()) {
        bubble->gameObject().SetActive(false);
        if (HasText() && ellipsisBubble) bubble->sprite = ellipsisBubble;
    }
    if (GameObject* hint = _bubbleClick.Get()) {
        hint->SetActive(HintRule());
        if (auto* picture = hint->GetComponent<Image>()) {
            // The person's own hint picture wins over the one passed in. The size is set
            // afterwards so that it follows the new picture.
            picture->sprite = _bubbleClickSpecialSprite ? _bubbleClickSpecialSprite : bubbleClickSprite;
            picture->SetNativeSize();
        }
    }
    if (auto* button = GetComponent<Button>()) ReportOnClick(*button, this, _npcId, onClick);
    if (GameObject* hint = _bubbleClick.Get())
        if (auto* button = hint->GetComponent<Button>()) ReportOnClick(*button, this, _npcId, onClick);
}

void Level3NPC::HideBubble() {
    if (Image* bubble = _bubbleImage.Get()) bubble->gameObject().SetActive(false);
    if (GameObject* hint = _bubbleClick.Get()) hint->SetActive(HintRule());
}

void Level3NPC::ShowBubbleClick() {
    if (GameObject* hint = _bubbleClick.Get()) hint->SetActive(true);
}

void Level3NPC::ShowBubble() {
    Image* bubble = _bubbleImage.Get();
    // A person without a bubble leaves the neighbours' bubbles alone too.
    if (!bubble) return;
    if (GameObject* parent = gameObject().parent()) {
        for (Level3NPC* other : parent->GetComponentsInChildren<Level3NPC>())
            if (other != this) other->HideBubble();
        if (auto* rt = GetComponent<RectTransform>()) rt->SetAsLastSibling();
    }
    if (GameObject* hint = _bubbleClick.Get()) hint->SetActive(false);
    bubble->gameObject().SetActive(true);
    if (Label* zh = _bubbleTextChar.Get()) zh->SetText(_bubbleTextZh);
    if (Label* en = _bubbleTextEngRef.Get()) en->SetText(_bubbleTextEn);

    if (auto* rt = bubble->GetComponent<RectTransform>()) {
        // The order matters: the new texts can change the bubble's size, the rebuild applies it at
        // once, and only then does the clamp measure the edges.
        LayoutRebuilder::ForceRebuildLayoutImmediate(bubble->gameObject());
        ScreenClamp::ClampHorizontally(*rt);
    }
    // The earlier timer must go first: shown at 0 s and again at 3 s, the bubble hides at 8 s, not
    // at 5 s.
    hideLater_.Cancel();
    hideLater_ = CallLater(BUBBLE_SECONDS, [this] { HideBubble(); });
}
