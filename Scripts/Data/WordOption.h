#pragma once
// The word record shared by the word cards and slots of both sentence builders.
#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"

#include <memory>
#include <string>

struct WordOption {
    std::string character;   // the Chinese word on the card, compared when checking
    std::string pinyin;      // shown under the word
    std::string title;       // hint panel heading, and what the sound buttons speak ("" → character)
    std::string engWord;     // hint panel: English word
    std::string engSentence; // hint panel: English example sentence
    std::string chiSentence; // hint panel: Chinese example sentence
    std::shared_ptr<engine::AudioClip> audio; // played instead of speech when present

    WordOption() = default;
    WordOption(std::string character_, std::string pinyin_)
        : character(std::move(character_)), pinyin(std::move(pinyin_)) {}

    TESS_FIELDS(WordOption, character, pinyin, title, engWord, engSentence, chiSentence, audio)
};
