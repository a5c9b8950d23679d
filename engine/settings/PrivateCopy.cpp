/*
 * Builds a temporary copy of a store and its WAL whose folder lives as long as the object that
 * owns it.
 */
#include "engine/settings/internal/PrivateCopy.h"

#include "engine/util/TempCache.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>

namespace engine::settings {
namespace fs = std::filesystem;

PrivateCopy::PrivateCopy(fs::path folder, fs::path file)
    : folder_(std::move(folder)), file_(std::move(file)) {}

PrivateCopy::~PrivateCopy() {
    // The error_code overload keeps the destructor from throwing; a folder that cannot be removed
    // is left behind silently.
    std::error_code ec;
    fs::remove_all(folder_, ec);
}

std::unique_ptr<PrivateCopy> PrivateCopy::Make(const fs::path& file, std::string& error) {
    std::string folder;
    try {
        folder = (TempCache::Directory() / "settings-read-XXXXXX").string();
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    // mkdtemp makes a new folder of mode 0700: no one else can see or change the copy.
    if (!mkdtemp(folder.data())) {
        error = "cannot create a folder in the cache directory: " + std::string(std::strerror(errno));
        return nullptr;
    }
    // The object owns the folder before any copying starts, so a failed copy removes it on return.
    auto copy = std::unique_ptr<PrivateCopy>(new PrivateCopy(folder, fs::path(folder) / file.filename()));
    // The empty suffix is the store itself. Both names keep the same stem, as sqlite looks for
    // settings.db-wal beside settings.db.
    for (const char* suffix : {"", "-wal"}) {
        std::error_code ec;
        fs::copy_file(file.string() + suffix, copy->file_.string() + suffix, ec);
        if (ec) {
            error = "cannot copy " + file.filename().string() + suffix + ": " + ec.message();
            return nullptr;
        }
    }
    return copy;
}

} // namespace engine::settings
