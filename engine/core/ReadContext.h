#pragma once
// Where problems found while reading content or records go, and how object references get
// resolved. Light on purpose: asset and content headers name it without the JSON library.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class ReadContext {
public:
    enum class Mode { Quiet, Warn, Collect };
    explicit ReadContext(std::string where, Mode mode = Mode::Warn);
    ReadContext Child(std::string where) const; // same mode, same problem list, no references

    // A read lists its first MAX_LISTED_PROBLEMS problems, then one line that says more followed:
    // a file of a million unknown keys would otherwise hold the frame with as many log lines.
    static constexpr size_t MAX_LISTED_PROBLEMS = 100;
    void Problem(const std::string& message);
    const std::vector<std::string>& Problems() const { return *problems_; }
    bool HasProblems() const { return !problems_->empty(); }
    Mode mode() const { return mode_; }
    // The place problems are reported at; a long one keeps its start and its end (a few hundred
    // characters), so building each part's place from its parent's stays cheap.
    const std::string& where() const { return where_; }

    struct Fixup {
        std::string path;
        std::function<bool(GameObject*)> assign; // false when the target lacks the wanted type
        std::string where;
    };
    // Non-null while a scene or prefab is read: references wait here until the tree exists.
    std::vector<Fixup>* fixups = nullptr;
    // Whether a text may be written {"env": NAME}. Only our own content may name a variable:
    // records read from outside (replies, saved files) never look into the environment.
    bool allowEnvironment = true;

private:
    std::string where_;
    Mode mode_;
    std::shared_ptr<std::vector<std::string>> problems_;
};

} // namespace engine
