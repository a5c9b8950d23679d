#pragma once
// The game's key-value settings store: nickname, per-nickname progress, usage time, sound switch.
//
// Values live in memory; Set* and Delete* change only memory, and Save() writes every change since
// the last save to the store file in one transaction. A process killed at any moment leaves the file
// holding exactly the last completed save.
//
// Typing: every key holds one value of one type (int, float or string); a Set* of another type
// replaces it and its type. A Get* of a key that holds another type returns the caller's default,
// the same as a Get* of a missing key (an int is not read as a float, nor a number as a string).
// HasKey() is true for a key of any type. Floats come back bit for bit (NaN as a NaN).
//
// The file opens lazily on first use, at DefaultPath() (missing folders are created private, 0700).
// A file that is not a readable settings store (garbage, truncated, another program's database) is
// renamed aside as "<file>.corrupt-<unix time>" with its bytes untouched, a warning is logged and
// the store starts empty at the original path. A store that can be read but not written (a
// read-only file or folder, a full disk) is read as it stands, with a warning: the learner's
// progress shows, the file is left untouched, and every Save() with changes logs a warning. When
// no file can be opened at all, the store works in memory only and every Save() with changes
// logs a warning instead of claiming success.
//
// Main thread only, like the rest of the game.
#include <filesystem>
#include <string>

namespace engine {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes every change since the last save, in one transaction. On failure the changes stay
    // pending (a later Save() retries them) and a warning is logged.
    static void Save();
    // Opens a store file now, closing the current one first (without saving it).
    static void Open(const std::filesystem::path& file);
    // Closes without an implicit save; unsaved changes are dropped. The next use reopens DefaultPath().
    static void Close();
    // $TESSARYN_DATA_DIR/settings.db if set, else $XDG_DATA_HOME/tessaryn/settings.db (when absolute),
    // else ~/.local/share/tessaryn/settings.db.
    static std::filesystem::path DefaultPath();
};

} // namespace engine
