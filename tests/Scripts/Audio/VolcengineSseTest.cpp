// The text-to-speech client's request text and its reading of server-sent-event replies.
#include "Audio/VolcengineTtsManager.h"

#include "engine/util/Base64.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string B64(const std::string& s) {
    return engine::Base64::Encode(std::span(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()));
}
// Builds one data line without a line ending, so each case adds LF, CRLF or none itself. Message
// and data go in unescaped: a quote or backslash in either would break the JSON.
std::string Line(int code, const std::string& message, const std::string& data) {
    return "data: {\"code\":" + std::to_string(code) + ",\"message\":\"" + message + "\",\"data\":\"" + data +
           "\"}";
}

// Expected when neither audio nor an error code came. Code 20000000 alone gives this text too, so
// it counts as an end and not as an error.
const std::string NO_AUDIO = "语音合成未返回音频数据";
// Replaces the reply's own text when the message says the resource is not granted. The code alone
// does not choose it: 45000000 with message "m" reads as "code=45000000 m".
const std::string NOT_ENABLED = "火山语音合成服务未开通，请前往控制台开通「豆包语音合成大模型」后重试";

TEST(VolcengineSseTest, ParseSseResponseCases) {
    struct Case {
        const char* name;
        std::string reply;
        bool ok;
        std::string expect; // audio bytes when ok, the error otherwise
    };
    // Together the rows fix an order of precedence: decoded audio makes the reply ok, even with an
    // error after it; without audio the last error wins; with neither, the fixed no-audio text is
    // returned.
    const std::vector<Case> cases = {
        {"events and data joined in order, ended by 20000000",
         "event: 352\n" + Line(0, "", B64("ID3")) + "\n\nevent: 352\n" + Line(0, "", B64("abc")) + "\n\n" +
             Line(20000000, "ok", "") + "\n",
         true, "ID3abc"},
        {"CRLF lines read like LF lines",
         "event: 352\r\n" + Line(0, "", B64("one")) + "\r\n\r\n" + Line(0, "", B64("two")) + "\r\n", true,
         "onetwo"},
        {"code 3000 with audio is audio", Line(3000, "", B64("xyz")), true, "xyz"},
        {"a bare JSON line without data: is read", "{\"code\":0,\"data\":\"" + B64("raw") + "\"}", true,
         "raw"},
        {"other SSE fields and comments are ignored",
         ": keep-alive\nid: 7\nretry: 100\n" + Line(0, "", B64("k")), true, "k"},
        {"resource not granted", Line(45000000, "requested resource not granted", ""), false, NOT_ENABLED},
        {"another error code and message", Line(40402003, "quota exceeded", ""), false,
         "code=40402003 quota exceeded"},
        {"error without a message ends in a space", "data: {\"code\":55000000}", false, "code=55000000 "},
        {"a later error replaces an earlier one", Line(1, "first", "") + "\n" + Line(2, "second", ""), false,
         "code=2 second"},
        {"audio then an error keeps the audio", Line(0, "", B64("kept")) + "\n" + Line(50000000, "broke", ""),
         true, "kept"},
        {"invalid base64 is skipped", Line(0, "", "!!!notbase64") + "\n" + Line(0, "", B64("ok")), true,
         "ok"},
        {"invalid base64 as the only audio fails as none", Line(0, "", "####"), false, NO_AUDIO},
        {"code with spaces after the colon is read", "data: {\"code\":  \t 45000000,\"message\":\"m\"}",
         false, "code=45000000 m"},
        {"a quoted code reads as 0, so audio", "data: {\"code\":\"7\",\"data\":\"" + B64("q") + "\"}", true,
         "q"},
        {"empty data adds nothing", Line(0, "", "") + "\n" + Line(0, "", B64("z")), true, "z"},
        {"empty body", "", false, NO_AUDIO},
        {"only an end marker", Line(20000000, "OK", ""), false, NO_AUDIO},
        {"lines after the end marker are still read",
         Line(20000000, "", "") + "\n" + Line(0, "", B64("late")), true, "late"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = VolcengineTtsManager::ParseSseResponse(c.reply);
        EXPECT_EQ(r.ok, c.ok);
        if (c.ok)
            EXPECT_EQ(std::string(r.audio.begin(), r.audio.end()), c.expect);
        else
            EXPECT_EQ(r.error, c.expect);
    }
}

TEST(VolcengineSseTest, FieldExtraction) {
    struct IntCase {
        std::string json;
        int value;
    };
    // Zero is the answer for a missing, quoted, malformed or out-of-range number as well as for a
    // real 0, so a caller cannot tell these apart. 5-1 gives 0 and not 5: leading digits are not
    // accepted when the rest does not fit. 99999999999 is too large for a 32-bit int.
    for (const auto& c : std::vector<IntCase>{
             {R"({"code":42})", 42},
             {R"({"code": -8})", -8},
             {R"({"code":"42"})", 0},
             {R"({"code":null})", 0},
             {R"({"code":true})", 0},
             {R"({"code":--5})", 0},
             {R"({"code":5-1})", 0},
             {R"({"code":99999999999})", 0},
             {R"({"code":})", 0},
             {R"({"code":)", 0},
             {R"({"other":1})", 0},
             {R"({"inner":{"code":3},"code":4})", 3}, // the first occurrence, nesting ignored
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(VolcengineTtsManager::ExtractIntField(c.json, "code"), c.value);
    }
    struct StrCase {
        std::string json;
        std::optional<std::string> value;
    };
    // The inputs are raw strings, so their backslashes reach the extractor. It halves doubled
    // backslashes but leaves \n as two characters, ends at the first quote even when a backslash
    // stands before it, and needs the opening quote right after the colon, while the number reader
    // above skips a blank there. A missing or unreadable field is nullopt, an empty one is "".
    for (const auto& c : std::vector<StrCase>{
             {R"({"message":"hello"})", "hello"},
             {R"({"message":"a\\\\b"})", "a\\\\b"}, // four backslashes in the text become two
             {R"({"message":"line\nnext"})", "line\\nnext"},
             {R"({"message":"say \"hi\""})", "say \\"},
             {R"({"message": "spaced"})", std::nullopt},
             {R"({"message":"unterminated)", std::nullopt},
             {R"({"message":12})", std::nullopt},
             {R"({"message":""})", ""},
         }) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(VolcengineTtsManager::ExtractStringField(c.json, "message"), c.value);
    }
}

TEST(VolcengineSseTest, EscapeJsonReplacesExactlyFiveCharacters) {
    // The 11 input characters become 16, as each of the five special ones grows to two. The
    // backslash added before the quote must not be escaped again, or the service would read an
    // extra one.
    EXPECT_EQ(VolcengineTtsManager::EscapeJson("a\"b\\c\td\ne\rf"), "a\\\"b\\\\c\\td\\ne\\rf");
    // Other control characters and non-ASCII text pass unchanged.
    EXPECT_EQ(VolcengineTtsManager::EscapeJson("\f\x01你好/"), "\f\x01你好/");
}

} // namespace
