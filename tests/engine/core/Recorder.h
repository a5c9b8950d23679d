/*
 * Logs component callbacks as text in one list that all recorders share, so a test can compare
 * their order across objects once it has cleared what earlier tests left there.
 */
#pragma once
// A component that writes every callback it gets into a shared journal, "name.Callback".
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"

#include <string>
#include <vector>

namespace coretest {

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
public:
    std::string label;
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    // The label is read at each call, so one set after AddComponent comes too late for Awake and
    // OnEnable, which log the object's name.
    void Note(const char* what) { Journal().push_back((label.empty() ? name() : label) + "." + what); }
    TESS_FIELDS(Recorder, label)
};

} // namespace coretest
