// The settings store file on sqlite: opening with its fallbacks (a corrupt file set aside, a
// store that cannot be written read as it stands), loading the values, and the one-transaction save.
#include "engine/settings/internal/SettingsFile.h"

#include "engine/core/Log.h"
#include "engine/settings/internal/PrivateCopy.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

namespace engine::settings {
namespace fs = std::filesystem;

struct SettingsFile::Impl {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    ~Impl() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(remove);
        sqlite3_close(db);
    }
};

namespace {

void warn(const std::string& text) {
    Log::Warning("[PlayerPrefs] " + text);
}

// Corrupt: the bytes are not a settings store, so the file is set aside and replaced.
// Failed: the file system or sqlite refused; the file is left alone and we work in memory.
enum class Outcome { Ok, Corrupt, Failed };
struct Attempt {
    Outcome outcome;
    std::string reason;
};

Attempt refusal(sqlite3* db, int rc, const std::string& step) {
    int primary = rc & 0xff;
    bool corrupt = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {corrupt ? Outcome::Corrupt : Outcome::Failed, step + ": " + message};
}

// Runs a statement without parameters and collects the first column of every row as text.
int queryRows(sqlite3* db, const char* sql, std::vector<std::string>& rows) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(st, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Our table is kv(k TEXT PRIMARY KEY, v); anything else under that name is not ours to read.
bool kvTableHasOurShape(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(kv)", -1, &st, nullptr) != SQLITE_OK) return false;
    std::vector<std::string> shape;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto text = [st](int col) {
            const unsigned char* t = sqlite3_column_text(st, col);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        shape.push_back(text(1) + " " + text(2) + " " + text(5));
    }
    sqlite3_finalize(st);
    return shape == std::vector<std::string>{"k TEXT 1", "v  0"};
}

Attempt load(sqlite3* db, Values& loaded) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT k, v FROM kv", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        rc = SQLITE_OK;
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_type(st, 1)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 n = sqlite3_column_int64(st, 1);
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                warn("ignoring key \"" + key + "\": its number does not fit an int");
                continue;
            }
            loaded[key] = static_cast<int>(n);
            break;
        }
        case SQLITE_FLOAT:
            loaded[key] = static_cast<float>(sqlite3_column_double(st, 1));
            break;
        // sqlite cannot hold a NaN and stores NULL instead; we only ever write NULL for one.
        case SQLITE_NULL:
            loaded[key] = std::numeric_limits<float>::quiet_NaN();
            break;
        case SQLITE_TEXT: {
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
            loaded[key] = std::string(t ? t : "", static_cast<size_t>(sqlite3_column_bytes(st, 1)));
            break;
        }
        default:
            warn("ignoring key \"" + key + "\": its value is not an int, float or string");
            break;
        }
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) return {Outcome::Ok, ""};
    loaded.clear();
    return refusal(db, rc, "reading the settings");
}

// Everything here only reads: a file that turns out not to be ours is left byte for byte.
Attempt readStore(sqlite3* db, Values& loaded) {
    std::vector<std::string> rows;
    int rc = queryRows(db, "PRAGMA quick_check", rows);
    if (rc != SQLITE_OK) return refusal(db, rc, "checking");
    if (rows != std::vector<std::string>{"ok"})
        return {Outcome::Corrupt, "integrity check: " + (rows.empty() ? std::string("no answer") : rows[0])};

    rows.clear();
    if ((rc = queryRows(db, "SELECT type || ' ' || name FROM sqlite_schema", rows)) != SQLITE_OK)
        return refusal(db, rc, "reading the schema");
    bool hasKv = false;
    for (const auto& r : rows)
        hasKv = hasKv || r == "table kv";
    if (hasKv && !kvTableHasOurShape(db)) return {Outcome::Corrupt, "the kv table has another shape"};
    if (!hasKv && !rows.empty()) return {Outcome::Corrupt, "not a settings store (no kv table)"};
    return hasKv ? load(db, loaded) : Attempt{Outcome::Ok, ""};
}

Attempt connect(const std::string& name, int flags, SettingsFile::Impl& impl) {
    int rc = sqlite3_open_v2(name.c_str(), &impl.db, flags, nullptr);
    if (rc != SQLITE_OK) return refusal(impl.db, rc, "opening");
    sqlite3_extended_result_codes(impl.db, 1);
    // Rides out another instance's save (a few milliseconds) without stalling our frame loop for long.
    sqlite3_busy_timeout(impl.db, 250);
    // Closing a WAL database checkpoints and deletes the WAL; a file we end up setting aside must
    // keep its WAL as found. Checkpoints on close come back once the file has proved to be ours.
    sqlite3_db_config(impl.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return {Outcome::Ok, ""};
}

Attempt tryOpen(const fs::path& file, SettingsFile::Impl& impl, Values& loaded) {
    Attempt step = connect(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, impl);
    if (step.outcome != Outcome::Ok) return step;
    // sqlite quietly opens a file it may not write for reading only; saves would then fail one by one.
    if (sqlite3_db_readonly(impl.db, "main") == 1) return {Outcome::Failed, "the file is read-only"};
    if ((step = readStore(impl.db, loaded)).outcome != Outcome::Ok) return step;

    // WAL plus a full sync per commit: a save is on disk when Save returns, and a kill mid-save
    // leaves the previous save intact.
    std::vector<std::string> rows;
    int rc = queryRows(impl.db, "PRAGMA journal_mode=WAL", rows);
    if (rc != SQLITE_OK) return refusal(impl.db, rc, "switching to WAL");
    if (rows != std::vector<std::string>{"wal"}) return {Outcome::Failed, "the file refuses WAL journaling"};
    const char* setup = "PRAGMA synchronous=FULL;"
                        "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, v) WITHOUT ROWID;";
    if ((rc = sqlite3_exec(impl.db, setup, nullptr, nullptr, nullptr)) != SQLITE_OK)
        return refusal(impl.db, rc, "creating the table");
    if ((rc = sqlite3_prepare_v2(impl.db, "INSERT OR REPLACE INTO kv(k, v) VALUES(?1, ?2)", -1, &impl.upsert,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(impl.db, "DELETE FROM kv WHERE k = ?1", -1, &impl.remove, nullptr)) !=
            SQLITE_OK)
        return refusal(impl.db, rc, "preparing statements");
    sqlite3_db_config(impl.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {Outcome::Ok, ""};
}

// The file as a sqlite URI with query parameters; the path is percent-encoded but for its
// unreserved characters, so no '?', '#' or '%' in a folder name can change the meaning.
std::string fileUri(const fs::path& file, const char* query) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : fs::absolute(file).lexically_normal().string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?" + query;
}

// Reads a store opened through `uri` (read-only); nullptr when it cannot be read.
std::unique_ptr<SettingsFile::Impl> readThrough(const std::string& uri, Values& loaded) {
    auto impl = std::make_unique<SettingsFile::Impl>();
    Values read;
    Attempt attempt = connect(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, *impl);
    if (attempt.outcome == Outcome::Ok) attempt = readStore(impl->db, read);
    if (attempt.outcome != Outcome::Ok) return nullptr;
    loaded = std::move(read);
    return impl;
}

// A store we may not write (a read-only file or folder, a full disk) is still the learner's: read
// it as it stands, writing nothing. Saves that a run left in the WAL need a plain read-only open,
// which reads the WAL through its shared-memory file; where that file is missing and cannot be
// made (a copy or a restore into a read-only folder), they are read from a private copy. Without a
// WAL the file is read as immutable, which creates no file beside it. When the WAL's saves cannot
// be read at all, `unread` says why, and the older state in the file itself is what loads.
std::unique_ptr<SettingsFile::Impl> openReadOnly(const fs::path& file, Values& loaded, std::string& unread) {
    std::error_code ec;
    const bool walHoldsSaves = fs::file_size(file.string() + "-wal", ec) > 0 && !ec;
    const std::string plain = fileUri(file, "mode=ro");
    const std::string immutable = fileUri(file, "mode=ro&immutable=1");
    if (!walHoldsSaves) {
        auto impl = readThrough(immutable, loaded);
        return impl ? std::move(impl) : readThrough(plain, loaded);
    }
    if (auto impl = readThrough(plain, loaded)) return impl;
    if (auto copy = PrivateCopy::Make(file, unread)) {
        if (readThrough(fileUri(copy->File(), "mode=ro"), loaded)) {
            unread.clear();
            // The copy goes with this scope; saves fail before they would look for a connection.
            return std::make_unique<SettingsFile::Impl>();
        }
        unread = "the copy of the store cannot be read";
    }
    return readThrough(immutable, loaded);
}

// Moves an unreadable store (and its journal files, which belong to it) to "<file>.corrupt-<time>".
bool setAside(const fs::path& file, fs::path& aside, std::string& error) {
    std::string base = file.string() + ".corrupt-" + std::to_string(std::time(nullptr));
    std::error_code ec;
    aside = base;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(file, aside, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    // A stale WAL left at the old name would be replayed into the fresh store.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        fs::path side = file.string() + suffix;
        if (!fs::exists(fs::symlink_status(side, ec))) continue;
        fs::rename(side, aside.string() + suffix, ec);
        if (ec) {
            error = side.string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

void bindValue(sqlite3_stmt* st, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(st, 2, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        if (std::isnan(*f))
            sqlite3_bind_null(st, 2);
        else
            sqlite3_bind_double(st, 2, static_cast<double>(*f));
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text64(st, 2, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
}

} // namespace

bool CreatePrivateFolders(const fs::path& dir, std::string& error) {
    fs::path current;
    for (const auto& part : dir) {
        current /= part;
        struct stat st {};
        if (::stat(current.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) continue;
            error = current.string() + " is not a folder";
            return false;
        }
        if (::mkdir(current.c_str(), 0700) != 0 && errno != EEXIST) {
            error = current.string() + ": " + std::system_category().message(errno);
            return false;
        }
    }
    return true;
}

SettingsFile::SettingsFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SettingsFile::~SettingsFile() = default;

std::unique_ptr<SettingsFile> SettingsFile::Open(const fs::path& file, Values& loaded) {
    loaded.clear();
    std::string error;
    if (!CreatePrivateFolders(file.parent_path(), error)) {
        warn("cannot create the folder of " + file.string() + " (" + error +
             "); settings are kept in memory only");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    Attempt attempt = tryOpen(file, *impl, loaded);
    if (attempt.outcome == Outcome::Corrupt) {
        impl.reset(); // sqlite lets go of the file before we move it
        loaded.clear();
        fs::path aside;
        if (!setAside(file, aside, error)) {
            warn("settings file " + file.string() + " is unreadable (" + attempt.reason +
                 ") and cannot be moved aside (" + error + "); settings are kept in memory only");
            return nullptr;
        }
        warn("settings file " + file.string() + " is unreadable (" + attempt.reason + "); kept it as " +
             aside.string() + " and started with empty settings");
        impl = std::make_unique<Impl>();
        attempt = tryOpen(file, *impl, loaded);
    }
    if (attempt.outcome == Outcome::Failed && fs::is_regular_file(file)) {
        impl.reset();
        std::string unread;
        if (auto reader = openReadOnly(file, loaded, unread)) {
            if (unread.empty())
                warn("cannot write settings file " + file.string() + " (" + attempt.reason +
                     "); its settings are read, and saves will fail");
            else
                warn("cannot write settings file " + file.string() + " (" + attempt.reason +
                     ") and cannot read its newest saves, which are in " + file.filename().string() +
                     "-wal (" + unread +
                     "): the settings shown may be older than the last save, and saves will fail");
            auto opened = std::unique_ptr<SettingsFile>(new SettingsFile(std::move(reader)));
            opened->readOnlyReason_ = attempt.reason;
            return opened;
        }
    }
    if (attempt.outcome != Outcome::Ok) {
        warn("cannot open settings file " + file.string() + " (" + attempt.reason +
             "); settings are kept in memory only");
        return nullptr;
    }
    return std::unique_ptr<SettingsFile>(new SettingsFile(std::move(impl)));
}

bool SettingsFile::Write(bool clearAll, const std::set<std::string>& changed, const Values& values) {
    if (ReadOnly()) {
        warn("Save failed: the settings file cannot be written (" + readOnlyReason_ + "); " +
             std::to_string(changed.size()) + " changed keys are kept in memory only");
        return false;
    }
    sqlite3* db = impl_->db;
    auto fail = [&](const char* step) {
        std::string reason = sqlite3_errmsg(db);
        sqlite3_reset(impl_->upsert);
        sqlite3_reset(impl_->remove);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        warn(std::string("Save failed while ") + step + " (" + reason + "); the changes stay unsaved");
        return false;
    };
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("starting");
    if (clearAll && sqlite3_exec(db, "DELETE FROM kv", nullptr, nullptr, nullptr) != SQLITE_OK)
        return fail("clearing");
    for (const std::string& key : changed) {
        auto it = values.find(key);
        sqlite3_stmt* st = it == values.end() ? impl_->remove : impl_->upsert;
        sqlite3_bind_text64(st, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (it != values.end()) bindValue(st, it->second);
        int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) return fail("writing");
    }
    if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return fail("committing");
    return true;
}

} // namespace engine::settings
