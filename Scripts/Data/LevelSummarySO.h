#pragma once
// The summary of one level: the side speaker's line and the word and sentence cards learnt.
#include "engine/core/Assets.h"

#include <string>
#include <vector>

struct WordCardData {
    std::string text; // the card's text
    std::string pinyin;
    std::string english;
    TESS_FIELDS(WordCardData, text, pinyin, english)
};

struct SentenceCardData {
    std::string text; // the card's text
    std::string pinyin;
    std::string english;
    TESS_FIELDS(SentenceCardData, text, pinyin, english)
};

class LevelSummarySO : public engine::Asset {
public:
    std::string sideSpeakerText = "恭喜你学会了这些单词和句子！"; // "Side Speaker"; nothing reads it
    std::string sideSpeakerTextEn = "Congratulations! You've learned these words and sentences!";
    std::vector<WordCardData> wordCards;         // "Word Cards", in order
    std::vector<SentenceCardData> sentenceCards; // "Sentence Cards", in order
    TESS_FIELDS(LevelSummarySO, sideSpeakerText, sideSpeakerTextEn, wordCards, sentenceCards)
};
