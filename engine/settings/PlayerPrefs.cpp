/*
 * Keeps the settings in one in-memory store and tracks what changed, so that a save writes only
 * the difference. Getters read the map alone; setters and deletes edit it and note the key, and
 * Save hands those notes and the map to SettingsFile::Write. The first access opens the default
 * file unless Open has already picked another. Close returns the store to its unopened state.
 */
#include "engine/settings/PlayerPrefs.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/settings/internal/SettingsFile.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {
namespace fs = std::filesystem;
using settings::SettingsFile;
using settings::Value;
using settings::Values;

namespace {

struct Store {
    // True even when no file could be opened, so a failed open is not tried again on every access.
    bool open = false;
    std::unique_ptr<SettingsFile> file; // empty when we work in memory only
    Values values;
    std::set<std::string> changed; // keys set or deleted since the last completed save
    bool clearAll = false;         // DeleteAll() since the last completed save
};

Store& theStore() {
    static Store store;
    return store;
}

void openAt(Store& s, const fs::path& path) {
    s.file = SettingsFile::Open(path, s.values);
    s.changed.clear();
    s.clearAll = false;
    s.open = true;
}

Store& ready() {
    Store& s = theStore();
    if (!s.open) openAt(s, PlayerPrefs::DefaultPath());
    return s;
}

template <class T> T GetAs(const std::string& key, const T& defaultValue) {
    const Values& values = ready().values;
    auto it = values.find(key);
    if (it == values.end()) return defaultValue;
    // get_if yields null when the key holds another type, which sends the caller to the default
    // without an exception.
    const T* value = std::get_if<T>(&it->second);
    return value ? *value : defaultValue;
}

void setValue(const std::string& key, Value value) {
    Store& s = ready();
    s.values.insert_or_assign(key, std::move(value));
    s.changed.insert(key);
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

fs::path homeFolder() {
    std::string home = env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

} // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return GetAs<int>(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) {
    setValue(key, value);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return GetAs<float>(key, defaultValue);
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    setValue(key, value);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return GetAs<std::string>(key, defaultValue);
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    setValue(key, value);
}

bool PlayerPrefs::HasKey(const std::string& key) {
    return ready().values.count(key) != 0;
}

// The key is noted even when it was absent from the map: Write deletes the row of a changed key
// that it does not find in the values.
void PlayerPrefs::DeleteKey(const std::string& key) {
    Store& s = ready();
    s.values.erase(key);
    s.changed.insert(key);
}

void PlayerPrefs::DeleteAll() {
    Store& s = ready();
    s.values.clear();
    // Earlier notes can go, since the save empties the table first. Setting a, calling DeleteAll,
    // then setting b leaves changed = {b} with clearAll true, so only b is written.
    s.changed.clear();
    s.clearAll = true;
}

void PlayerPrefs::Save() {
    Store& s = ready();
    if (s.changed.empty() && !s.clearAll) return;
    if (!s.file) {
        Log::Warning("[PlayerPrefs] Save failed: no settings file could be opened; " +
                     std::to_string(s.changed.size()) + " changed keys are kept in memory only");
        return;
    }
    // Both marks are dropped only after a completed write; after a failure they stay, and the next
    // Save repeats the whole set.
    if (s.file->Write(s.clearAll, s.changed, s.values)) {
        s.changed.clear();
        s.clearAll = false;
    }
}

void PlayerPrefs::Open(const fs::path& file) {
    Close();
    // Close has already released the old file, so reopening the same path never has two
    // connections at once.
    openAt(theStore(), file);
}

void PlayerPrefs::Close() {
    Store& s = theStore();
    s.file.reset();
    s.values.clear();
    s.changed.clear();
    s.clearAll = false;
    s.open = false;
}

fs::path PlayerPrefs::DefaultPath() {
    if (std::string dir = env("TESSARYN_DATA_DIR"); !dir.empty()) return fs::path(dir) / "settings.db";
    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    if (fs::path xdg = env("XDG_DATA_HOME"); xdg.is_absolute()) return xdg / "tessaryn" / "settings.db";
    // With no home folder known this path is relative and resolves against the working directory.
    return homeFolder() / ".local" / "share" / "tessaryn" / "settings.db";
}

namespace {
// Closed without saving, as a killed process leaves it; the next use opens the default file.
[[maybe_unused]] const bool RESET = TestReset::Register("settings.store", &PlayerPrefs::Close);
} // namespace

} // namespace engine
