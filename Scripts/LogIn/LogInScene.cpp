#include "LogIn/LogInScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Text.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/Permission.h"
#include "engine/settings/PlayerPrefs.h"
#include "engine/ui/Button.h"

using namespace engine;

TESS_COMPONENT(LogInScene);

void LogInScene::Start() {
    const std::string last = PlayerPrefs::GetString(LAST_NICKNAME_KEY, "");
    if (auto* button = GetComponent<Button>()) button->onClick.AddListener(this, &LogInScene::OnLogInClick);
    if (auto* field = _nicknameInput.Get()) field->SetText(last);
    // Asked once here; the answer is not awaited; the recogniser reports a refusal when the
    // learner first tries to record.
    if (!Permission::HasUserAuthorizedPermission(Permission::MICROPHONE))
        Permission::RequestUserPermission(Permission::MICROPHONE);
}

void LogInScene::OnLogInClick() {
    InputField* field = _nicknameInput.Get();
    if (!field) return;
    const std::string nickname = Text::Trim(field->text());
    if (nickname.empty()) return;
    PlayerPrefs::SetString(LAST_NICKNAME_KEY, nickname);
    PlayerPrefs::Save();
    // A plain load without the fade: the game manager (and its scene loader) live in the map.
    SceneManager::LoadScene(MAP_SCENE);
}
