// The registry stand-in: the hives HKLM and HKCU (and HKCR, the classes below HKLM\SOFTWARE\Classes)
// with keys of typed values (string, integer, binary), each hive kept in a text file under
// RegistryFolder(). Every change is saved at once; other objects and processes see it at their next call.
#pragma once

#include "platform/registry/RegistryError.h"

#include <cstdint>
#include <string>
#include <vector>

struct TRegValue;

enum class THive { HKLM, HKCU, HKCR };

// Key arguments are backslash paths, compared without regard to ASCII case. As with the Windows
// class, a key that does not start with '\' is taken below the open key (or below the root when no
// key is open); "\SOFTWARE\Ryx" always starts at the root. Trailing backslashes are ignored.
// A damaged hive file makes every call throw ERegistryError naming the file and line; the Try forms
// answer false only for a missing value or one of another type.
class TRegistry {
public:
    explicit TRegistry(THive root = THive::HKCU);

    // False when the key does not exist and canCreate is false, or the path is not a valid key path.
    bool OpenKey(const std::string &key, bool canCreate);
    bool OpenKeyReadOnly(const std::string &key);
    void CloseKey();
    bool KeyExists(const std::string &key) const;
    bool ValueExists(const std::string &name) const;
    bool HasSubKeys() const;

    std::string ReadString(const std::string &name) const; // ERegistryError when absent or not a string
    int ReadInteger(const std::string &name) const;        // ERegistryError when absent or not an integer
    bool ReadBool(const std::string &name) const;          // an integer, true when not 0
    std::vector<uint8_t> ReadBinary(const std::string &name) const;
    bool TryReadString(const std::string &name, std::string &value) const;
    bool TryReadInteger(const std::string &name, int &value) const;
    bool TryReadBinary(const std::string &name, std::vector<uint8_t> &value) const;

    // ERegistryError when no key is open, it was opened read-only or it was deleted meanwhile.
    void WriteString(const std::string &name, const std::string &value);
    void WriteInteger(const std::string &name, int value);
    void WriteBool(const std::string &name, bool value);
    void WriteBinary(const std::string &name, const std::vector<uint8_t> &value);
    bool DeleteValue(const std::string &name);
    bool DeleteKey(const std::string &key); // with all subkeys

    std::vector<std::string> GetKeyNames() const;   // subkeys of the open key, sorted
    std::vector<std::string> GetValueNames() const; // in the order they were first written

    THive RootKey() const { return FRoot; }
    // The open key below the root, "" when none is open.
    const std::string &CurrentPath() const { return FCurrentPath; }
    // The file that holds this object's hive.
    const std::string &FileName() const { return FFileName; }

private:
    std::string Resolve(const std::string &key) const;
    std::string FullPath(const std::string &path) const;
    std::string Describe(const std::string &name) const;
    bool Lookup(const std::string &name, TRegValue &value) const;
    TRegValue Find(const std::string &name, int type, const char *typeName) const;
    void SetValue(TRegValue value);

    THive FRoot;
    std::string FFileName;
    std::string FCurrentPath;
    bool FOpen = false;
    bool FReadOnly = false;
};

// The folder of the hive files and the file of one hive.
std::string RegistryFolder();
std::string HiveFileName(THive hive);
