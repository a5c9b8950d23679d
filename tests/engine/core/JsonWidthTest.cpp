// Wide JSON: every read (records, scenes, prefabs, assets) takes time in proportion to the text's
// length however its values are laid out, and refuses objects and arrays wider than our records
// can need with a clear message. A reader whose cost grew with the square of a width held the
// frame for minutes on a text of a few megabytes; here such a text is read within the test's time
// limit (a run of the old reader on these inputs takes tens of minutes).
#include "tests/engine/core/ContentReadTest.h"

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <functional>

using namespace engine;
using testsupport::Join;

namespace {

struct Reply {
    int id = 0;
    std::string model;
    TESS_FIELDS(Reply, id, model)
};

class WideHolder : public Component {
public:
    std::string _note;
    int _count = 0;
    TESS_FIELDS(WideHolder, _note, _count)
};
TESS_COMPONENT(WideHolder);

class WideDeck : public Asset {
public:
    std::vector<std::string> words;
    std::string note;
    TESS_FIELDS(WideDeck, words, note)
};
TESS_ASSET(WideDeck);

// An object of arrays, each as wide as an array may be, of empty objects, about `bytes` long;
// the whole sits inside objects that gain members after it, `levels` deep. Both shapes were
// quadratic: the parent was scanned at every object's end, and an object that grew copied the
// members it held.
std::string WideValue(size_t bytes, int levels) {
    const std::string array = "[" + Join(JsonUtility::MAX_ELEMENTS, [](size_t) { return "{}"; }) + "]";
    std::string text = "{";
    for (int i = 0; text.size() + array.size() < bytes; ++i)
        text += (i ? ",\"w" : "\"w") + std::to_string(i) + "\":" + array;
    text += "}";
    for (int i = 0; i < levels; ++i)
        text = R"({"a":)" + text + R"(,"b":0,"c":0,"d":0,"e":0})";
    return text;
}

class JsonWidthTest : public testsupport::ContentReadTest {};

TEST_F(JsonWidthTest, EveryReadTakesAWideTextOfMegabytesInOnePass) {
    // The record mapper reads chat replies, which may be as large as the HTTP client takes.
    const std::string reply = WideValue(8 * 1024 * 1024, 100);
    const std::string content = WideValue(1024 * 1024, 100);
    struct Place {
        const char* name;
        std::function<Outcome()> read;
    };
    const Place places[] = {
        {"record mapper: a reply at the HTTP client's cap",
         [&] {
             return Mapped([&] {
                 Reply r = JsonUtility::FromJson<Reply>(R"({"extra":)" + reply + R"(,"id":5,"model":"m"})");
                 return r.id == 5 && r.model == "m";
             });
         }},
        {"scene: a component's field",
         [&] {
             return Logged([&] {
                 bool ok = SceneManager::LoadSceneFromJson(R"({"objects":[{"name":"Leaf","components":[)"
                                                           R"({"type":"WideHolder","_note":)" +
                                                           content + R"(,"_count":3}]}]})");
                 return ok && OnlyRoot() && OnlyRoot()->GetComponent<WideHolder>()->_count == 3;
             });
         }},
        {"prefab: a component's field",
         [&] {
             Write("prefabs/Wide.json", R"({"name":"Leaf","components":[{"type":"WideHolder","_note":)" +
                                            content + R"(,"_count":3}]})");
             return Logged([&] {
                 bool ok = SceneManager::LoadSceneFromJson(R"({"objects":[{"prefab":"prefabs/Wide.json"}]})");
                 return ok && OnlyRoot() && OnlyRoot()->GetComponent<WideHolder>()->_count == 3;
             });
         }},
        {"asset: a field",
         [&] {
             Write("decks/Wide.json",
                   R"({"type":"WideDeck","note":)" + content + R"(,"words":["ni","hao"]})");
             return Logged([&] {
                 auto deck = AssetDatabase::Load<WideDeck>("decks/Wide.json");
                 return deck && deck->words == std::vector<std::string>{"ni", "hao"};
             });
         }},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        Reset();
        Outcome out = place.read();
        EXPECT_TRUE(out.loaded) << out.errors.substr(0, 300);
        EXPECT_EQ(out.errors.find("cannot read"), std::string::npos) << out.errors.substr(0, 300);
    }
}

TEST_F(JsonWidthTest, ObjectsAndArraysWiderThanTheCapsAreRefusedWithAClearError) {
    const auto keys = [](size_t n) {
        return "{" + Join(n, [](size_t i) { return "\"k" + std::to_string(i) + "\":0"; }) + "}";
    };
    const auto elements = [](size_t n) { return "[" + Join(n, [](size_t) { return "0"; }) + "]"; };
    const std::string tooManyKeys =
        "JSON object has more than " + std::to_string(JsonUtility::MAX_KEYS) + " keys";
    const std::string tooManyElements =
        "JSON array has more than " + std::to_string(JsonUtility::MAX_ELEMENTS) + " elements";
    struct Case {
        const char* name;
        std::string text;
        std::string refusal; // empty: read, with `size` members at the top
        size_t size;
    };
    const Case cases[] = {
        {"as many keys as allowed", keys(JsonUtility::MAX_KEYS), "", JsonUtility::MAX_KEYS},
        {"one key more", keys(JsonUtility::MAX_KEYS + 1), tooManyKeys, 0},
        {"one key more, deep inside", R"({"a":[)" + keys(JsonUtility::MAX_KEYS + 1) + "]}", tooManyKeys, 0},
        {"a key repeated more often than the cap",
         "{" + Join(2 * JsonUtility::MAX_KEYS, [](size_t i) { return "\"k\":" + std::to_string(i); }) + "}",
         "", 1},
        {"as many elements as allowed", elements(JsonUtility::MAX_ELEMENTS), "", JsonUtility::MAX_ELEMENTS},
        {"one element more", elements(JsonUtility::MAX_ELEMENTS + 1), tooManyElements, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Json j = JsonUtility::Parse(c.text);
            EXPECT_EQ(c.refusal, "") << "read";
            EXPECT_EQ(j.size(), c.size);
        } catch (const JsonError& e) {
            EXPECT_EQ(e.what(), c.refusal);
        }
    }

    // Content says which file was refused, tagged as every content problem is.
    const std::string children = "[" + Join(JsonUtility::MAX_ELEMENTS + 1, [](size_t) { return "{}"; }) + "]";
    LogCapture log;
    EXPECT_FALSE(
        SceneManager::LoadSceneFromJson(R"({"objects":[{"name":"A","children":)" + children + "}]}"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Content] ")) << log.All();
    EXPECT_TRUE(log.Contains("cannot read: " + tooManyElements)) << log.All();
}

// Repeated keys read as the library always read them: the key keeps its first place and takes
// its last value. Wide objects find their repeats through an index, small ones by a scan.
TEST(JsonWidthRepeatedKeysTest, KeepTheirFirstPlaceAndTakeTheLastValue) {
    std::string wide =
        "{" + Join(40, [](size_t i) { return "\"k" + std::to_string(i) + "\":" + std::to_string(i); });
    wide += R"(,"k3":"x","k39":{"y":[1]},"new":1,"k0":null})";
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> keys;
        std::string dump; // of the values of "a", "k3", "k39" or "k0" checked below, compact
    };
    std::vector<std::string> wideKeys;
    for (int i = 0; i < 40; ++i)
        wideKeys.push_back("k" + std::to_string(i));
    wideKeys.push_back("new");
    const Case cases[] = {
        {"small", R"({"a":1,"b":2,"a":3})", {"a", "b"}, "3"},
        {"small, a container replaced", R"({"a":[1,{"c":2}],"b":0,"a":{"d":[]}})", {"a", "b"}, R"({"d":[]})"},
        {"wide", wide, wideKeys, R"("x"|{"y":[1]}|null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json j = JsonUtility::Parse(c.text);
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys.push_back(it.key());
        EXPECT_EQ(keys, c.keys);
        const std::string values = j.contains("a")
                                       ? JsonUtility::Dump(j["a"])
                                       : JsonUtility::Dump(j["k3"]) + "|" + JsonUtility::Dump(j["k39"]) +
                                             "|" + JsonUtility::Dump(j["k0"]);
        EXPECT_EQ(values, c.dump);
    }
}

} // namespace
