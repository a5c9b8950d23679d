#pragma once
// Level 3's street: 徐爷爷's description of 林阿姨, the street's pictures and the challenge texts.
// Each street person takes only the two bubble pictures from it.
#include "engine/core/Assets.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

struct WordBlockOption {
    std::string character;
    std::string pinyin;
    TESS_FIELDS(WordBlockOption, character, pinyin)
};

class Level3ConfigSO : public engine::Asset {
public:
    using Picture = std::shared_ptr<engine::Sprite>;

    // "Recorder Challenge" (multi-line; nothing reads them)
    std::string grandpaDescription = "她今天穿蓝色的衬衫和红色的短裙。对了，她的头发又长又黑。";
    std::string grandpaDescriptionEn =
        "She is wearing a blue shirt and a red short skirt today. Oh, and her hair is long and black.";
    std::string grandpaDescriptionPinyin = "tā jīn tiān chuān lán sè de chèn shān hé hóng sè de duǎn qún. "
                                           "duì le, tā de tóu fa yòu cháng yòu hēi.";
    std::vector<WordBlockOption> wordBlocks;    // "Word Blocks for Challenge"; nothing reads it
    std::vector<std::string> acceptedSequences; // "Accepted Word Block Sequences (pipe-separated)"; unread

    // "Sprites"
    Picture backgroundSprite; // the street background
    Picture npc1Sprite, npc2Sprite, npc3Sprite, npc4Sprite, grandpaXuSprite, littleBoySprite, auntLinPortrait,
        topOrnament, bottomOrnament, bookIcon, homeIcon; // nothing reads these
    Picture ellipsisBubble;                              // a street person's speech bubble
    Picture exclamationBubble;                           // nothing reads it
    Picture bubbleClickSprite;                           // the hint that a bubble can be tapped
    Picture returnIcon, messageIcon;                     // nothing reads these

    // "Feedback" (nothing reads these)
    std::string correctSentenceText = "太棒了！";
    std::string wrongSentenceText = "再想想！";
    std::string challengePassText = "通过并提交";
    std::string challengeFailText = "普通提交";
    std::string recordingHintText = "点击录音按钮，描述林阿姨的样子";
    std::string evaluatingText = "老师正在评估中...";

    TESS_FIELDS(Level3ConfigSO, grandpaDescription, grandpaDescriptionEn, grandpaDescriptionPinyin,
                wordBlocks, acceptedSequences, backgroundSprite, npc1Sprite, npc2Sprite, npc3Sprite,
                npc4Sprite, grandpaXuSprite, littleBoySprite, auntLinPortrait, topOrnament, bottomOrnament,
                bookIcon, homeIcon, ellipsisBubble, exclamationBubble, bubbleClickSprite, returnIcon,
                messageIcon, correctSentenceText, wrongSentenceText, challengePassText, challengeFailText,
                recordingHintText, evaluatingText)
};
