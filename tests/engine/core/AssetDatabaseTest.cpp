// Content assets read from files and from text: the type a text names, the type a caller wants,
// the cache they share, and the texts that are not assets.
#include "tests/support/EngineTest.h"
#include "tests/support/TempDir.h"

#include "engine/core/TypeRegistry.h"

#include <fstream>

using namespace engine;

namespace {

// Two small asset types, one holding a reference to the other, give the database something to
// read. The fixture points the content root at its temporary directory, so the paths in the tests
// resolve against files they write there. Refusals are checked twice: by the null result and by
// the messages a collecting ReadContext gathers.
class WordList : public Asset {
public:
    std::vector<std::string> words;
    TESS_FIELDS(WordList, words)
};
TESS_ASSET(WordList);

class Sentence : public Asset {
public:
    std::string text;
    // In JSON this is a content path string; reading the sentence loads the asset it names.
    std::shared_ptr<const WordList> list;
    TESS_FIELDS(Sentence, text, list)
};
TESS_ASSET(Sentence);

class AssetDatabaseTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Content::SetRoot(dir.Path());
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The root is shared by the whole process, so tests that run later would otherwise keep
        // looking in this fixture's directory.
        Content::SetRoot(TESS_CONTENT_DIR);
    }
    testsupport::TempDir dir;
};

TEST_F(AssetDatabaseTest, TextIsReadAsTheTypeItNamesAndCachedUnderItsPath) {
    std::ofstream(dir.Path() / "words.json") << R"({"type": "WordList", "words": ["你", "好"]})";
    ReadContext cx("test", ReadContext::Mode::Collect);
    // The first argument is just the key to cache under; no such file is written. "words.json"
    // resolves from the content root, not from the sentence's own "sentences/" folder.
    auto read = AssetDatabase::LoadFromText(
        "sentences/hello.json", R"({"type": "Sentence", "text": "你好", "list": "words.json"})", cx);
    EXPECT_FALSE(cx.HasProblems()) << cx.Problems()[0];
    auto sentence = std::dynamic_pointer_cast<const Sentence>(read);
    ASSERT_NE(sentence, nullptr);
    EXPECT_EQ(sentence->ContentPath(), "sentences/hello.json");
    EXPECT_EQ(sentence->text, "你好");
    ASSERT_NE(sentence->list, nullptr);
    EXPECT_EQ(sentence->list->words, (std::vector<std::string>{"你", "好"}));
    // No such file: the cached text answers, and a caller wanting another type is refused.
    EXPECT_EQ(AssetDatabase::Load<Sentence>("sentences/hello.json"), sentence);
    ReadContext other("test", ReadContext::Mode::Collect);
    EXPECT_EQ(AssetDatabase::Load<WordList>("sentences/hello.json", other), nullptr);
    EXPECT_TRUE(other.HasProblems());
}

TEST_F(AssetDatabaseTest, TextsThatAreNotAssetsAreRefusedWithTheirReason) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // The first text breaks off after a comma and fails to parse. The rest are valid JSON, refused
    // for an array at the top, a missing type, a numeric type and an unregistered name.
    const Case cases[] = {
        {"{\"type\": \"WordList\", ", "cannot read: "},
        {R"(["WordList"])", "an asset file is an object with a \"type\""},
        {R"({"words": []})", "an asset file is an object with a \"type\""},
        {R"({"type": 3})", "an asset file is an object with a \"type\""},
        {R"({"type": "Nope"})", "unknown asset type 'Nope'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReadContext cx("test", ReadContext::Mode::Collect);
        EXPECT_EQ(AssetDatabase::LoadFromText("x.json", c.text, cx), nullptr);
        // Stops the test before the indexing below if nothing was reported.
        ASSERT_EQ(cx.Problems().size(), 1u);
        EXPECT_NE(cx.Problems()[0].find(c.problem), std::string::npos) << cx.Problems()[0];
        // Searching backwards from position 0 can match only at the start, so 0 means the message
        // begins with the path.
        EXPECT_EQ(cx.Problems()[0].rfind("x.json: ", 0), 0u) << cx.Problems()[0];
    }
}

TEST_F(AssetDatabaseTest, AFileOfAnotherTypeThanTheFieldWantsIsRefused) {
    std::ofstream(dir.Path() / "words.json") << R"({"type": "WordList", "words": ["你"]})";
    ReadContext cx("test", ReadContext::Mode::Collect);
    EXPECT_EQ(AssetDatabase::Load<Sentence>("words.json", cx), nullptr);
    ASSERT_EQ(cx.Problems().size(), 1u);
    EXPECT_NE(cx.Problems()[0].find("is a WordList, not the asset type this field wants"), std::string::npos)
        << cx.Problems()[0];
    // The refusal above does not block the path: asked for as its own type, the file loads.
    ASSERT_NE(AssetDatabase::Load<WordList>("words.json"), nullptr);
}

} // namespace
