// The dress-up task: start and reset, the clue's word list and voice, tabs and their cards, the
// figure's layers, the check button and the check with its shake.
#include "Level2/DressUpController.h"

#include "Audio/TtsRouter.h"
#include "Common/ScreenClamp.h"
#include "Core/GameManager.h"
#include "Level2/DressOptionCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Canvas.h"

using namespace engine;

TESS_COMPONENT(DressUpController);

namespace {
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* go = object.Get()) go->SetActive(shown);
}
// Looks one level down only and returns the first child with that name, or null. A match deeper in
// the tree is not found, so the named parts of a prefab must sit directly under its root.
GameObject* DirectChild(GameObject& parent, const std::string& name) {
    for (GameObject* child : parent.Children())
        if (child->name() == name) return child;
    return nullptr;
}
} // namespace

// ---- creation ----

void DressUpController::Awake() {
    CheckReferences();
    // layerImageDict_ decides which categories count: the preview, the check button's readiness
    // and the check itself all loop over it. Entries without a key or an image are skipped, and of
    // two entries with the same key the later one wins.
    for (const LayerImageEntry& entry : _layerImages)
        if (!entry.categoryKey.empty() && entry.image) layerImageDict_[entry.categoryKey] = entry.image;
    for (const char* category : ANSWER_CATEGORIES)
        if (!layerImageDict_.contains(category))
            Log::Error(std::string("[DressUp] No figure layer for the answer category \"") + category +
                       "\": it is never judged");

    if (auto* b = _verifyBtn.Get()) b->onClick.AddListener(this, [this] { OnVerify(); });
    if (auto* b = _resetBtn.Get()) b->onClick.AddListener(this, [this] { OnReset(); });
    // The index is captured by value, so button i opens tab i of the asset. An index beyond the
    // asset's tabs is turned away by SwitchTab.
    for (size_t i = 0; i < _tabButtons.size(); ++i)
        if (Button* b = _tabButtons[i].button.Get())
            b->onClick.AddListener(this, [this, i] { SwitchTab(static_cast<int>(i)); });
    if (auto* b = _clueSpeakBtn.Get()) b->onClick.AddListener(this, [this] { SpeakClue(); });
    if (auto* b = _clueSpeedBtn.Get()) b->onClick.AddListener(this, [this] { CycleClueSpeed(); });
    if (auto* b = _viewDetailBtn.Get()) b->onClick.AddListener(this, [this] { ToggleDetailInfo(); });
    if (auto* b = _collapseBtn.Get()) b->onClick.AddListener(this, [this] { CollapseDetailInfo(); });

    // The panel stays hidden until StartDressUp shows it.
    SetShown(_dressUpPanel, false);
    if (Label* feedback = _feedbackText.Get()) feedback->gameObject().SetActive(false);
}

// Only reports what is not set and stops nothing. The methods that use these references test them
// again and skip the part that is absent.
void DressUpController::CheckReferences() const {
    const std::pair<const char*, bool> required[] = {
        {"_dressUp", _dressUp != nullptr},
        {"_dressUpPanel", bool(_dressUpPanel)},
        {"_detailInfoContainer", bool(_detailInfoContainer)},
        {"_auntLinBase", bool(_auntLinBase)},
        {"_verifyBtn", bool(_verifyBtn)},
        {"_resetBtn", bool(_resetBtn)},
        {"_feedbackText", bool(_feedbackText)},
        {"_clueText", bool(_clueText)},
        {"_cluePinyin", bool(_cluePinyin)},
        {"_collapseButtonImage", bool(_collapseButtonImage)},
        {"_optionsPanelContainer", bool(_optionsPanelContainer)},
    };
    for (const auto& [name, set] : required)
        if (!set) Log::Error(std::string("[DressUp] ") + name + " is not set");
}

// ---- start and reset ----

void DressUpController::StartDressUp() {
    // The marks, the picks and the completed state of an earlier run must be gone before
    // SwitchTab(0) at the end, because the cards are rebuilt from exactly that state.
    cardResults_.clear();
    isComplete_ = false;
    SetShown(_dressUpPanel, true);
    if (auto* clue = _clueText.Get()) clue->SetText("View Details");
    if (auto* pinyin = _cluePinyin.Get()) pinyin->SetText("");
    detailInfoVisible_ = false;
    SetShown(_detailInfoContainer, false);
    SetShown(_collapseButtonImage, false);
    RebuildDetailInfo();
    if (Image* base = _auntLinBase.Get()) {
        if (_dressUp) base->sprite = _dressUp->auntLinBase;
        base->preserveAspect = true;
    }
    selectedStyles_.clear();
    selectedColors_.clear();
    ClearLayers();
    if (Label* feedback = _feedbackText.Get()) feedback->gameObject().SetActive(false);
    // A fresh start has no picks, so the check is off until UpdateVerifyButton finds every layer
    // dressed and coloured.
    if (Button* verify = _verifyBtn.Get()) verify->interactable = false;
    SetVerifyLabelGrey(true);
    SwitchTab(0);
}

void DressUpController::OnReset() {
    // After a right check the result stands: a reset does nothing until StartDressUp begins the
    // task anew.
    if (isComplete_) return;
    cardResults_.clear();
    selectedStyles_.clear();
    selectedColors_.clear();
    ClearLayers();
    if (Label* feedback = _feedbackText.Get()) feedback->gameObject().SetActive(false);
    if (Button* verify = _verifyBtn.Get()) verify->interactable = false;
    SetVerifyLabelGrey(true);
    // The learner stays on the tab they were on; rebuilding it gives cards without picks or marks.
    // The details popup is left as it is.
    SwitchTab(currentTabIndex_);
}

// Empties every figure layer with the same sprite and colour pair that UpdatePreview gives a
// category without a pick.
void DressUpController::ClearLayers() {
    for (auto& [key, ref] : layerImageDict_)
        if (Image* image = ref.Get()) {
            image->sprite = nullptr;
            image->color = EMPTY_LAYER;
        }
}

// ---- the clue ----

void DressUpController::RebuildDetailInfo() {
    GameObject* container = _detailInfoContainer.Get();
    if (!container) return;
    // The template may itself be a child of the container, so it is spared while the copies made
    // by an earlier call go.
    std::vector<GameObject*> children = container->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (*it != _detailInfoTemplate.Get()) GameObject::Destroy(*it);
    GameObject* templ = _detailInfoTemplate.Get();
    if (!_dressUp || !templ) return;
    for (const ClueDetailItem& item : _dressUp->clueDetails) {
        GameObject* copy = Instantiate(*templ, container);
        // A copy takes over the template's active state, so it is switched on in case the template
        // is kept hidden.
        copy->SetActive(true);
        if (GameObject* p = DirectChild(*copy, "DetailInfoPinyinText"))
            if (auto* label = p->GetComponent<Label>()) label->SetText(item.pinyin);
        if (GameObject* c = DirectChild(*copy, "DetailInfoCText"))
            if (auto* label = c->GetComponent<Label>()) label->SetText(item.character);
    }
}

void DressUpController::ToggleDetailInfo() {
    detailInfoVisible_ = !detailInfoVisible_;
    if (Button* view = _viewDetailBtn.Get()) view->gameObject().SetActive(!detailInfoVisible_);
    SetShown(_detailInfoContainer, detailInfoVisible_);
    SetShown(_collapseButtonImage, detailInfoVisible_);
    // Closing needs no placement; only a popup that has just opened is fitted to the screen.
    if (!detailInfoVisible_) return;
    GameObject* container = _detailInfoContainer.Get();
    GameObject* popup = container ? container->parent() : nullptr;
    if (RectTransform* rt = popup ? popup->GetComponent<RectTransform>() : nullptr) {
        // The container was only just activated, so its layout is brought up to date first.
        // Clamping before that would work with the old size and position.
        Canvas::ForceUpdateCanvases();
        ScreenClamp::ClampHorizontally(*rt);
    }
}

// Unlike the toggle, this ends closed whatever the state was before, so a repeated call changes
// nothing.
void DressUpController::CollapseDetailInfo() {
    detailInfoVisible_ = false;
    if (Button* view = _viewDetailBtn.Get()) view->gameObject().SetActive(true);
    SetShown(_detailInfoContainer, false);
    SetShown(_collapseButtonImage, false);
}

void DressUpController::SpeakClue() {
    if (!_dressUp || _dressUp->clueDetails.empty()) return;
    // The items are joined and spoken in one call, so the clue sounds like one sentence: items "A"
    // and "B" give "AB", not two separate utterances.
    std::string text;
    for (const ClueDetailItem& item : _dressUp->clueDetails)
        text += item.character;
    if (text.empty()) return;
    if (TtsRouter* tts = GameManager::Service(&GameManager::Tts)) tts->Speak(text, _dressUp->clueSpeaker);
}

void DressUpController::CycleClueSpeed() {
    clueSpeed_.Press(); // hands the speed on when the facade exists
    // The label is read after the press, so it shows the new speed. The true argument lets the
    // search find a label on an inactive child too.
    if (Button* speed = _clueSpeedBtn.Get())
        if (auto* label = speed->GetComponentInChildren<Label>(true)) label->SetText(clueSpeed_.Label());
}

// ---- tabs and cards ----

// Shows the chosen tab: its button marked, and its options built anew from the asset with the
// learner's picks and the last check's marks (a tab keeps no cards of its own between visits).
void DressUpController::SwitchTab(int tabIndex) {
    // This guard also protects ShowTabButtons, which uses _dressUp without a test of its own. A
    // refused index leaves the current tab and its cards as they were.
    if (!_dressUp || _dressUp->tabs.empty() || tabIndex < 0 ||
        tabIndex >= static_cast<int>(_dressUp->tabs.size()))
        return;
    currentTabIndex_ = tabIndex;
    ShowTabButtons();
    if (GameObject* panels = _optionsPanelContainer.Get())
        RebuildOptionPanels(*panels, _dressUp->tabs[static_cast<size_t>(tabIndex)]);
    UpdatePreview();
}

// The current tab's button in the selected picture and the rest in the normal one; every tab's
// pinyin and name, and the preview's texts, from the asset.
void DressUpController::ShowTabButtons() {
    // The picture goes by position while the texts below go by tabKey. The button list therefore
    // has to follow the order of the asset's tabs, or a button would name one tab and open
    // another.
    for (size_t i = 0; i < _tabButtons.size(); ++i) {
        Button* button = _tabButtons[i].button.Get();
        Image* image = button ? button->image() : nullptr;
        const auto& sprite = static_cast<int>(i) == currentTabIndex_ ? _tabSelectedSprite : _tabNormalSprite;
        if (image && sprite) image->sprite = sprite;
    }
    for (const TabButtonEntry& entry : _tabButtons)
        for (const DressUpTab& tab : _dressUp->tabs)
            if (tab.tabKey == entry.tabKey) {
                if (auto* p = entry.pinyinText.Get()) p->SetText(tab.pinyin);
                if (auto* l = entry.labelText.Get()) l->SetText(tab.tabName);
                break;
            }
    if (auto* p = _previewPinyin.Get()) p->SetText(_dressUp->previewPinyin);
    if (auto* h = _previewHanzi.Get()) h->SetText(_dressUp->previewHanzi);
}

// The old panels go (inactive at once, freed at the end of the frame) and each category of the tab
// gets a panel of its own.
void DressUpController::RebuildOptionPanels(GameObject& panels, const DressUpTab& tab) {
    for (GameObject* child : panels.Children())
        GameObject::Destroy(child);
    // Without the prefab the tab is left empty, as the old panels are already on their way out.
    if (!_categoryPanelPrefab) return;
    for (const DressUpCategory& category : tab.categories)
        BuildCategoryPanel(panels, category);
}

// A panel from the prefab, its two rows emptied of the cards the prefab shows as samples, then
// filled: the colours, and the category's styles.
void DressUpController::BuildCategoryPanel(GameObject& panels, const DressUpCategory& category) {
    GameObject* panel = Instantiate(*_categoryPanelPrefab, &panels);
    panel->SetActive(true);
    GameObject* styles = DirectChild(*panel, "DressOptionContainer");
    GameObject* colours = DirectChild(*panel, "ColorOptionContainer");
    for (GameObject* holder : {styles, colours})
        if (holder)
            for (GameObject* child : holder->Children())
                GameObject::Destroy(child);
    if (colours) BuildColorRow(*colours, category.categoryKey);
    if (styles) BuildStyleRow(*styles, category);
}

// One card per style of the category: marked when it is the learner's pick, and showing the last
// check's mark when it was checked.
void DressUpController::BuildStyleRow(GameObject& container, const DressUpCategory& category) {
    if (!_dressOptionPrefab) return;
    // Chosen gives an empty string when nothing is picked, so no card with a real key is marked.
    const std::string chosen = Chosen(selectedStyles_, category.categoryKey);
    for (const DressUpOption& option : category.options) {
        GameObject* copy = Instantiate(*_dressOptionPrefab, &container);
        copy->SetActive(true);
        auto* card = copy->GetComponent<DressOptionCard>();
        if (!card) continue;
        card->Setup(option, option.key == chosen, category.categoryKey,
                    [this](const std::string& c, const std::string& s) { OnStyleSelected(c, s); });
        // The result goes on after Setup, so it replaces the chosen or normal frame. Only the
        // style that was checked has an entry; its neighbours keep their ordinary frames.
        if (auto it = cardResults_.find(ResultKey(category.categoryKey, option.key));
            it != cardResults_.end())
            card->SetResultSprite(it->second);
    }
}

void DressUpController::BuildColorRow(GameObject& container, const std::string& categoryKey) {
    if (!_colorOptionPrefab || !_dressUp) return;
    const std::string chosen = Chosen(selectedColors_, categoryKey);
    for (const ColorOption& option : _dressUp->colorOptions) {
        GameObject* copy = Instantiate(*_colorOptionPrefab, &container);
        copy->SetActive(true);
        auto* card = copy->GetComponent<ColorOptionCard>();
        if (!card) continue;
        const std::string colorKey = option.key;
        // All categories share one colour list and a colour card knows only its colour, so the
        // listener adds the category. Both keys are captured by value because the press comes long
        // after this loop has ended.
        card->Setup(option, option.key == chosen, [this, categoryKey, colorKey](const std::string&) {
            OnColorSelected(categoryKey, colorKey);
        });
    }
}

void DressUpController::OnStyleSelected(const std::string& categoryKey, const std::string& styleKey) {
    // A new style makes the last verdict out of date, so the marks of every category go, not just
    // this one's. This must precede SwitchTab, which would otherwise put them back on the rebuilt
    // cards.
    cardResults_.clear();
    // The key references belong to the pressed card, so they are copied into the map before
    // SwitchTab destroys that card. A second pick in the same category replaces the first.
    selectedStyles_[categoryKey] = styleKey;
    UpdatePreview();
    UpdateVerifyButton();
    SwitchTab(currentTabIndex_);
}

void DressUpController::OnColorSelected(const std::string& categoryKey, const std::string& colorKey) {
    // The marks of the last check stay: the rebuilt style cards show them again.
    selectedColors_[categoryKey] = colorKey;
    UpdatePreview();
    UpdateVerifyButton();
    SwitchTab(currentTabIndex_);
}

// An empty string stands for "no pick" throughout this class, so an option with an empty key would
// count as not chosen.
std::string DressUpController::Chosen(const std::map<std::string, std::string>& picks,
                                      const std::string& key) {
    auto it = picks.find(key);
    return it == picks.end() ? std::string() : it->second;
}

// ---- the figure ----

const DressUpOption* DressUpController::FindOption(const std::string& categoryKey,
                                                   const std::string& styleKey) const {
    // The result points into the asset's own data and is not owned by the caller. It is null when
    // there is no asset or no such category and style pair.
    if (!_dressUp) return nullptr;
    for (const DressUpTab& tab : _dressUp->tabs)
        for (const DressUpCategory& category : tab.categories)
            if (category.categoryKey == categoryKey)
                for (const DressUpOption& option : category.options)
                    if (option.key == styleKey) return &option;
    return nullptr;
}

Color DressUpController::TintFor(const std::string& colorKey) const {
    if (_dressUp && !colorKey.empty())
        for (const ColorOption& option : _dressUp->colorOptions)
            if (option.key == colorKey) return option.color;
    // White is the neutral tint: a style picked before its colour appears in the picture's own
    // colours.
    return Color::White();
}

void DressUpController::UpdatePreview() {
    // Each layer is worked out afresh from the picks, so the figure cannot drift from them,
    // whichever pick or tab change led here.
    for (auto& [category, ref] : layerImageDict_) {
        Image* image = ref.Get();
        if (!image) continue;
        const std::string style = Chosen(selectedStyles_, category);
        const DressUpOption* option = style.empty() ? nullptr : FindOption(category, style);
        if (!option) {
            image->sprite = nullptr;
            image->color = EMPTY_LAYER;
            continue;
        }
        // The figure prefers the option's preview picture and falls back to the one shown on its
        // card.
        image->sprite = option->previewSprite ? option->previewSprite : option->sprite;
        image->preserveAspect = true;
        image->color = TintFor(Chosen(selectedColors_, category));
    }
}

// ---- the check ----

void DressUpController::UpdateVerifyButton() {
    Button* verify = _verifyBtn.Get();
    // Once the task is complete the button stays off, whatever is picked afterwards.
    if (isComplete_ || !verify) return;
    bool ready = true;
    // Each layer needs both a style and a colour. With layers for hair, upper and lower, full
    // picks for the first two and only a style for lower leave ready false; the colour for lower
    // then makes it true.
    for (auto& [category, image] : layerImageDict_)
        if (Chosen(selectedStyles_, category).empty() || Chosen(selectedColors_, category).empty())
            ready = false;
    verify->interactable = ready;
    SetVerifyLabelGrey(!ready);
}

void DressUpController::SetVerifyLabelGrey(bool grey) {
    Button* verify = _verifyBtn.Get();
    GameObject* child = verify ? DirectChild(verify->gameObject(), "Label") : nullptr;
    Label* label = child ? child->GetComponent<Label>() : nullptr;
    if (!label) return;
    // The label's own colour is saved once, before the first change. Saving it at every call would
    // store the grey on a second grey call, and the label could not get its colour back.
    if (!verifyLabelOriginalColor_) verifyLabelOriginalColor_ = label->color;
    label->color = grey ? LABEL_GREY : *verifyLabelOriginalColor_;
}

void DressUpController::OnVerify() {
    if (isComplete_) return;
    // Results of an earlier check are dropped, or a style that is no longer picked could keep its
    // mark.
    cardResults_.clear();
    bool allRight = true;
    for (auto& [category, image] : layerImageDict_) {
        const std::string style = Chosen(selectedStyles_, category);
        const std::string colour = Chosen(selectedColors_, category);
        // Only the three answer categories are compared, so a layer with another key counts as
        // right and does not block completion.
        bool right = true;
        if (_dressUp) {
            if (category == "hair")
                right = style == _dressUp->correctHair && colour == _dressUp->correctHairColor;
            else if (category == "upper")
                right = style == _dressUp->correctUpper && colour == _dressUp->correctUpperColor;
            else if (category == "lower")
                right = style == _dressUp->correctLower && colour == _dressUp->correctLowerColor;
        }
        // Style and colour are judged together and the mark lands on the style card: the right
        // hair style in a wrong colour gives right = false, so that card shows the wrong frame and
        // allRight stays false for good.
        allRight = allRight && right;
        cardResults_[ResultKey(category, style)] = right;
    }
    // Marks the cards on show now. Categories on other tabs were judged too; their results wait in
    // cardResults_ until BuildStyleRow shows those tabs.
    if (GameObject* panels = _optionsPanelContainer.Get())
        for (DressOptionCard* card : panels->GetComponentsInChildren<DressOptionCard>())
            if (auto it = cardResults_.find(ResultKey(card->CategoryKey(), card->StyleKey()));
                it != cardResults_.end())
                card->SetResultSprite(it->second);

    if (allRight) {
        if (Button* verify = _verifyBtn.Get()) verify->interactable = false;
        // From here OnVerify and OnReset return at once, until StartDressUp clears the flag.
        isComplete_ = true;
        return;
    }
    // A wrong check shakes the parent of the base picture rather than the picture itself, so
    // whatever else sits under that parent moves with it. The picks stay, and the learner can
    // change them and check again.
    Image* base = _auntLinBase.Get();
    GameObject* figure = base ? base->gameObject().parent() : nullptr;
    if (RectTransform* rt = figure ? figure->GetComponent<RectTransform>() : nullptr)
        shake_.Start(*this, rt, SHAKE_AMPLITUDE);
}
