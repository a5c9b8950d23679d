/*
 * Resolves a per-user cache directory, creates it on demand and writes small files into it with
 * POSIX calls. A write checks the name first, then the directory, then creates the file, so a bad
 * name touches nothing on disk. The directory is worked out and checked again on each call, and no
 * state is kept in between. Delete also clears up after a failed write.
 */
#include "engine/util/TempCache.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::TempCache {

namespace fs = std::filesystem;

namespace {

fs::path baseDirectory() {
    // Only absolute values count: with XDG_CACHE_HOME=cache and HOME=/home/a the result is
    // /home/a/.cache/tessaryn.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/')
        return fs::path(xdg) / "tessaryn";
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return fs::path(home) / ".cache" / "tessaryn";
    return fs::temp_directory_path() / ("tessaryn-" + std::to_string(getuid()));
}

void makeDirectory(const fs::path& dir) {
    std::error_code ec;
    // The error is dropped because a missing parent makes the mkdir below fail with its own
    // reason.
    fs::create_directories(dir.parent_path(), ec);
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw TaskFailure("cannot create the cache directory: " + std::string(std::strerror(errno)));
    // It must be a real directory of ours, not a link someone else placed there.
    struct stat st {};
    // lstat looks at the link itself, so a symbolic link fails S_ISDIR even when it points to a
    // directory.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        throw TaskFailure("the cache directory is not a directory owned by this user");
}

} // namespace

fs::path Directory() {
    fs::path dir = baseDirectory();
    makeDirectory(dir);
    return dir;
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

Task<fs::path> WriteNewFileAsync(std::string name, std::vector<std::uint8_t> bytes) {
    if (!IsPlainFileName(name)) throw ArgumentError("name", "not a plain file name");
    const fs::path path = Directory() / name;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw TaskFailure("cannot create " + name + ": " + std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // Taken before close and Delete, which may change errno.
            const std::string why = std::strerror(errno);
            close(fd);
            Delete(path);
            throw TaskFailure("cannot write " + name + ": " + why);
        }
        // write may take fewer bytes than asked: if 1000 of 3000 go out, the next round starts at
        // offset 1000.
        done += static_cast<std::size_t>(n);
    }
    // Some file systems report a failed write only at close.
    if (close(fd) != 0) {
        const std::string why = std::strerror(errno);
        Delete(path);
        throw TaskFailure("cannot write " + name + ": " + why);
    }
    co_return path;
}

void Delete(const fs::path& path) noexcept {
    std::error_code ec;
    fs::remove(path, ec);
}

} // namespace engine::TempCache
