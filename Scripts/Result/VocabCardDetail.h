#pragma once
// The vocabulary review's detail card: the word, one chip per reading (with a sound button),
// "/" between chips, and one numbered panel per use as a part of speech with its example
// sentence and a sound button for it. Each Show rebuilds chips and panels from scratch; a click
// beside the card (on the full-screen catcher this component sits on) raises OnClose.
#include "Data/VocabularySO.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Fields.h"
#include "engine/core/Prefab.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

#include <memory>
#include <string>

class VocabCardDetail : public engine::Component, public engine::PointerClickHandler {
public:
    static constexpr const char* SEPARATOR_NAME = "Slash";
    static constexpr float SEPARATOR_FONT_SIZE = 36;
    static constexpr float SEPARATOR_WIDTH = 30;
    static constexpr engine::Color SEPARATOR_COLOR{0.2f, 0.2f, 0.2f, 1};

    void Show(const VocabEntry& entry);
    void OnPointerClick(const engine::PointerEventData& data) override;

    engine::Event<> OnClose;

private:
    void ShowReadings(const VocabEntry& entry, std::string& missing);
    void ShowUses(const VocabEntry& entry, std::string& missing);
    void AddSeparator();

    engine::Ref<engine::Label> _wordText;
    engine::Ref<engine::GameObject> _wordPinyinContainer;
    std::shared_ptr<engine::Prefab> _pinyinPanelPrefab;
    float _pinyinPanelPadding = 8;
    engine::Ref<engine::GameObject> _posContainer;
    std::shared_ptr<engine::Prefab> _posPanelPrefab;
    engine::Ref<engine::RectTransform> _cardRect;

    TESS_FIELDS(VocabCardDetail, _wordText, _wordPinyinContainer, _pinyinPanelPrefab, _pinyinPanelPadding,
                _posContainer, _posPanelPrefab, _cardRect)
};
