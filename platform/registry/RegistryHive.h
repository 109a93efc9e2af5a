// The contents of one hive file in memory: keys by path (compared without regard to ASCII case, as
// Windows does), each with its typed values in the order they were first written, and the text form
// in which a hive is stored. Used by the hive store below TRegistry; callers use TRegistry.
#pragma once

#include "platform/registry/RegistryError.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum class TRegDataType { String, Integer, Binary };

struct TRegValue {
    std::string Name;
    TRegDataType Type = TRegDataType::String;
    std::string Text;
    int32_t Integer = 0;
    std::vector<uint8_t> Bytes;
};

struct TRegKey {
    std::string Path; // "SOFTWARE\Ryx\Korvane", in the spelling it was created with
    std::vector<TRegValue> Values;

    const TRegValue *FindValue(const std::string &name) const;
    TRegValue *FindValue(const std::string &name);
};

// Key paths here are full paths below the hive root, without leading or trailing backslash; ""
// is the root, which always exists and holds no values.
class THiveData {
public:
    const TRegKey *FindKey(const std::string &path) const;
    TRegKey *FindKey(const std::string &path);
    // Creates the key and the missing keys above it; answers the key.
    TRegKey &CreateKey(const std::string &path);
    // Removes the key with all keys below it; false when it did not exist.
    bool DeleteKey(const std::string &path);
    std::vector<std::string> SubkeyNames(const std::string &path) const;
    bool HasSubkeys(const std::string &path) const;

    std::string Format(const std::string &title) const;
    // ERegistryError naming fileName and the line when the text is not a hive.
    static THiveData Parse(const std::string &text, const std::string &fileName);

private:
    std::map<std::string, TRegKey> FKeys; // by folded path
};

std::string FoldRegistryName(const std::string &name);
bool SameRegistryName(const std::string &a, const std::string &b);
// A path of key names separated by single backslashes, each name free of control characters.
bool IsValidKeyPath(const std::string &path);
