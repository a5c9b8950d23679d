#pragma once
// The per-user temporary-cache directory: $XDG_CACHE_HOME/tessaryn, else ~/.cache/tessaryn,
// else a per-user folder under the system's temporary directory; created with mode 0700.
// Files are created exclusively (never over an existing file or through a link), mode 0600,
// under plain names only: a name is never a path.
#include "engine/tasks/Task.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::TempCache {

// Creates the directory when missing; throws TaskFailure when that is impossible.
std::filesystem::path Directory();

// Letters, digits, '.', '_' and '-', not starting with '.', at most 128 characters.
bool IsPlainFileName(std::string_view name);

// Writes a new file `name` in the cache directory. Fails (argument error) on a name that is not
// plain, (plain error) when the file exists or cannot be written; a partly written file is removed.
// The write is small and done before the task is returned, so the task has ended when it returns.
Task<std::filesystem::path> WriteNewFileAsync(std::string name, std::vector<std::uint8_t> bytes);

// Removes a file; a missing file or any other failure is ignored.
void Delete(const std::filesystem::path& path) noexcept;

} // namespace engine::TempCache
