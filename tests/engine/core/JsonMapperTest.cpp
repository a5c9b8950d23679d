// The JSON record mapper: fields written in declaration order, read back with defaults kept.
#include "engine/core/Json.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

enum class Mood { Calm, Busy };

struct Inner {
    std::string tag = "t";
    TESS_FIELDS(Inner, tag)
};

struct Record {
    int id = 7;
    bool flag = false;
    float ratio = 0.1f;
    long long created = 0;
    std::string text = "默认";
    std::vector<int> list;
    Inner inner;
    Mood mood = Mood::Busy;
    TESS_FIELDS(Record, id, flag, ratio, created, text, list, inner, mood)
};

TEST(JsonMapperTest, WritesFieldsInDeclarationOrderWithoutWhitespace) {
    Record r;
    r.list = {1, 2};
    EXPECT_EQ(
        JsonUtility::ToJson(r),
        R"({"id":7,"flag":false,"ratio":0.1,"created":0,"text":"默认","list":[1,2],"inner":{"tag":"t"},"mood":1})");
}

TEST(JsonMapperTest, ReadsPresentKeysAndKeepsDefaultsForTheRest) {
    auto r = JsonUtility::FromJson<Record>(
        R"({"flag": true, "created": 4102444800123, "inner": {}, "extra": [1]})");
    EXPECT_EQ(r.id, 7);
    EXPECT_TRUE(r.flag);
    EXPECT_EQ(r.created, 4102444800123LL); // past 32 bits
    EXPECT_EQ(r.text, "默认");
    EXPECT_EQ(r.inner.tag, "t");
}

TEST(JsonMapperTest, WrongTypedValuesKeepTheirDefaults) {
    struct Case {
        const char* json;
        int id;
        bool flag;
        const char* text;
    };
    const Case cases[] = {
        {R"({"id": "12"})", 7, false, "默认"},
        {R"({"id": 1.5})", 7, false, "默认"},
        {R"({"id": 2.0})", 2, false, "默认"},
        {R"({"id": 99999999999})", 7, false, "默认"},
        // Fractions beyond any integer: outside text (a reply, a saved file) can hold these.
        {R"({"id": 1e300})", 7, false, "默认"},
        {R"({"id": -1e19})", 7, false, "默认"},
        {R"({"id": 9.3e18})", 7, false, "默认"},
        {R"({"flag": 1})", 7, false, "默认"},
        {R"({"text": 5, "flag": null})", 7, false, "默认"},
        {R"({"list": {"a": 1}, "id": 3})", 3, false, "默认"},
    };
    for (auto& c : cases) {
        auto r = JsonUtility::FromJson<Record>(c.json);
        EXPECT_EQ(r.id, c.id) << c.json;
        EXPECT_EQ(r.flag, c.flag) << c.json;
        EXPECT_EQ(r.text, c.text) << c.json;
    }
}

// {"env": NAME} is how our own content names a credential. Records come from outside (replies,
// saved files): there it is a value of the wrong type, never a look into the environment.
TEST(JsonMapperTest, RecordsNeverTakeTextsFromTheEnvironment) {
    setenv("TESS_JSON_TEST_SECRET", "s3cret-from-env", 1);
    auto r = JsonUtility::FromJson<Record>(
        R"({"text": {"env": "TESS_JSON_TEST_SECRET"}, "inner": {"tag": {"env": "TESS_JSON_TEST_SECRET"}}})");
    unsetenv("TESS_JSON_TEST_SECRET");
    EXPECT_EQ(r.text, "默认");
    EXPECT_EQ(r.inner.tag, "t");
}

TEST(JsonMapperTest, TextThatIsNotAJsonObjectThrows) {
    for (const char* bad : {"", "{", "not json", "{\"id\":1,}", "[1,2]", "3", "\"text\""})
        EXPECT_THROW(JsonUtility::FromJson<Record>(bad), JsonError) << bad;
}

TEST(JsonMapperTest, RoundTripsFloatsAndUnicode) {
    Record r;
    r.ratio = 1.0f / 3.0f;
    r.text = "lǜ \"引号\" \\ \n";
    auto back = JsonUtility::FromJson<Record>(JsonUtility::ToJson(r));
    EXPECT_EQ(back.ratio, r.ratio);
    EXPECT_EQ(back.text, r.text);
}

} // namespace
