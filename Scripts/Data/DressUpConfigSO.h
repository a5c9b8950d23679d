#pragma once
// Level 2's dress-up task: the written clue, the tabs of style cards, the shared colour row and
// the answer keys. The defaults describe 林阿姨: long black hair, a blue shirt, a red short skirt.
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

struct ClueDetailItem {
    std::string pinyin;
    std::string character; // all items' characters, joined, are the spoken clue
    TESS_FIELDS(ClueDetailItem, pinyin, character)
};

struct DressUpOption {
    std::string key;         // compared with the answer keys
    std::string chineseName; // the card's label, spoken when there is no audio
    std::string pinyin;
    std::shared_ptr<engine::Sprite> sprite;        // the card's picture (and the preview's, by default)
    std::shared_ptr<engine::Sprite> previewSprite; // the preview layer's picture when set
    float posX = 0;                                // nothing reads it
    float posY = 0;                                // nothing reads it
    float scale = 1;                               // nothing reads it
    std::shared_ptr<engine::AudioClip> audio;      // played at pitch 1 in place of speech
    TESS_FIELDS(DressUpOption, key, chineseName, pinyin, sprite, previewSprite, posX, posY, scale, audio)
};

struct DressUpCategory {
    std::string categoryKey;   // "hair", "upper", "lower" for the answer check
    std::string previewPinyin; // nothing reads it
    std::string previewHanzi;  // nothing reads it
    std::vector<DressUpOption> options;
    TESS_FIELDS(DressUpCategory, categoryKey, previewPinyin, previewHanzi, options)
};

struct DressUpTab {
    std::string tabKey; // matched with a tab button's key
    std::string tabName;
    std::string pinyin;
    std::vector<DressUpCategory> categories;
    TESS_FIELDS(DressUpTab, tabKey, tabName, pinyin, categories)
};

struct ColorOption {
    std::string key; // compared with the answer keys, and used to look the colour up
    std::string chineseName;
    std::string pinyin;
    engine::Color color = engine::Color::White();
    std::shared_ptr<engine::AudioClip> audio;
    TESS_FIELDS(ColorOption, key, chineseName, pinyin, color, audio)
};

class DressUpConfigSO : public engine::Asset {
public:
    std::string clueSpeaker;                     // "Clue Speaker (TTS voice)"; blank = default voice
    std::vector<ClueDetailItem> clueDetails;     // "Clue Detail Items"
    std::shared_ptr<engine::Sprite> auntLinBase; // "Aunt Lin Base": the figure being dressed
    std::vector<DressUpTab> tabs;
    std::string previewPinyin; // "Preview Label"
    std::string previewHanzi;
    std::vector<ColorOption> colorOptions; // "Color Options (shared)"

    // "Correct Answer", compared as exact texts with the picked keys.
    std::string correctHair = "long";
    std::string correctHairColor = "black";
    std::string correctUpper = "shirt";
    std::string correctUpperColor = "blue";
    std::string correctLower = "short-skirt";
    std::string correctLowerColor = "red";

    // "Feedback Text" (nothing shows these)
    std::string correctText = "恭喜成功核对！完美的搭配！";
    std::string wrongText = "衣物搭配不对哦，按照提示再想想！";

    TESS_FIELDS(DressUpConfigSO, clueSpeaker, clueDetails, auntLinBase, tabs, previewPinyin, previewHanzi,
                colorOptions, correctHair, correctHairColor, correctUpper, correctUpperColor, correctLower,
                correctLowerColor, correctText, wrongText)
};
