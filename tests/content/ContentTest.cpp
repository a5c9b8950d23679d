// Loads every scene, prefab, asset, picture and sound under content/ and fails on any problem:
// unknown type or field, unresolved reference, missing or unreadable file. Then checks the rules
// the lessons are written by: map ids, blanks, words placed once, hint fields, speakers, pinyin.
#include "Core/GameManager.h"
#include "Data/DialogueSO.h"
#include "Data/DressUpConfigSO.h"
#include "Data/Level1ConfigSO.h"
#include "Data/Level3DialogueSO.h"
#include "Data/Level3SentenceStepSO.h"
#include "Data/Level4ConfigSO.h"
#include "Data/LevelSelectionConfigSO.h"
#include "Data/VocabularySO.h"
#include "Level1/Level1Manager.h"
#include "Level1/SentenceBuilder.h"
#include "Level2/DressUpController.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/internal/SceneReader.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Sprite.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <functional>
#include <set>

using namespace engine;

namespace {

// Each problem starts on a fresh indented line, so the list prints below the assertion's own
// message. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
    std::string out;
    for (auto& l : lines)
        out += "\n  " + l;
    return out;
}

// The base gives every test the shipped content and empty caches.
class ContentTest : public testsupport::EngineTest {
protected:
    // Every asset under content/assets, loaded by the type its file names.
    std::vector<std::shared_ptr<const Asset>> LoadAllAssets(ReadContext& cx) {
        // The load takes two passes over a file: the text is parsed here only to learn which type
        // it names, then the database loads the path as that type. A file that fails either pass
        // is reported and skipped, so one run lists the bad files together instead of stopping at
        // the first.
        std::vector<std::shared_ptr<const Asset>> assets;
        for (auto& path : Content::List("assets", ".json")) {
            // A context of its own for the path, so that a problem is reported against the file it
            // came from.
            ReadContext acx = cx.Child(path);
            auto text = Content::ReadText(path);
            Json j;
            try {
                // A file that cannot be read becomes an empty text, which the parser rejects, so
                // it ends up in the catch below and is reported rather than passing unnoticed.
                j = Json::parse(text.value_or(""));
            } catch (const Json::exception& e) {
                acx.Problem(std::string("not JSON: ") + e.what());
                continue;
            }
            // The order of the tests matters: indexing an array by "type", or reading a number as
            // a string, would throw here, outside the try above. With these guards a file holding
            // `[1]` or `{"type": 3}` gives a null type and is reported below.
            const AssetType* type = j.is_object() && j.contains("type") && j["type"].is_string()
                                        ? TypeRegistry::FindAsset(j["type"].get<std::string>())
                                        : nullptr;
            if (!type) {
                acx.Problem("no registered asset type");
                continue;
            }
            // A null result is dropped from the list, so callers can use the returned assets
            // without checking them. What went wrong is left to acx, which the load receives.
            if (auto asset = AssetDatabase::LoadAny(path, type->type, acx)) assets.push_back(asset);
        }
        return assets;
    }
    template <class T> std::vector<std::shared_ptr<const T>> OfType(ReadContext& cx) {
        // Nothing is filtered before loading: the whole assets folder is read on each call and the
        // cast then keeps what is a T. An empty result is not a failure here, so a test that needs
        // at least one asset has to assert it.
        std::vector<std::shared_ptr<const T>> out;
        for (auto& a : LoadAllAssets(cx))
            if (auto t = std::dynamic_pointer_cast<const T>(a)) out.push_back(t);
        return out;
    }
};

TEST_F(ContentTest, EveryFileLoadsWithoutAProblem) {
    // Problems are gathered over all the loops below and looked at once at the end. The children
    // made from this context report into it, which is why only cx is read in the last line.
    ReadContext cx("content", ReadContext::Mode::Collect);
    auto scenes = Content::List("scenes", ".json");
    EXPECT_FALSE(scenes.empty());
    for (auto& path : scenes) {
        ReadContext scx = cx.Child(path);
        auto text = Content::ReadText(path);
        // Two levels of report: the reader gets scx for the details, and a null result adds that
        // the file as a whole is not a scene.
        if (!SceneReader::ReadScene(text.value_or(""), path, scx)) scx.Problem("not a scene");
    }
    for (auto& path : Content::List("prefabs", ".json")) {
        ReadContext pcx = cx.Child(path);
        if (!Prefab::LoadContent(path, pcx)) pcx.Problem("not a prefab");
    }
    // Guards against a pass over nothing, as with the scenes above: an empty folder has no
    // problems to report either.
    EXPECT_FALSE(LoadAllAssets(cx).empty());
    // Loading a scene only checks that a picture exists; decode them all here.
    for (auto& path : Content::List("", ".png")) {
        ReadContext icx = cx.Child(path);
        auto sprite = Sprite::LoadContent(path, icx);
        // A null sprite is left to LoadContent, which already had icx to report to. The size test
        // is for a picture that is found but gives no pixels, such as 0 by 0.
        if (sprite && (sprite->width() <= 0 || sprite->height() <= 0)) icx.Problem("picture does not decode");
    }
    for (auto& path : Content::List("", ".wav")) {
        ReadContext wcx = cx.Child(path);
        AudioClip::LoadContent(path, wcx);
    }
    EXPECT_TRUE(cx.Problems().empty()) << Joined(cx.Problems());
}

TEST_F(ContentTest, TheMapSceneProvidesTheGameManagerBeforeItsFirstFrame) {
    testsupport::TempDir dir;
    // The settings go to a file in a temporary folder, opened before the scene loads, so what the
    // scene's objects read or store is not the developer's own.
    PlayerPrefs::Open(dir.Path() / "settings.db");
    ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelectionScene"));
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr) << "created with the scene, before any frame";
    EXPECT_EQ(gm->gameObject().name(), "GameManager");
    // The manager sits outside the map scene, in the persistent one, so replacing the active scene
    // does not remove it.
    EXPECT_EQ(gm->gameObject().scene(), SceneManager::PersistentScene());
    // Clears away the first half's manager. If it were still there, the check below would find it
    // and say nothing about the log-in scene.
    Application::ResetForTests();

    // The log-in scene holds none: the nickname is stored before a manager reads it.
    ASSERT_TRUE(SceneManager::LoadSceneNow("LogInScene"));
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

// The direct child of an object by name, or nullptr.
const GameObject* ChildNamed(const GameObject& parent, const std::string& name) {
    // Only direct children are compared, and the first match wins. An object of the right name one
    // level deeper gives nullptr.
    for (const GameObject* child : parent.Children())
        if (child->name() == name) return child;
    return nullptr;
}

// What the level finds by name: the builder's word bank and each card's hint button with its
// image (the guide highlights it), and the guide's overlay and label under "GuideCanvas".
TEST_F(ContentTest, EveryBuilderAndGuideHasTheChildrenTheLevelFindsByName) {
    testsupport::TempDir dir;
    PlayerPrefs::Open(dir.Path() / "settings.db");
    // Counted over all scenes and checked after the loop: if no scene held a builder, the inner
    // checks would never run and the test would pass without testing anything.
    int builders = 0;
    for (auto& path : Content::List("scenes", ".json")) {
        SCOPED_TRACE(path);
        // Scenes are loaded by bare name, so "scenes/ResultScene.json" becomes "ResultScene".
        std::string name = std::filesystem::path(path).stem().string();
        ASSERT_TRUE(SceneManager::LoadSceneNow(name));
        for (GameObject* root : SceneManager::ActiveScene()->RootObjects()) {
            for (SentenceBuilder* builder : root->GetComponentsInChildren<SentenceBuilder>(true)) {
                ++builders;
                const GameObject& object = builder->gameObject();
                EXPECT_NE(ChildNamed(object, Level1Manager::WORD_BANK), nullptr) << object.name();
                EXPECT_NE(builder->SlotsContainer(), nullptr);
                // Compares the objects themselves: the container the builder refers to must be the
                // very child that is found by name, or the two ways of reaching the word bank
                // would lead to different places.
                EXPECT_EQ(builder->WordBankContainer(), ChildNamed(object, Level1Manager::WORD_BANK));
            }
            for (HighlightGuide* guide : root->GetComponentsInChildren<HighlightGuide>(true)) {
                const GameObject& object = guide->gameObject();
                // The name is checked on the root, not on the guide's parent, so the guide may sit
                // at any depth below it.
                EXPECT_EQ(root->name(), Level1Manager::GUIDE_CANVAS);
                EXPECT_NE(ChildNamed(object, HighlightGuide::OVERLAY_CHILD), nullptr);
                EXPECT_NE(ChildNamed(object, HighlightGuide::LABEL_CHILD), nullptr);
            }
        }
        // Each scene starts from a clean state. Unloading comes first, then the reset, so that
        // objects kept across scenes do not reach the next round.
        SceneManager::UnloadAll();
        Application::ResetForTests();
    }
    EXPECT_GT(builders, 0);
    ReadContext cx("content", ReadContext::Mode::Quiet);
    // The card is checked as a prefab, apart from the scenes in the loop above.
    auto card = Prefab::LoadContent("prefabs/WordCard.json", cx);
    ASSERT_NE(card, nullptr);
    const GameObject* hint = ChildNamed(*card->Root(), Level1Manager::HINT_BUTTON);
    ASSERT_NE(hint, nullptr);
    EXPECT_NE(hint->GetComponent<Button>(), nullptr);
    EXPECT_NE(ChildNamed(*hint, Level1Manager::HINT_IMAGE), nullptr);
}

TEST_F(ContentTest, TheMapDescribesFiveNodesInOrder) {
    ReadContext cx("content", ReadContext::Mode::Quiet);
    auto maps = OfType<LevelSelectionConfigSO>(cx);
    ASSERT_FALSE(maps.empty());
    for (auto& map : maps) {
        SCOPED_TRACE(map->ContentPath());
        // Five is the least, not the exact number. It is an assertion because a shorter map is not
        // worth checking further.
        ASSERT_GE(map->levels.size(), 5u);
        for (size_t k = 0; k < map->levels.size(); ++k) {
            // Ids follow the position, counted from 1: index 0 holds id 1 and index 4 holds id 5.
            // This rules out gaps, duplicates and a changed order, and a sixth node would need id
            // 6.
            EXPECT_EQ(map->levels[k].id, static_cast<int>(k) + 1);
            EXPECT_FALSE(Text::IsBlank(map->levels[k].name));
            EXPECT_FALSE(Text::IsBlank(map->levels[k].descriptionEn));
        }
    }
}

// Checks one set of words that are offered together. Uniqueness holds within a single call, so the
// same word may return in another step.
void CheckWords(const std::vector<WordOption>& words, const std::string& where) {
    std::set<std::string> seen;
    for (auto& w : words) {
        SCOPED_TRACE(where + ": " + w.character);
        EXPECT_FALSE(Text::IsBlank(w.character));
        EXPECT_FALSE(Text::IsBlank(w.pinyin));
        EXPECT_FALSE(Text::IsBlank(w.title));
        EXPECT_FALSE(Text::IsBlank(w.engWord));
        EXPECT_FALSE(Text::IsBlank(w.engSentence));
        EXPECT_FALSE(Text::IsBlank(w.chiSentence));
        // insert reports false when the character is already in the set, so the second copy is the
        // one that fails, with its name in the trace.
        EXPECT_TRUE(seen.insert(w.character).second) << "placed twice";
    }
}

size_t CountBlanks(const std::string& text) {
    size_t n = 0;
    // The search resumes three bytes after each hit, so neighbouring blanks are counted one by
    // one. The 3 is not derived from BLANK: a marker of another length needs this step changed
    // with it.
    for (size_t at = text.find(Level3SentenceStepSO::BLANK); at != std::string::npos;
         at = text.find(Level3SentenceStepSO::BLANK, at + 3))
        ++n;
    return n;
}

TEST_F(ContentTest, SentenceStepsPlaceEachWordOnceWithHintsAndOneAnswerPerBlank) {
    ReadContext cx("content", ReadContext::Mode::Quiet);
    auto configs = OfType<Level1ConfigSO>(cx);
    ASSERT_FALSE(configs.empty());
    for (auto& config : configs) {
        ASSERT_FALSE(config->steps.empty());
        for (auto& step : config->steps) {
            // Steps are references to other assets and may be null, so this has to stop the test
            // before the lines below use the pointer.
            ASSERT_NE(step, nullptr);
            EXPECT_FALSE(step->correctSequence.empty());
            // The level refuses a step it cannot play: none of ours may be one.
            EXPECT_EQ(Level1Manager::RejectReason(step.get()), "") << step->ContentPath();
            CheckWords(step->AllOptions(), step->ContentPath());
        }
    }
    auto steps = OfType<Level3SentenceStepSO>(cx);
    ASSERT_FALSE(steps.empty());
    for (auto& step : steps) {
        SCOPED_TRACE(step->ContentPath());
        // Blanks and answers must match in number: a template with two blanks needs exactly two
        // answers. The next line keeps 0 and 0 from counting as a match.
        EXPECT_EQ(CountBlanks(step->sentenceTemplate), step->correctAnswers.size());
        EXPECT_GT(step->correctAnswers.size(), 0u);
        // Answers and distractors are joined before the check, so a distractor that repeats an
        // answer is caught as well as a repeat within either list.
        std::vector<WordOption> words = step->correctAnswers;
        words.insert(words.end(), step->distractors.begin(), step->distractors.end());
        CheckWords(words, step->ContentPath());
    }
}

// An empty list passes, so a caller for which lines are required must check that itself, as the
// DialogueSO loop does. The index in the trace counts from 0.
void CheckLines(const std::vector<DialogueLine>& lines, const std::string& where) {
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(where + " line " + std::to_string(i));
        EXPECT_FALSE(Text::IsBlank(lines[i].speakerName));
        EXPECT_NE(lines[i].speakerSprite, nullptr);
        EXPECT_FALSE(Text::IsBlank(lines[i].dialogueText));
        EXPECT_FALSE(Text::IsBlank(lines[i].dialogueTextEn));
        EXPECT_FALSE(Text::IsBlank(lines[i].pinyin));
        // Answers are the learner's to give: the line offering them is the learner's, mirrored
        // to face the others as in every level.
        if (!lines[i].choices.empty()) {
            EXPECT_EQ(lines[i].speakerName, "我");
            // The sprite check above does not stop the test, so the pointer can still be null
            // here. It then compares as an empty path and fails as an ordinary mismatch instead of
            // crashing.
            EXPECT_EQ(lines[i].speakerSprite ? lines[i].speakerSprite->ContentPath() : "",
                      "sprites/people/learner.png");
            EXPECT_TRUE(lines[i].flipSpeaker);
        }
        for (auto& choice : lines[i].choices) {
            EXPECT_FALSE(Text::IsBlank(choice.choiceText));
            EXPECT_FALSE(Text::IsBlank(choice.choiceTextEn));
            EXPECT_FALSE(Text::IsBlank(choice.choicePinyin));
        }
    }
}

TEST_F(ContentTest, EveryDialogueLineHasASpeakerAndEnglish) {
    ReadContext cx("content", ReadContext::Mode::Quiet);
    for (auto& d : OfType<DialogueSO>(cx)) {
        EXPECT_FALSE(d->lines.empty());
        CheckLines(d->lines, d->ContentPath());
    }
    for (auto& d : OfType<Level3DialogueSO>(cx)) {
        CheckLines(d->greetingLines, d->ContentPath());
        CheckLines(d->successLines, d->ContentPath());
        CheckLines({d->failLine}, d->ContentPath());
    }
    for (auto& town : OfType<Level4ConfigSO>(cx)) {
        EXPECT_GE(town->selectionBtns.size(), 2u) << "hospital and square";
        for (auto& npc : town->npcs)
            CheckLines(npc.dialogueLines, town->ContentPath() + " " + npc.npcId);
    }
}

TEST_F(ContentTest, TheDressUpAnswerCanBePicked) {
    ReadContext cx("content", ReadContext::Mode::Quiet);
    auto configs = OfType<DressUpConfigSO>(cx);
    ASSERT_FALSE(configs.empty());
    for (auto& d : configs) {
        // Option keys are pooled by category over all tabs, so it does not matter which tab offers
        // the right piece, only that one does.
        std::map<std::string, std::set<std::string>> styles;
        for (auto& tab : d->tabs)
            for (auto& category : tab.categories)
                for (auto& option : category.options)
                    styles[category.categoryKey].insert(option.key);
        // Hair, upper and lower share one list of colours, unlike the styles, which are kept apart
        // by category.
        std::set<std::string> colours;
        for (auto& c : d->colorOptions)
            colours.insert(c.key);
        // Indexing a category that no tab offers creates an empty set, so the count is 0 and the
        // check fails normally.
        EXPECT_TRUE(styles["hair"].count(d->correctHair));
        EXPECT_TRUE(styles["upper"].count(d->correctUpper));
        EXPECT_TRUE(styles["lower"].count(d->correctLower));
        for (auto* colour : {&d->correctHairColor, &d->correctUpperColor, &d->correctLowerColor})
            EXPECT_TRUE(colours.count(*colour)) << *colour;
        EXPECT_FALSE(d->clueDetails.empty());
    }
}

// The shipped dress-up: a figure layer for every category the answer judges, no tab button past
// the last tab, each option with its small card picture and its full-size layer, and a figure
// that no layout group moves (its shake must show).
TEST_F(ContentTest, TheDressUpSceneDressesEveryAnswerCategory) {
    ReadContext cx("content", ReadContext::Mode::Quiet);
    // A scene that cannot be read becomes an empty object. The walk then has no roots to visit,
    // the controller stays null, and the assertion after the loop reports it.
    Json scene = Json::parse(Content::ReadText("scenes/Level2Scene.json").value_or("{}"));
    Json controller;
    // Visits an object and then its children. It is a std::function because the lambda has to call
    // itself by name. underLayout says whether some ancestor carries a layout group.
    std::function<void(const Json&, const std::string&, bool)> walk =
        [&](const Json& o, const std::string& path, bool underLayout) {
            // Kept apart from underLayout because a layout group moves the children of its object,
            // not the object itself. A Figure with a group of its own passes; one whose parent or
            // grandparent has a group fails.
            bool layout = underLayout;
            for (auto& c : o.value("components", Json::array())) {
                if (c["type"] == "DressUpController") controller = c;
                if (c["type"] == "HorizontalLayoutGroup" || c["type"] == "VerticalLayoutGroup") layout = true;
            }
            // A root's path is its bare name, without a leading slash, so the test for "/Figure"
            // below matches only an object that has a parent.
            const std::string here = path.empty() ? o.value("name", "") : path + "/" + o.value("name", "");
            if (here.ends_with("/Figure")) EXPECT_FALSE(underLayout) << here << " sits under a layout group";
            for (auto& child : o.value("children", Json::array()))
                walk(child, here, layout);
        };
    for (auto& root : scene["objects"])
        walk(root, "", false);
    // Has to come before the fields are read: nothing below makes sense on a controller that was
    // not found.
    ASSERT_TRUE(controller.is_object()) << "no dress-up in Level2Scene";

    std::set<std::string> layers;
    for (auto& entry : controller["_layerImages"])
        layers.insert(entry.value("categoryKey", ""));
    // Checked in one direction only: the figure may have further layers that the answer does not
    // judge.
    for (const char* category : DressUpController::ANSWER_CATEGORIES)
        EXPECT_TRUE(layers.count(category)) << "no figure layer for " << category;

    // The path is taken from the scene's own controller, so the config checked here is the one
    // this scene uses.
    auto config = AssetDatabase::Load<DressUpConfigSO>(controller["_dressUp"].get<std::string>(), cx);
    ASSERT_NE(config, nullptr);
    // Fewer buttons than tabs are accepted: with three tabs, three buttons pass and a fourth
    // fails.
    EXPECT_LE(controller["_tabButtons"].size(), config->tabs.size()) << "a tab button past the last tab";
    for (auto& tab : config->tabs)
        for (auto& category : tab.categories)
            for (auto& option : category.options) {
                SCOPED_TRACE(option.key);
                ASSERT_NE(option.sprite, nullptr);
                ASSERT_NE(option.previewSprite, nullptr);
                // Compared by path, so two sprites loaded from the same picture count as the same.
                // The assertions above make both pointers valid by now.
                EXPECT_NE(option.sprite->ContentPath(), option.previewSprite->ContentPath());
            }
}

// Tone marks are precomposed letters: no tone numbers, no combining accents.
void CheckPinyin(const Json& j, const std::string& where, std::vector<std::string>& bad) {
    // Goes down through objects and arrays and adds each offending text to bad, so one run lists
    // them together. A string is judged by its key, so it is tested here, where the key is at
    // hand, and not in a call of its own.
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The key may hold the word anywhere and in any case: "pinyin" and "choicePinyin" both
            // count.
            const bool pinyinKey = Text::ToLowerAscii(it.key()).find("pinyin") != std::string::npos;
            if (pinyinKey && it.value().is_string()) {
                // Read by code point, because a combining accent takes several bytes in UTF-8.
                // "má" with the single letter U+00E1 passes; "ma1" fails on the digit, and "a"
                // followed by U+0301 fails on the accent.
                for (char32_t c : Text::ToUtf32(it.value().get<std::string>()))
                    if ((c >= U'0' && c <= U'9') || (c >= 0x300 && c <= 0x36F)) {
                        bad.push_back(where + ": " + it.value().get<std::string>());
                        // One bad character is enough: without this, a text with two digits would
                        // be listed twice.
                        break;
                    }
            } else {
                // Reached also by a pinyin key whose value is a list or an object; what lies
                // inside is then judged by its own keys.
                CheckPinyin(it.value(), where, bad);
            }
        }
    } else if (j.is_array()) {
        // The location is passed on unchanged, so a report names the file and the text, not the
        // position in the list.
        for (auto& e : j)
            CheckPinyin(e, where, bad);
    }
}

TEST_F(ContentTest, PinyinUsesPrecomposedToneMarks) {
    std::vector<std::string> bad;
    for (auto& path : Content::List("assets", ".json"))
        CheckPinyin(Json::parse(*Content::ReadText(path)), path, bad);
    EXPECT_TRUE(bad.empty()) << Joined(bad);
}

TEST_F(ContentTest, VocabularyEntriesHaveReadingsAndExamples) {
    ReadContext cx("content", ReadContext::Mode::Quiet);
    auto vocabularies = OfType<VocabularySO>(cx);
    ASSERT_FALSE(vocabularies.empty());
    for (auto& v : vocabularies)
        for (auto& e : v->entries) {
            SCOPED_TRACE(e.word);
            // Must stop the test, since the next line reads the first reading.
            ASSERT_FALSE(e.pinyins.empty());
            EXPECT_FALSE(Text::IsBlank(e.pinyins[0].text));
            // At least one use is required; the loop below would accept an entry without uses.
            ASSERT_FALSE(e.posEntries.empty());
            for (auto& p : e.posEntries) {
                EXPECT_FALSE(Text::IsBlank(p.partOfSpeech));
                EXPECT_FALSE(Text::IsBlank(p.sentenceCn));
                EXPECT_FALSE(Text::IsBlank(p.sentenceEn));
            }
        }
}

} // namespace
