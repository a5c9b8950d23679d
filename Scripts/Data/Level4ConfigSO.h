#pragma once
// Level 4's town: the banner, the fork road (hospital, square) and the people of the square.
#include "Data/DialogueLine.h"
#include "Data/LevelSummarySO.h"

#include "engine/core/Assets.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>
#include <vector>

// One fork-road button; shown in its children "Pinyin", "Char", "Eng" and "Icon" (only when set).
struct MapSelectionBtnData {
    std::string pinyin;
    std::string chinese;
    std::string english;
    std::shared_ptr<engine::Sprite> icon;
    TESS_FIELDS(MapSelectionBtnData, pinyin, chinese, english, icon)
};

struct Level4NPCData {
    std::string npcId;   // matched with the id set on a person of the square; the last entry wins
    std::string npcName; // nothing reads it
    std::shared_ptr<engine::Sprite> npcSprite;
    bool isCorrect = false; // this person's dialogue leads to the summary
    std::vector<DialogueLine> dialogueLines;
    TESS_FIELDS(Level4NPCData, npcId, npcName, npcSprite, isCorrect, dialogueLines)
};

class Level4ConfigSO : public engine::Asset {
public:
    // "Banner"
    std::string bannerText = "第四关：找到林阿姨";
    std::string bannerTextEn = "Level4: Find Aunt Lin";
    // "Fork Road - Floating Panel"
    std::string floatingPanelText = "林阿姨不在医院，去广场看看吧！";
    std::string floatingPanelPinyin = "Lín āyí bú zài yīyuàn, qù guǎngchǎng kànkan ba!";
    // "Fork Road - Selection Buttons": entry 0 the hospital, entry 1 the square
    std::vector<MapSelectionBtnData> selectionBtns;
    std::vector<Level4NPCData> npcs; // "Square - NPCs"
    // "Square - UI"
    std::string titleText = "找到林阿姨";
    std::string titleTextEn = "Find Aunt Lin";
    // "Summary Panel" (nothing reads these; the summary comes from a LevelSummarySO)
    std::string sideSpeakerText = "恭喜你学会了这些单词和句子！";
    std::string sideSpeakerTextEn = "Congratulations! You've learned these words and sentences!";
    std::vector<WordCardData> wordCards;
    std::vector<SentenceCardData> sentenceCards;
    // "Sprites"
    std::shared_ptr<engine::Sprite> bookIcon;
    std::shared_ptr<engine::Sprite> ellipsisBubble;
    std::shared_ptr<engine::Sprite> bubbleClickSprite;

    TESS_FIELDS(Level4ConfigSO, bannerText, bannerTextEn, floatingPanelText, floatingPanelPinyin,
                selectionBtns, npcs, titleText, titleTextEn, sideSpeakerText, sideSpeakerTextEn, wordCards,
                sentenceCards, bookIcon, ellipsisBubble, bubbleClickSprite)
};
