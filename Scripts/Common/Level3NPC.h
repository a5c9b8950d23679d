#pragma once
// A person on level 3's street or level 4's square: a tappable figure with a speech bubble (a
// Chinese and an English line, shown for 5 seconds) and a small hint that invites a tap. The
// level sets each person up with its pictures and a click handler; every tap on the figure, or on
// the hint when the hint is a button, reports the person's id as it was at set-up.
#include "Data/Level3ConfigSO.h"

#include "engine/core/Component.h"
#include "engine/core/DelayedCall.h"
#include "engine/core/Fields.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"

#include <functional>
#include <memory>
#include <string>

class Level3NPC : public engine::Component {
public:
    using Picture = std::shared_ptr<engine::Sprite>;
    using ClickHandler = std::function<void(const std::string&)>;
    static constexpr float BUBBLE_SECONDS = 5;

    const std::string& NpcId() const { return _npcId; }
    bool IsKeyNpc() const { return _isKeyNpc; }

    // Level 3: the bubble and hint pictures come from the level's config (none without one).
    void Setup(const Level3ConfigSO* config, ClickHandler onClick);
    // Level 4: the pictures passed directly; npcSprite, when given, becomes the figure.
    void Setup(Picture ellipsisBubble, Picture bubbleClickSprite, Picture npcSprite, ClickHandler onClick);

    // Shows this person's bubble for 5 seconds (a new call restarts the time) and hides the
    // bubbles of the other people under the same parent; the bubble is kept inside the screen.
    void ShowBubble();
    // Hides the bubble; the hint shows again when the person has a text or is the key person.
    void HideBubble();
    // Shows the hint whatever the hint rule says.
    void ShowBubbleClick();

    void OnEnable() override;

private:
    void FindParts();
    void CommonSetup(const Picture& ellipsisBubble, const Picture& bubbleClickSprite, ClickHandler onClick);
    bool HasText() const { return !_bubbleTextZh.empty(); }
    bool HintRule() const { return HasText() || _isKeyNpc; }

    std::string _npcId;
    bool _isKeyNpc = false;
    std::string _bubbleTextZh;
    std::string _bubbleTextEn;
    Picture _bubbleClickSpecialSprite;
    engine::Ref<engine::Image> _bubbleImage;
    engine::Ref<engine::Label> _bubbleTextChar;
    engine::Ref<engine::Label> _bubbleTextEngRef;
    engine::Ref<engine::GameObject> _bubbleClick;

    engine::DelayedCall hideLater_;

    TESS_FIELDS(Level3NPC, _npcId, _isKeyNpc, _bubbleTextZh, _bubbleTextEn, _bubbleClickSpecialSprite,
                _bubbleImage, _bubbleTextChar, _bubbleTextEngRef, _bubbleClick)
};
