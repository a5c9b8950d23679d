#!/usr/bin/env python3
"""The naming check against small sources, one per rule: what it must report (file, line, name)
and what it must leave alone."""
import pathlib
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "scripts"))
from check_member_names import problems  # noqa: E402
from cpp_declarations import line_of  # noqa: E402

HEADER = "Scripts/Area/Thing.h"
ENGINE_SOURCE = "engine/mod/Thing.cpp"
GAME_SOURCE = "Scripts/Area/Thing.cpp"

# (what, file, source, the names reported with their lines)
CASES = [
    ("a _camelCase member not in the field list", HEADER, """
class Thing {
    int _count = 0;
    int _speed = 1;
    TESS_FIELDS(Thing, _speed)
};
""", {(3, "_count")}),
    ("an editor-set field left public", HEADER, """
class Client {
public:
    void Send();
    std::string _apiKey;
    TESS_FIELDS(Client, _apiKey)
};
""", {(5, "_apiKey")}),
    ("private fields, protected fields and run-time state as the rule wants", HEADER, """
class Widget : public Base {
public:
    bool interactable = true;
    engine::Event<> OnClick;
protected:
    float _delay = 1;
private:
    int _frames = 3;
    mutable std::vector<int> cache_{};
    static inline Ref<Widget> instance_;
    struct Run { bool isBusy = false; };
    TESS_FIELDS_INHERIT(Widget, Base, _delay, _frames)
};
""", set()),
    ("private run-time state without the trailing underscore", HEADER, """
class Counter {
    int count = 0;
public:
    int total = 0;
protected:
    std::string lastName, first_;
};
""", {(3, "count"), (7, "lastName")}),
    ("the section after the field list", HEADER, """
class Field {
    std::string _text;
    TESS_FIELDS(Field, _text)

private:
    bool focused = false;
};
""", {(7, "focused")}),
    ("constants that are not UPPER_SNAKE, in a class and a namespace", HEADER, """
namespace Keys {
inline constexpr const char* LevelsKey = "progress";
inline constexpr const char* SOUND_KEY = "sound";
}
class Store {
public:
    static constexpr int MaxLevels = 5;
    static constexpr int FIRST_LEVEL = 1;
    static const bool registered_;
    const int id_ = 0;
};
""", {(3, "LevelsKey"), (8, "MaxLevels"), (10, "registered_")}),
    ("pointers to constant text are variables, not constants", ENGINE_SOURCE, """
namespace {
const char* lastError = nullptr;
constexpr const char* DEFAULT_HOST = "example.org";
}
""", set()),
    ("engine file-local functions that are not camelCase", ENGINE_SOURCE, """
namespace engine {
namespace {
int Helper() { return 1; }
int helper() { return 2; }
struct Impl { void Run() {} };
void Impl2::Run() {}
} // namespace
static int Other(int a) { return a; }
int Public() { return 0; }
void Thing::Method() { Helper(); }
}
""", {(4, "Helper"), (9, "Other")}),
    ("game file-local functions keep the game's style", GAME_SOURCE, """
namespace {
int Helper() { return 1; }
}
""", set()),
    ("classes in a source file are checked too", GAME_SOURCE, """
namespace {
class Local : public engine::Component {
public:
    std::string _secret;
    TESS_FIELDS(Local, _secret)
};
}
""", {(5, "_secret")}),
    ("comments, texts and function bodies hold no members", HEADER, """
// int _notAMember;
/* static constexpr int lowerCase = 1; */
class Quiet {
public:
    void F() { int _local = 1; static constexpr int n = 2; }
    const char* text = R"(int _inText;)";
    std::string more = "int _inString;";
};
""", set()),
]


class CheckMemberNamesTest(unittest.TestCase):
    def test_each_rule_reports_exactly_its_declarations(self):
        for what, path, source, expected in CASES:
            with self.subTest(what):
                found = {(line_of(source, d.offset), d.name)
                         for d, _ in problems(pathlib.PurePosixPath(path), source)}
                self.assertEqual(found, expected)


if __name__ == "__main__":
    unittest.main()
