// TRegistry over the hive files: resolves key paths the way the Windows class does (relative to
// the open key), reads through the shared cache of THiveFile and saves each change at once.
#include "platform/registry/Registry.h"

#include "platform/registry/HiveFile.h"

namespace {

const char *const kClassesPath = "SOFTWARE\\Classes";

const char *HiveName(THive hive) {
    switch (hive) {
    case THive::HKLM:
        return "HKLM";
    case THive::HKCU:
        return "HKCU";
    case THive::HKCR:
        return "HKCR";
    }
    return "?";
}

std::string TrimBackslashes(const std::string &key) {
    size_t first = key.find_first_not_of('\\');
    if (first == std::string::npos)
        return "";
    return key.substr(first, key.find_last_not_of('\\') - first + 1);
}

THiveFile &HiveOf(THive hive, const std::string &fileName) {
    THive stored = hive == THive::HKCU ? THive::HKCU : THive::HKLM;
    return THiveFile::For(fileName, std::string("Korvane registry hive ") + HiveName(stored));
}

} // namespace

std::string HiveFileName(THive hive) {
    return RegistryFolder() + (hive == THive::HKCU ? "/HKCU.txt" : "/HKLM.txt");
}

TRegistry::TRegistry(THive root) : FRoot(root), FFileName(HiveFileName(root)) {}

std::string TRegistry::Resolve(const std::string &key) const {
    std::string path = TrimBackslashes(key);
    if (!key.empty() && key.front() == '\\')
        return path;
    if (FOpen && !FCurrentPath.empty())
        return path.empty() ? FCurrentPath : FCurrentPath + "\\" + path;
    return path;
}

std::string TRegistry::FullPath(const std::string &path) const {
    if (FRoot != THive::HKCR)
        return path;
    return path.empty() ? kClassesPath : std::string(kClassesPath) + "\\" + path;
}

std::string TRegistry::Describe(const std::string &name) const {
    std::string where = HiveName(FRoot);
    if (!FCurrentPath.empty())
        where += "\\" + FCurrentPath;
    return "value \"" + name + "\" in " + where;
}

bool TRegistry::OpenKey(const std::string &key, bool canCreate) {
    std::string path = Resolve(key);
    std::string full = FullPath(path);
    // The root of a hive can always be opened.
    if (!path.empty() && !IsValidKeyPath(full))
        return false;
    THiveFile &hive = HiveOf(FRoot, FFileName);
    if (!path.empty() && !hive.Read()->FindKey(full)) {
        if (!canCreate)
            return false;
        hive.Change([&](THiveData &data) {
            if (data.FindKey(full))
                return false;
            data.CreateKey(full);
            return true;
        });
    }
    FCurrentPath = path;
    FOpen = true;
    FReadOnly = false;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string &key) {
    if (!OpenKey(key, false))
        return false;
    FReadOnly = true;
    return true;
}

void TRegistry::CloseKey() {
    FOpen = false;
    FReadOnly = false;
    FCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string &key) const {
    std::string path = Resolve(key);
    std::string full = FullPath(path);
    if (path.empty())
        return true;
    return IsValidKeyPath(full) && HiveOf(FRoot, FFileName).Read()->FindKey(full) != nullptr;
}

bool TRegistry::Lookup(const std::string &name, TRegValue &value) const {
    auto data = HiveOf(FRoot, FFileName).Read();
    const TRegKey *key = data->FindKey(FullPath(FCurrentPath));
    const TRegValue *found = key ? key->FindValue(name) : nullptr;
    if (!found)
        return false;
    value = *found;
    return true;
}

TRegValue TRegistry::Find(const std::string &name, int type, const char *typeName) const {
    TRegValue value;
    if (!Lookup(name, value))
        throw ERegistryError(Describe(name) + " does not exist");
    if (static_cast<int>(value.Type) != type)
        throw ERegistryError(Describe(name) + " is not " + typeName);
    return value;
}

bool TRegistry::ValueExists(const std::string &name) const {
    TRegValue value;
    return Lookup(name, value);
}

bool TRegistry::HasSubKeys() const {
    return HiveOf(FRoot, FFileName).Read()->HasSubkeys(FullPath(FCurrentPath));
}

std::string TRegistry::ReadString(const std::string &name) const {
    return Find(name, static_cast<int>(TRegDataType::String), "a string").Text;
}

int TRegistry::ReadInteger(const std::string &name) const {
    return Find(name, static_cast<int>(TRegDataType::Integer), "an integer").Integer;
}

bool TRegistry::ReadBool(const std::string &name) const {
    return ReadInteger(name) != 0;
}

std::vector<uint8_t> TRegistry::ReadBinary(const std::string &name) const {
    return Find(name, static_cast<int>(TRegDataType::Binary), "binary data").Bytes;
}

bool TRegistry::TryReadString(const std::string &name, std::string &value) const {
    TRegValue found;
    if (!Lookup(name, found) || found.Type != TRegDataType::String)
        return false;
    value = found.Text;
    return true;
}

bool TRegistry::TryReadInteger(const std::string &name, int &value) const {
    TRegValue found;
    if (!Lookup(name, found) || found.Type != TRegDataType::Integer)
        return false;
    value = found.Integer;
    return true;
}

bool TRegistry::TryReadBinary(const std::string &name, std::vector<uint8_t> &value) const {
    TRegValue found;
    if (!Lookup(name, found) || found.Type != TRegDataType::Binary)
        return false;
    value = found.Bytes;
    return true;
}

void TRegistry::SetValue(TRegValue value) {
    if (!FOpen || FReadOnly)
        throw ERegistryError("cannot write " + Describe(value.Name) + ": no key is open for writing");
    if (FCurrentPath.empty())
        throw ERegistryError("cannot write " + Describe(value.Name) + ": the root of a hive holds no values");
    std::string full = FullPath(FCurrentPath);
    HiveOf(FRoot, FFileName).Change([&](THiveData &data) {
        TRegKey *key = data.FindKey(full);
        if (!key)
            throw ERegistryError("cannot write " + Describe(value.Name) + ": the key was deleted");
        TRegValue *old = key->FindValue(value.Name);
        if (!old) {
            key->Values.push_back(value);
            return true;
        }
        if (old->Type == value.Type && old->Text == value.Text && old->Integer == value.Integer &&
            old->Bytes == value.Bytes)
            return false;
        value.Name = old->Name;
        *old = value;
        return true;
    });
}

void TRegistry::WriteString(const std::string &name, const std::string &value) {
    TRegValue item;
    item.Name = name;
    item.Type = TRegDataType::String;
    item.Text = value;
    SetValue(std::move(item));
}

void TRegistry::WriteInteger(const std::string &name, int value) {
    TRegValue item;
    item.Name = name;
    item.Type = TRegDataType::Integer;
    item.Integer = value;
    SetValue(std::move(item));
}

void TRegistry::WriteBool(const std::string &name, bool value) {
    WriteInteger(name, value ? 1 : 0);
}

void TRegistry::WriteBinary(const std::string &name, const std::vector<uint8_t> &value) {
    TRegValue item;
    item.Name = name;
    item.Type = TRegDataType::Binary;
    item.Bytes = value;
    SetValue(std::move(item));
}

bool TRegistry::DeleteValue(const std::string &name) {
    if (!FOpen || FReadOnly)
        return false;
    std::string full = FullPath(FCurrentPath);
    bool deleted = false;
    HiveOf(FRoot, FFileName).Change([&](THiveData &data) {
        TRegKey *key = data.FindKey(full);
        if (!key)
            return false;
        for (auto it = key->Values.begin(); it != key->Values.end(); ++it)
            if (SameRegistryName(it->Name, name)) {
                key->Values.erase(it);
                deleted = true;
                return true;
            }
        return false;
    });
    return deleted;
}

bool TRegistry::DeleteKey(const std::string &key) {
    std::string path = Resolve(key);
    std::string full = FullPath(path);
    // The classes key itself is HKCR's root.
    if (path.empty() || !IsValidKeyPath(full))
        return false;
    THiveFile &hive = HiveOf(FRoot, FFileName);
    if (!hive.Read()->FindKey(full))
        return false;
    bool deleted = false;
    hive.Change([&](THiveData &data) { return deleted = data.DeleteKey(full); });
    return deleted;
}

std::vector<std::string> TRegistry::GetKeyNames() const {
    return HiveOf(FRoot, FFileName).Read()->SubkeyNames(FullPath(FCurrentPath));
}

std::vector<std::string> TRegistry::GetValueNames() const {
    auto data = HiveOf(FRoot, FFileName).Read();
    std::vector<std::string> names;
    if (const TRegKey *key = data->FindKey(FullPath(FCurrentPath)))
        for (const auto &value : key->Values)
            names.push_back(value.Name);
    return names;
}
