/*
 * Keeps one active and one persistent scene in process-wide state and swaps the active one. A load
 * by name is queued until RunPendingLoads is called, while LoadSceneNow, LoadSceneFromJson and
 * CreateEmptyScene act at once. These paths meet in Install, which unloads the old scene, takes
 * over the new roots and then activates them. Text is parsed before Install runs, so a scene that
 * cannot be read leaves the current one in place.
 */
#include "engine/core/Scene.h"

#include "engine/core/Application.h"
#include "engine/core/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/internal/Lifecycle.h"
#include "engine/core/internal/SceneReader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace {
struct State {
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    struct Pending {
        std::string name;
        std::shared_ptr<AsyncOperation> op;
    };
    std::vector<Pending> pending;
    bool inFrame = false;
};
State& state() {
    static State s;
    return s;
}

// Runs OnDisable/OnDestroy for every object of the scene, then frees it.
void unload(std::unique_ptr<Scene>& scene) {
    if (!scene) return;
    // RootObjects returns a separate list of pointers, so destroying roots cannot disturb this
    // loop. The flush must come before the reset, while the objects and their scene still exist
    // for the callbacks.
    for (auto* root : scene->RootObjects())
        GameObject::Destroy(root);
    Lifecycle::FlushDestroyed();
    scene.reset();
}

} // namespace

bool SceneManager::Install(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<GameObject>> roots) {
    auto& s = state();
    unload(s.active);
    s.active = std::move(scene);
    // The new scene is already the active one and receives all its roots before the first
    // callback, so a callback that searches ActiveScene() can find roots listed after its own.
    for (auto& r : roots)
        s.active->AddRoot(std::move(r));
    // Creation callbacks of the whole scene run before any Start (Starts run next frame).
    for (auto* root : s.active->RootObjects())
        if (root->IsAlive() && root->activeSelf()) Lifecycle::Activate(root);
    Application::AfterSceneLoaded();
    return true;
}

namespace {
std::optional<std::string> readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    // An empty file gives an empty string; only a file that cannot be opened gives nullopt and
    // counts as a missing scene.
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

bool SceneManager::LoadFromText(const std::string& text, const std::string& name, const std::string& where) {
    ReadContext cx(where);
    auto result = SceneReader::ReadScene(text, name, cx);
    // Only text that does not parse, or is not a JSON object, fails here. Other problems are
    // reported through cx and the rest of the scene is still installed.
    if (!result) return false;
    return Install(std::make_unique<Scene>(result->name), std::move(result->roots));
}

Scene::Scene(std::string name) : name_(std::move(name)) {}
// Defined here because the header only forward-declares GameObject, and destroying roots_ needs
// the complete type.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& r : roots_)
        if (r->IsAlive()) out.push_back(r.get());
    return out;
}

GameObject* Scene::FindRoot(const std::string& name) const {
    for (auto& r : roots_)
        if (r->IsAlive() && r->name() == name) return r.get();
    return nullptr;
}

void Scene::AddRoot(std::unique_ptr<GameObject> root) {
    root->scene_ = this;
    root->parent_ = nullptr;
    roots_.push_back(std::move(root));
}

// Hands ownership of a root to the caller and clears its scene link. A pointer that is not a root
// of this scene gives null and changes nothing.
std::unique_ptr<GameObject> Scene::TakeRoot(GameObject* root) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [root](auto& p) { return p.get() == root; });
    if (it == roots_.end()) return nullptr;
    auto owned = std::move(*it);
    roots_.erase(it);
    owned->scene_ = nullptr;
    return owned;
}

Scene* SceneManager::ActiveScene() {
    return state().active.get();
}

Scene* SceneManager::PersistentScene() {
    auto& s = state();
    if (!s.persistent) s.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return s.persistent.get();
}

void SceneManager::LoadScene(const std::string& name) {
    LoadSceneAsync(name);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    state().pending.push_back({name, op});
    return op;
}

bool SceneManager::SceneExists(const std::string& name) {
    return std::filesystem::exists(Content::ScenePath(name));
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    auto path = Content::ScenePath(name);
    auto text = readFile(path);
    if (!text) {
        Log::Error("[SceneManager] no scene named '" + name + "' (" + path.string() + ")");
        return false;
    }
    return LoadFromText(*text, name, path.string());
}

bool SceneManager::LoadSceneFromJson(const std::string& jsonText, const std::string& fallbackName) {
    return LoadFromText(jsonText, fallbackName, "scene '" + fallbackName + "'");
}

Scene* SceneManager::CreateEmptyScene(const std::string& name) {
    Install(std::make_unique<Scene>(name), {});
    return ActiveScene();
}

void SceneManager::RunPendingLoads() {
    auto& s = state();
    while (!s.pending.empty()) {
        // The batch is moved out because callbacks of a loading scene may queue further loads,
        // which would otherwise change the vector under the loop. The outer loop runs those in the
        // same call. With A and B queued, A is installed first and then replaced by B.
        auto batch = std::move(s.pending);
        s.pending.clear();
        for (auto& p : batch) {
            bool ok = LoadSceneNow(p.name);
            p.op->failed_ = !ok;
            p.op->done_ = true;
        }
    }
}

void SceneManager::UnloadAll() {
    auto& s = state();
    s.pending.clear();
    unload(s.active);
    unload(s.persistent);
}

void SceneManager::DestroyEverything() {
    auto& s = state();
    s.pending.clear();
    // Tests reset between cases: free without callbacks, so one test's objects never run code
    // in the next.
    s.active.reset();
    s.persistent.reset();
    Lifecycle::Reset();
}

} // namespace engine
