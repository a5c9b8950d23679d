// Nesting limits of every JSON read (records, scenes, prefabs, assets) and prefabs that contain
// themselves: each is refused with a clear message instead of overflowing the stack.
#include "tests/engine/core/ContentReadTest.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <fstream>
#include <functional>

using namespace engine;

namespace {

// Its two fields sit on either side of an extra member in the record row's text, so both holding
// the sent values shows that the mapper got past the deep value.
struct Reply {
    int id = 0;
    std::string model;
    TESS_FIELDS(Reply, id, model)
};

// The scene row gives _note nested arrays although it is a string; the row checks only that the
// component is on the loaded object, not what _note holds.
class Holder : public Component {
public:
    std::string _note;
    TESS_FIELDS(Holder, _note)
};
TESS_COMPONENT(Holder);

class Deck : public Asset {
public:
    // The asset text puts these after the deep "note", so finding them filled proves that reading
    // went on beyond it.
    std::vector<std::string> words;
    std::string note;
    TESS_FIELDS(Deck, words, note)
};
TESS_ASSET(Deck);

// Arrays nested `depth` deep: "[[[]]]" for 3.
std::string Arrays(int depth) {
    // Two flat runs of brackets, so building 100000 levels needs no recursion here. The depth must
    // be at least 1, as 0 gives an empty text, which is no JSON value.
    return std::string(depth, '[') + std::string(depth, ']');
}

// An object nested exactly `depth` deep through "children": object, array, object, ... The
// innermost object is named "Leaf".
std::string ObjectChain(int depth) {
    // Each object but the last adds two levels, itself and its array. Depth 3 gives 2 objects
    // (object, array, object); depth 4 also gives 2, and the leaf's empty "children" array
    // supplies the fourth level.
    const int objects = (depth + 1) / 2;
    std::string text;
    for (int i = 1; i < objects; ++i)
        text += R"({"name":"N","children":[)";
    text += depth % 2 == 0 ? R"({"name":"Leaf","children":[]})" : R"({"name":"Leaf"})";
    for (int i = 1; i < objects; ++i)
        text += "]}";
    return text;
}

GameObject* FindLeaf(GameObject* root) {
    GameObject* leaf = nullptr;
    // The visitor returns true until the leaf turns up. The root must not be null, which is why
    // callers test OnlyRoot() first.
    root->VisitTree([&](GameObject* go) {
        if (go->name() == "Leaf") leaf = go;
        return !leaf;
    });
    return leaf;
}

class JsonDepthTest : public testsupport::ContentReadTest {};

TEST_F(JsonDepthTest, EveryReadAcceptsTheLimitAndRefusesDeeperWithAClearError) {
    struct Place {
        const char* name;
        bool content; // reports through the log rather than by throwing
        // Takes the nesting of the whole text, so each row subtracts the levels its own wrapping
        // adds and all rows meet the limit at the same number.
        std::function<Outcome(int depth)> read;
    };
    const Place places[] = {
        {"record mapper: a deep value before the fields", false,
         [](int depth) {
             // More members after the deep one make the ordered object grow, which copies it.
             const std::string text =
                 R"({"extra":)" + Arrays(depth - 1) + R"(,"id":5,"more":1,"model":"deepseek-chat"})";
             return Mapped([&] {
                 Reply r = JsonUtility::FromJson<Reply>(text);
                 return r.id == 5 && r.model == "deepseek-chat";
             });
         }},
        {"scene: nested children", true,
         [](int depth) {
             return Logged([&] {
                 // The scene object and its "objects" array take two levels.
                 bool ok = SceneManager::LoadSceneFromJson(R"({"objects":[)" + ObjectChain(depth - 2) + "]}");
                 return ok && OnlyRoot() && FindLeaf(OnlyRoot());
             });
         }},
        {"scene: a component's field value", true,
         [](int depth) {
             return Logged([&] {
                 // scene, objects, object, components, component: five levels before the value.
                 bool ok = SceneManager::LoadSceneFromJson(
                     R"({"objects":[{"name":"Leaf","components":[{"type":"Holder",)"
                     R"("_note":)" +
                     Arrays(depth - 5) + "}]}]}");
                 return ok && OnlyRoot() && OnlyRoot()->GetComponent<Holder>();
             });
         }},
        {"prefab: nested children", true,
         [this](int depth) {
             // The file gets the full depth although the scene refers to it from three levels
             // down: nesting is counted per text, not summed across the reference.
             Write("prefabs/Deep.json", ObjectChain(depth));
             return Logged([&] {
                 bool ok = SceneManager::LoadSceneFromJson(R"({"objects":[{"prefab":"prefabs/Deep.json"}]})");
                 return ok && OnlyRoot() && FindLeaf(OnlyRoot());
             });
         }},
        {"asset: a deep field value", true,
         [this](int depth) {
             // The asset's own object is the first level, which leaves depth - 1 for the arrays.
             Write("decks/Deep.json",
                   R"({"type":"Deck","note":)" + Arrays(depth - 1) + R"(,"words":["ni","hao"]})");
             return Logged([&] {
                 auto deck = AssetDatabase::Load<Deck>("decks/Deep.json");
                 return deck && deck->words == std::vector<std::string>{"ni", "hao"};
             });
         }},
    };
    const std::string refusal = "nested deeper than " + std::to_string(JsonUtility::MAX_DEPTH) + " levels";
    for (const Place& place : places) {
        // The limit itself, the first depth past it, and one so deep that a reader recursing
        // without a limit could exhaust the stack.
        for (int depth : {JsonUtility::MAX_DEPTH, JsonUtility::MAX_DEPTH + 1, 100000}) {
            SCOPED_TRACE(std::string(place.name) + ", depth " + std::to_string(depth));
            Reset(); // no cached prefab or asset from the row before
            Outcome out = place.read(depth);
            if (depth <= JsonUtility::MAX_DEPTH) {
                EXPECT_TRUE(out.loaded) << out.errors;
                // Rules out only a nesting complaint, so a row may log something else about the
                // value and still pass.
                EXPECT_EQ(out.errors.find("nested"), std::string::npos) << out.errors;
            } else {
                EXPECT_FALSE(out.loaded);
                EXPECT_NE(out.errors.find(refusal), std::string::npos) << out.errors.substr(0, 300);
                // rfind from position 0 can match only at the start, so the log must open with the
                // tag. Thrown errors carry no such demand.
                if (place.content)
                    EXPECT_EQ(out.errors.rfind("[Content] ", 0), 0u) << out.errors.substr(0, 300);
            }
        }
    }
}

TEST_F(JsonDepthTest, APrefabContainingItselfIsRefusedWhereItRepeatsAndSharedPrefabsStillLoad) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;
        int objects; // in the loaded tree: the repeat is left out, the rest stays
    };
    // Expected counts: A alone is 1, as its inner A is dropped; A and B make 2, as the A inside B
    // is dropped; A with two copies of B and its Leaf makes 1 + 2 * 2 = 5. The last row shows that
    // using a prefab again beside itself is no repeat, only using it inside itself is.
    const Case cases[] = {
        {"itself", {{"prefabs/A.json", R"({"name":"A","children":[{"prefab":"prefabs/A.json"}]})"}}, 1},
        {"through another",
         {{"prefabs/A.json", R"({"name":"A","children":[{"prefab":"prefabs/B.json"}]})"},
          {"prefabs/B.json", R"({"name":"B","children":[{"prefab":"prefabs/A.json"}]})"}},
         2},
        {"one prefab used twice inside another",
         {{"prefabs/A.json",
           R"({"name":"A","children":[{"prefab":"prefabs/B.json"},{"prefab":"prefabs/B.json"}]})"},
          {"prefabs/B.json", R"({"name":"B","children":[{"name":"Leaf"}]})"}},
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows reuse the same file names with other contents, so a prefab kept from the row
        // before would give the wrong tree.
        Reset();
        for (auto& [path, text] : c.files)
            Write(path, text);
        LogCapture log;
        // The load succeeds even when a repeat is refused: only the repeating reference is lost,
        // not the scene.
        ASSERT_TRUE(SceneManager::LoadSceneFromJson(R"({"objects":[{"prefab":"prefabs/A.json"}]})"));
        ASSERT_NE(OnlyRoot(), nullptr) << log.All();
        EXPECT_EQ(OnlyRoot()->name(), "A");
        int objects = 0;
        // The count is returned after the increment, so it is never zero and the visitor never
        // asks to stop.
        OnlyRoot()->VisitTree([&](GameObject*) { return ++objects; });
        EXPECT_EQ(objects, c.objects);
        // Here 5 stands for the row without a repeat; a new row that contains one needs a
        // different count or another test.
        if (c.objects == 5) {
            EXPECT_EQ(log.All(), "");
        } else {
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Content] ")) << log.All();
            // Both repeating rows name A, because the repeat is noticed where A is asked for
            // again, even when B is what asks.
            EXPECT_TRUE(log.Contains("prefab 'prefabs/A.json' contains itself")) << log.All();
        }
    }
}

} // namespace
