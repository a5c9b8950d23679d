#pragma once
// The first scene: the learner types a nickname and confirms. The nickname is stored as the
// global "last_nickname", which the game manager reads once when the map creates it, so it picks
// the learner's progress, usage time and sound switch for the whole run. The scene also asks for
// the microphone, which level 3's spoken answers need. Sits on the log-in button's object.
#include "Core/SettingsKeys.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/InputField.h"

class LogInScene : public engine::Component {
public:
    static constexpr const char* LAST_NICKNAME_KEY = SettingsKeys::LAST_NICKNAME_KEY;
    static constexpr const char* MAP_SCENE = "LevelSelectionScene";

    void Start() override;
    // The confirm handler: an empty nickname (after trimming) does nothing.
    void OnLogInClick();

private:
    engine::Ref<engine::InputField> _nicknameInput;

    TESS_FIELDS(LogInScene, _nicknameInput)
};
