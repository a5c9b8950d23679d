#pragma once
// The vocabulary review: one card per entry, with its readings and its uses as parts of speech.
#include "engine/audio/AudioClip.h"
#include "engine/core/Assets.h"

#include <memory>
#include <string>
#include <vector>

struct PinyinEntry {
    std::string text;                         // the reading: shown, and spoken when there is no audio
    std::shared_ptr<engine::AudioClip> audio; // played at pitch 1 in place of speech
    TESS_FIELDS(PinyinEntry, text, audio)
};

struct VocabPosEntry {
    std::string word;
    std::string wordPinyin;
    std::string partOfSpeech;
    std::string sentencePinyin;
    std::string sentenceCn; // also spoken by the panel's speak button
    std::string sentenceEn;
    TESS_FIELDS(VocabPosEntry, word, wordPinyin, partOfSpeech, sentencePinyin, sentenceCn, sentenceEn)
};

struct VocabEntry {
    std::string word;
    std::vector<PinyinEntry> pinyins;      // "Pinyin": the first one's text is on the card
    std::vector<VocabPosEntry> posEntries; // "Parts of Speech"
    TESS_FIELDS(VocabEntry, word, pinyins, posEntries)
};

class VocabularySO : public engine::Asset {
public:
    std::vector<VocabEntry> entries;
    TESS_FIELDS(VocabularySO, entries)
};
