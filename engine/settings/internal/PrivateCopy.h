#pragma once
// A copy of a store file and its WAL in a fresh private folder of the user's cache directory,
// removed with the object. Internal to engine/settings: sqlite reads a WAL only through a
// shared-memory file beside it, which a read-only folder cannot take, so a read-only store's
// newest saves are read from such a copy. The originals are only read.
#include <filesystem>
#include <memory>
#include <string>

namespace engine::settings {

class PrivateCopy {
public:
    // Copies `file` and `file`-wal; nullptr with `error` set when that cannot be done.
    static std::unique_ptr<PrivateCopy> Make(const std::filesystem::path& file, std::string& error);
    ~PrivateCopy();
    PrivateCopy(const PrivateCopy&) = delete;
    PrivateCopy& operator=(const PrivateCopy&) = delete;

    const std::filesystem::path& File() const { return file_; }

private:
    PrivateCopy(std::filesystem::path folder, std::filesystem::path file);
    std::filesystem::path folder_, file_;
};

} // namespace engine::settings
