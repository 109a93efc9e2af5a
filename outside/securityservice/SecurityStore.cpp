// SQLite storage and password hashing of the stand-in user-security service.
#include "outside/securityservice/SecurityStore.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

namespace {

constexpr int kIterations = 60000;
constexpr int kSaltSize = 16;
constexpr int kHashSize = 32;

std::string Hash(const std::string &password, const std::string &salt) {
    std::string hash(kHashSize, '\0');
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
                          reinterpret_cast<const unsigned char *>(salt.data()), static_cast<int>(salt.size()),
                          kIterations, EVP_sha256(), kHashSize, reinterpret_cast<unsigned char *>(hash.data())) != 1)
        throw ESecurityStoreError("password hashing failed");
    return hash;
}

std::string Bitmap(const std::vector<int> &rights) {
    std::string bitmap(32, '\0');
    for (int right : rights)
        if (right > 0 && right < 256)
            bitmap[right / 8] = static_cast<char>(bitmap[right / 8] | (1 << (right % 8)));
    return bitmap;
}

// One prepared statement, finalised on every path.
class TStatement {
public:
    TStatement(sqlite3 *db, const char *sql) : FDb(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &FStmt, nullptr) != SQLITE_OK)
            throw ESecurityStoreError(std::string("SQLite: ") + sqlite3_errmsg(db));
    }
    ~TStatement() { sqlite3_finalize(FStmt); }
    TStatement(const TStatement &) = delete;
    TStatement &operator=(const TStatement &) = delete;

    TStatement &Bind(int i, const std::string &bytes) {
        sqlite3_bind_blob(FStmt, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        return *this;
    }
    TStatement &Bind(int i, int64_t value) {
        sqlite3_bind_int64(FStmt, i, value);
        return *this;
    }
    TStatement &Bind(int i, double value) {
        sqlite3_bind_double(FStmt, i, value);
        return *this;
    }
    bool Step() {
        int rc = sqlite3_step(FStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw ESecurityStoreError(std::string("SQLite: ") + sqlite3_errmsg(FDb));
        return false;
    }
    std::string Bytes(int column) const {
        auto *data = static_cast<const char *>(sqlite3_column_blob(FStmt, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(FStmt, column))) : std::string();
    }
    int64_t Int(int column) const { return sqlite3_column_int64(FStmt, column); }
    double Real(int column) const { return sqlite3_column_double(FStmt, column); }

private:
    sqlite3 *FDb;
    sqlite3_stmt *FStmt = nullptr;
};

} // namespace

TSecurityStore::~TSecurityStore() {
    if (FDb)
        sqlite3_close(FDb);
}

void TSecurityStore::Exec(const char *sql) {
    char *error = nullptr;
    if (sqlite3_exec(FDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw ESecurityStoreError("SQLite on \"" + FPath + "\": " + message);
    }
}

void TSecurityStore::Open(const std::string &path) {
    FPath = path;
    // SQLite would create the file 0644, and its journals take the file's mode.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw ESecurityStoreError("cannot create the security store \"" + path + "\": " + std::strerror(errno));
    if (sqlite3_open_v2(path.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        std::string message = FDb ? sqlite3_errmsg(FDb) : "out of memory";
        sqlite3_close(FDb);
        FDb = nullptr;
        throw ESecurityStoreError("cannot open the security store \"" + path + "\": " + message);
    }
    sqlite3_busy_timeout(FDb, 5000);
    CheckTables();
    Exec("CREATE TABLE IF NOT EXISTS users (name BLOB PRIMARY KEY, salt BLOB NOT NULL, hash BLOB NOT NULL,"
         " rights BLOB NOT NULL);"
         "CREATE TABLE IF NOT EXISTS comments (id INTEGER PRIMARY KEY, kind INTEGER NOT NULL, text BLOB NOT NULL);"
         "CREATE TABLE IF NOT EXISTS oplog (id INTEGER PRIMARY KEY, kind INTEGER, text1 BLOB, number INTEGER,"
         " host BLOB, text2 BLOB, time REAL, text3 BLOB, text4 BLOB, text5 BLOB, text6 BLOB, text7 BLOB,"
         " text8 BLOB, text9 BLOB);");
}

// The store's tables may be there already, with their columns; nothing else may.
void TSecurityStore::CheckTables() {
    static const std::map<std::string, std::string> Columns = {
        {"users", "name,salt,hash,rights"},
        {"comments", "id,kind,text"},
        {"oplog", "id,kind,text1,number,host,text2,time,text3,text4,text5,text6,text7,text8,text9"},
    };
    std::vector<std::string> foreign;
    try {
        TStatement tables(FDb, "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE "
                               "'sqlite\\_%' ESCAPE '\\' ORDER BY name");
        while (tables.Step()) {
            std::string name = tables.Bytes(0);
            auto known = Columns.find(name);
            std::string columns;
            if (known != Columns.end()) {
                TStatement info(FDb, ("SELECT group_concat(name, ',') FROM pragma_table_info('" + name + "')").c_str());
                if (info.Step())
                    columns = info.Bytes(0);
            }
            if (known == Columns.end() || columns != known->second)
                foreign.push_back(name);
        }
    } catch (const ESecurityStoreError &e) {
        throw ESecurityStoreError("\"" + FPath + "\" is not a security store: " + e.what());
    }
    if (foreign.empty())
        return;
    std::string list;
    for (const std::string &name : foreign)
        list += (list.empty() ? "" : ", ") + name;
    throw ESecurityStoreError("\"" + FPath + "\" holds tables of another kind (" + list +
                              "); the security store needs a database of its own");
}

void TSecurityStore::SetUser(const std::string &name, const std::string &password, const std::vector<int> &rights) {
    std::string salt(kSaltSize, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), kSaltSize) != 1)
        throw ESecurityStoreError("no random bytes for a salt");
    TStatement(FDb, "INSERT INTO users (name, salt, hash, rights) VALUES (?, ?, ?, ?) ON CONFLICT(name) DO UPDATE"
                    " SET salt = excluded.salt, hash = excluded.hash, rights = excluded.rights")
        .Bind(1, name)
        .Bind(2, salt)
        .Bind(3, Hash(password, salt))
        .Bind(4, Bitmap(rights))
        .Step();
}

void TSecurityStore::SetRights(const std::string &name, const std::vector<int> &rights) {
    TStatement(FDb, "UPDATE users SET rights = ? WHERE name = ?").Bind(1, Bitmap(rights)).Bind(2, name).Step();
    if (sqlite3_changes(FDb) == 0)
        throw ESecurityStoreError("no user \"" + name + "\"");
}

bool TSecurityStore::RemoveUser(const std::string &name) {
    TStatement(FDb, "DELETE FROM users WHERE name = ?").Bind(1, name).Step();
    return sqlite3_changes(FDb) > 0;
}

bool TSecurityStore::CheckLogin(const std::string &name, const std::string &password, uint8_t (&rights)[32]) {
    TStoredLogin login;
    bool known = FindLogin(name, login);
    return VerifyPassword(password, known ? &login : nullptr, rights);
}

bool TSecurityStore::FindLogin(const std::string &name, TStoredLogin &login) {
    TStatement query(FDb, "SELECT salt, hash, rights FROM users WHERE name = ?");
    query.Bind(1, name);
    if (!query.Step())
        return false;
    login = {query.Bytes(0), query.Bytes(1), query.Bytes(2)};
    return true;
}

bool TSecurityStore::VerifyPassword(const std::string &password, const TStoredLogin *login, uint8_t (&rights)[32]) {
    static const TStoredLogin Nobody{std::string(kSaltSize, '\x5a'), std::string(kHashSize, '\0'), {}};
    const TStoredLogin &against = login ? *login : Nobody;
    std::string hash = Hash(password, against.Salt);
    bool same = against.Hash.size() == hash.size() && CRYPTO_memcmp(against.Hash.data(), hash.data(), hash.size()) == 0;
    if (!login || !same)
        return false;
    std::memset(rights, 0, sizeof rights);
    std::memcpy(rights, login->Rights.data(), std::min(login->Rights.size(), sizeof rights));
    return true;
}

std::vector<std::string> TSecurityStore::UserNames() {
    std::vector<std::string> names;
    TStatement query(FDb, "SELECT name FROM users ORDER BY name");
    while (query.Step())
        names.push_back(query.Bytes(0));
    return names;
}

void TSecurityStore::AddComment(int kind, const std::string &text) {
    // The comment-list reply ends each comment with a TAB and carries no NUL.
    if (text.find_first_of(std::string("\t\0", 2)) != std::string::npos)
        throw ESecurityStoreError("a comment may hold no TAB or NUL byte");
    TStatement(FDb, "INSERT INTO comments (kind, text) VALUES (?, ?)").Bind(1, int64_t{kind}).Bind(2, text).Step();
}

std::vector<std::string> TSecurityStore::Comments(int kind) {
    std::vector<std::string> comments;
    TStatement query(FDb, "SELECT text FROM comments WHERE kind = ? ORDER BY id");
    query.Bind(1, int64_t{kind});
    while (query.Step())
        comments.push_back(query.Bytes(0));
    return comments;
}

void TSecurityStore::AppendLog(const TOperationLogRow &row) {
    TStatement insert(FDb, "INSERT INTO oplog (kind, text1, number, host, text2, time, text3, text4, text5, text6,"
                           " text7, text8, text9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, int64_t{row.Kind}).Bind(2, row.Text1).Bind(3, int64_t{row.Number}).Bind(4, row.Host);
    insert.Bind(5, row.Text2).Bind(6, row.Time);
    for (int i = 0; i < 7; ++i)
        insert.Bind(7 + i, row.Texts3To9[i]);
    insert.Step();
}

std::vector<TOperationLogRow> TSecurityStore::LogRows() {
    std::vector<TOperationLogRow> rows;
    TStatement query(FDb, "SELECT kind, text1, number, host, text2, time, text3, text4, text5, text6, text7, text8,"
                          " text9 FROM oplog ORDER BY id");
    while (query.Step()) {
        TOperationLogRow row;
        row.Kind = static_cast<int>(query.Int(0));
        row.Text1 = query.Bytes(1);
        row.Number = static_cast<int32_t>(query.Int(2));
        row.Host = query.Bytes(3);
        row.Text2 = query.Bytes(4);
        row.Time = query.Real(5);
        for (int i = 0; i < 7; ++i)
            row.Texts3To9[i] = query.Bytes(6 + i);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<int> ParseRightsList(const std::string &text) {
    std::vector<int> rights;
    size_t at = 0;
    auto bad = [&] { return std::invalid_argument("not a list of rights from 1 to 255: \"" + text + "\""); };
    auto number = [&]() {
        size_t start = at;
        int value = 0;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 4)
            value = value * 10 + (text[at++] - '0');
        if (at == start || value < 1 || value > 255)
            throw bad();
        return value;
    };
    if (text.empty())
        return rights;
    while (true) {
        int first = number(), last = first;
        if (at < text.size() && text[at] == '-') {
            ++at;
            last = number();
            if (last < first)
                throw bad();
        }
        for (int r = first; r <= last; ++r)
            rights.push_back(r);
        if (at == text.size())
            return rights;
        if (text[at++] != ',')
            throw bad();
    }
}
