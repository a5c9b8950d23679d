#pragma once
// The store file behind PlayerPrefs: opening (with the corrupt-file fallback), loading and the
// one-transaction write. Internal to engine/settings; sqlite stays inside SettingsFile.cpp.
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

namespace engine::settings {

using Value = std::variant<int, float, std::string>;
using Values = std::map<std::string, Value>;

class SettingsFile {
public:
    // Opens `file`, creating missing folders (0700) and an empty store if needed, and fills `loaded`
    // with what it holds. An unreadable file is set aside and a fresh one made in its place. A store
    // that can be read but not written (read-only file or folder, full disk) opens read-only, with a
    // warning: its values load and every Write fails. Returns nullptr (after logging a warning)
    // when no file can be used; `loaded` then holds whatever could still be read, and the caller
    // works in memory only.
    static std::unique_ptr<SettingsFile> Open(const std::filesystem::path& file, Values& loaded);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // One transaction: clears the table first when `clearAll`, then writes each key of `changed`
    // from `values`, deleting the keys that `values` no longer holds. Logs and returns false on
    // failure, leaving the file as it was.
    bool Write(bool clearAll, const std::set<std::string>& changed, const Values& values);
    // Opened read-only: every Write logs why and fails.
    bool ReadOnly() const { return !readOnlyReason_.empty(); }

    struct Impl;

private:
    explicit SettingsFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
    std::string readOnlyReason_; // empty when writable
};

// Creates the missing folders of `dir`, each with mode 0700. Returns false with `error` set on failure.
bool CreatePrivateFolders(const std::filesystem::path& dir, std::string& error);

} // namespace engine::settings
