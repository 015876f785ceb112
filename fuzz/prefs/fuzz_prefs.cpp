// Fuzzes the preference store with hostile saved data, through its public API only.
//
// The first byte picks what the rest becomes:
//   0  prefs.db and prefs.db-wal bytes as they are (a length prefix splits them)
//   1  a healthy store caught mid-run (file and live log), damaged by the edits the rest lists
//   2  rows of a store with the game's schema: keys, type tags and values of any SQL kind,
//      sometimes with a foreign trigger or view
// Then the store is opened, read, written and reopened, and these must hold whatever the input:
//   - Open succeeds and can write (an unusable store is set aside and a fresh one started);
//   - a value set reads back at once, after a reopen, and the file passes its integrity check;
//   - a row planted with a text key is seen by HasKey unless the whole store was set aside.

#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"

namespace fs = std::filesystem;
using pf::PlayerPrefs;

namespace {

[[noreturn]] void Broken(const std::string& what) {
    std::fprintf(stderr, "fuzz_prefs: %s\n", what.c_str());
    std::abort();
}

class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    uint64_t Bits(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | Byte();
        return v;
    }
    std::string Bytes(size_t n) {
        n = std::min(n, size_ - std::min(at_, size_));
        std::string s(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return s;
    }
    std::string Rest() { return Bytes(size_); }

  private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A scratch folder in memory, emptied before every input.
const fs::path& Dir() {
    static const fs::path dir = [] {
        fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string tmpl = (base / "pawnfall-fuzz-prefs-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) Broken("cannot make a scratch folder");
        return fs::path(tmpl);
    }();
    return dir;
}

void EmptyDir() {
    for (const auto& e : fs::directory_iterator(Dir())) fs::remove_all(e.path());
}

// A store the game wrote and did not close: 16 keys of each kind, some rewritten, in a file
// and its live log (kept small: every input checks the whole log).
struct Template {
    std::string db, wal;
};

const Template& HealthyTemplate() {
    static const Template t = [] {
        EmptyDir();
        if (!PlayerPrefs::Open(Dir())) Broken("cannot open the template store");
        for (int i = 0; i < 16; ++i) {
            PlayerPrefs::SetInt("i" + std::to_string(i), i * 7919);
            PlayerPrefs::SetFloat("f" + std::to_string(i), float(i) * 0.25f);
            PlayerPrefs::SetString("s" + std::to_string(i), std::string(size_t(i) * 300, char('a' + i)));
        }
        for (int i = 0; i < 16; i += 3) PlayerPrefs::SetInt("i" + std::to_string(i), -i);
        Template made{ReadFile(Dir() / "prefs.db"), ReadFile(Dir() / "prefs.db-wal")};
        PlayerPrefs::Close();
        EmptyDir();
        return made;
    }();
    return t;
}

void PlantFiles(Input& in) {
    size_t dbSize = size_t(in.Bits(2));
    std::string db = in.Bytes(dbSize), wal = in.Rest();
    WriteFile(Dir() / "prefs.db", db);
    if (!wal.empty()) WriteFile(Dir() / "prefs.db-wal", wal);
}

void PlantDamagedTemplate(Input& in) {
    Template t = HealthyTemplate();
    for (int edits = 0; edits < 64 && !in.empty(); ++edits) {
        uint8_t op = in.Byte();
        std::string& target = op & 1 ? t.wal : t.db;
        size_t at = size_t(in.Bits(3));
        uint8_t v = in.Byte();
        switch ((op >> 1) % 4) {
            case 0:
                if (!target.empty()) target[at % target.size()] ^= char(v ? v : 1);
                break;
            case 1:
                if (!target.empty()) target[at % target.size()] = char(v);
                break;
            case 2:
                target.resize(target.empty() ? 0 : at % target.size());
                break;
            default:
                target.append(size_t(v), char(at));
                break;
        }
    }
    WriteFile(Dir() / "prefs.db", t.db);
    if (!t.wal.empty()) WriteFile(Dir() / "prefs.db-wal", t.wal);
}

using Planted = std::vector<std::string>;

// Rows with any key, tag and value SQLite can hold; returns the text keys.
Planted PlantRows(Input& in) {
    Planted keys;
    sqlite3* db = nullptr;
    sqlite3_open((Dir() / "prefs.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)",
                 nullptr, nullptr, nullptr);
    uint8_t extras = in.Byte();
    if (extras & 1)
        sqlite3_exec(db,
                     "CREATE TABLE prefs_aside (key TEXT NOT NULL, type, value, problem TEXT NOT NULL, "
                     "saved_at INTEGER NOT NULL)",
                     nullptr, nullptr, nullptr);
    const char* foreign[] = {
        "CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END",
        "CREATE VIEW v AS SELECT * FROM prefs",
        "CREATE INDEX ix ON prefs (value)",
        "CREATE TABLE other (x)",
    };
    if (extras & 2) sqlite3_exec(db, foreign[(extras >> 2) % 4], nullptr, nullptr, nullptr);
    if (extras & 64) sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);

    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1, &st, nullptr);
    for (int row = 0; row < 64 && !in.empty(); ++row) {
        uint8_t kinds = in.Byte();
        std::string key = in.Bytes(in.Byte() % 24);
        if (kinds & 1) {
            sqlite3_bind_blob(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
        }
        switch ((kinds >> 1) % 4) {
            case 0:
                sqlite3_bind_int(st, 2, 1 + (kinds >> 3) % 3);
                break;
            case 1:
                sqlite3_bind_int64(st, 2, int64_t(in.Bits(8)));
                break;
            case 2:
                sqlite3_bind_text(st, 2, "1", 1, SQLITE_STATIC);
                break;
            default:
                sqlite3_bind_double(st, 2, 1.0);
                break;
        }
        switch ((kinds >> 5) % 5) {
            case 0:
                sqlite3_bind_int64(st, 3, int64_t(in.Bits(8)));
                break;
            case 1: {
                uint64_t bits = in.Bits(8);
                double d;
                std::memcpy(&d, &bits, sizeof d);
                sqlite3_bind_double(st, 3, d);
                break;
            }
            case 2: {
                std::string text = in.Bytes(in.Byte());
                sqlite3_bind_text(st, 3, text.data(), int(text.size()), SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                std::string blob = in.Bytes(in.Byte());
                sqlite3_bind_blob(st, 3, blob.data(), int(blob.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(st, 3);
                break;
        }
        if (sqlite3_step(st) == SQLITE_DONE && !(kinds & 1)) keys.push_back(key);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return keys;
}

using Value = std::variant<int, float, std::string>;

bool Same(const Value& want, const std::string& key) {
    if (auto* i = std::get_if<int>(&want)) return PlayerPrefs::GetInt(key, ~*i) == *i;
    if (auto* f = std::get_if<float>(&want)) {
        float got = PlayerPrefs::GetFloat(key, std::nanf(""));
        return std::memcmp(&got, f, sizeof got) == 0;  // -0 and infinities exactly too
    }
    return PlayerPrefs::GetString(key, "\x01unset") == std::get<std::string>(want);
}

void ExpectIntact() {
    sqlite3* db = nullptr;
    sqlite3_open_v2((Dir() / "prefs.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
    bool ok = sqlite3_step(st) == SQLITE_ROW &&
              std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    if (!ok) Broken("the store fails its integrity check after a reopen");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    HealthyTemplate();
    EmptyDir();
    Input in(data, size);
    const uint8_t mode = in.Byte();
    Planted planted;
    switch (mode % 3) {
        case 0:
            PlantFiles(in);
            break;
        case 1:
            PlantDamagedTemplate(in);
            break;
        default:
            planted = PlantRows(in);
            break;
    }
    // What the edits in mode 1 and the writes below draw on, from the input's last bytes.
    Input ops(data + size / 2, size - size / 2);

    if (!PlayerPrefs::Open(Dir())) Broken("Open failed on a writable folder");
    if (!PlayerPrefs::IsWritable()) Broken("the store in a writable folder cannot be written");
    bool setAside = false;
    for (const auto& e : fs::directory_iterator(Dir()))
        setAside = setAside || e.path().filename().string().rfind("prefs.db.corrupt-", 0) == 0;
    if (!setAside)
        for (const std::string& key : planted)
            if (!PlayerPrefs::HasKey(key)) Broken("a planted row is not seen");

    // Reads of every kind, checked and unchecked, then writes over planted and new keys.
    std::map<std::string, Value> wrote;
    for (const std::string& key : planted) {
        PlayerPrefs::GetInt(key, 1);
        PlayerPrefs::GetFloat(key, 1.0f);
        PlayerPrefs::GetString(key, "d");
        int lo = int(ops.Bits(4)), hi = int(ops.Bits(4));
        PlayerPrefs::GetInt(key, 0, std::min(lo, hi), std::max(lo, hi));
        PlayerPrefs::GetFloat(key, 0.0f, -1.0f, 1.0f);
    }
    for (int i = 0; i < 16 && !ops.empty(); ++i) {
        uint8_t how = ops.Byte();
        std::string key =
            (how & 1) && !planted.empty() ? planted[ops.Byte() % planted.size()] : ops.Bytes(ops.Byte() % 12);
        switch ((how >> 1) % 3) {
            case 0: {
                int v = int(ops.Bits(4));
                PlayerPrefs::SetInt(key, v);
                wrote[key] = v;
                break;
            }
            case 1: {
                uint32_t bits = uint32_t(ops.Bits(4));
                float f;
                std::memcpy(&f, &bits, sizeof f);
                PlayerPrefs::SetFloat(key, f);
                if (!std::isnan(f)) wrote[key] = f;
                break;
            }
            default: {
                std::string s = ops.Bytes(ops.Byte());
                PlayerPrefs::SetString(key, s);
                wrote[key] = s;
                break;
            }
        }
        if (wrote.count(key) && !Same(wrote[key], key)) Broken("a set does not read back");
    }
    PlayerPrefs::Close();
    ExpectIntact();
    if (!PlayerPrefs::Open(Dir())) Broken("the store does not reopen");
    for (const auto& [key, value] : wrote)
        if (!Same(value, key)) Broken("a set is lost across a reopen");
    PlayerPrefs::Close();
    return 0;
}
