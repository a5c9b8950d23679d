#pragma once
// Scenes: the active scene, loaded by name from content/scenes/<name>.json, and the persistent
// scene that holds objects marked to survive scene loads.
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    const std::string& name() const { return name_; }
    std::vector<GameObject*> RootObjects() const;
    GameObject* FindRoot(const std::string& name) const;

private:
    friend class GameObject;
    friend class SceneManager;
    friend class Lifecycle;
    void AddRoot(std::unique_ptr<GameObject> root);
    std::unique_ptr<GameObject> TakeRoot(GameObject* root);

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// Progress of an asynchronous load; done after at least one frame.
class AsyncOperation {
public:
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }

private:
    friend class SceneManager;
    bool done_ = false;
    bool failed_ = false;
};

class SceneManager {
public:
    static Scene* ActiveScene();
    static Scene* PersistentScene();

    // Replaces the active scene at the end of this frame (objects marked to survive stay).
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);

    // Replaces the active scene at once (start-up and tests). False when the scene cannot be read;
    // the current scene then stays.
    static bool LoadSceneNow(const std::string& name);
    static bool LoadSceneFromJson(const std::string& jsonText, const std::string& fallbackName = "Scene");
    static Scene* CreateEmptyScene(const std::string& name);

    static bool SceneExists(const std::string& name);

    // Destroys every object of both scenes with the usual callbacks (OnDisable, OnDestroy), so
    // components can cancel their work; tests end with it.
    static void UnloadAll();

    // The frame's last step (see Application.cpp): the scene load asked for in this frame.
    static void RunPendingLoads();

private:
    friend class Application;
    static bool LoadFromText(const std::string& text, const std::string& name, const std::string& where);
    static bool Install(std::unique_ptr<Scene> scene, std::vector<std::unique_ptr<GameObject>> roots);
    static void DestroyEverything();
};

} // namespace engine
