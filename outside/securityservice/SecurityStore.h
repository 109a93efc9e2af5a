// The account store of the stand-in user-security service: users with salted password hashes
// (PBKDF2-HMAC-SHA256) and a 256-bit rights bitmap, comment lists by kind and the operation log,
// in one SQLite file. Texts are the ANSI bytes the wire carries; every statement is bound.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;

class ESecurityStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TOperationLogRow {
    int Kind = 0;
    std::string Text1;
    int32_t Number = 0;
    std::string Host;
    std::string Text2;
    double Time = 0;
    std::string Texts3To9[7];
};

struct TStoredLogin {
    std::string Salt, Hash, Rights;
};

class TSecurityStore {
public:
    TSecurityStore() = default;
    ~TSecurityStore();
    TSecurityStore(const TSecurityStore &) = delete;
    TSecurityStore &operator=(const TSecurityStore &) = delete;

    // Creates the file (readable by its owner only) and the tables when missing;
    // ESecurityStoreError naming the file when it cannot be opened, is not an SQLite database or
    // holds tables of another kind.
    void Open(const std::string &path);

    // Adds the user or replaces password and rights of an existing one.
    void SetUser(const std::string &name, const std::string &password, const std::vector<int> &rights);
    void SetRights(const std::string &name, const std::vector<int> &rights); // ESecurityStoreError when unknown
    bool RemoveUser(const std::string &name);
    // False for an unknown user or a wrong password; rights receives the bitmap otherwise.
    bool CheckLogin(const std::string &name, const std::string &password, uint8_t (&rights)[32]);
    // What a login is checked against; false for an unknown user. Cheap: the hashing is apart,
    // in VerifyPassword, so that it can run without holding the store.
    bool FindLogin(const std::string &name, TStoredLogin &login);
    // Spends the same hashing work whether or not the user exists (login null), so that the time
    // of a refusal does not tell which names exist.
    static bool VerifyPassword(const std::string &password, const TStoredLogin *login, uint8_t (&rights)[32]);
    std::vector<std::string> UserNames();

    void AddComment(int kind, const std::string &text);
    std::vector<std::string> Comments(int kind);

    void AppendLog(const TOperationLogRow &row);
    std::vector<TOperationLogRow> LogRows();

private:
    void Exec(const char *sql);
    void CheckTables();
    sqlite3 *FDb = nullptr;
    std::string FPath;
};

// "1,2,5-7" -> {1, 2, 5, 6, 7}; std::invalid_argument naming the text when it is not such a list
// of numbers from 1 to 255.
std::vector<int> ParseRightsList(const std::string &text);
