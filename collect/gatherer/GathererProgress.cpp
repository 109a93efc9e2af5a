// The progress file is a settings document that holds only the Collect element's mark, so that
// it reads and writes as the document does.
#include "collect/gatherer/GathererProgress.h"

#include "platform/system/DocumentError.h"
#include "platform/system/KnownFolders.h"
#include "platform/system/ReplaceFile.h"
#include "shared/services/secrets/PasswordProtection.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

// Symbolic links and ".." are resolved before hashing, so different spellings of one document's
// path lead to the same progress file.
std::string GathererProgressPath(const std::string &document) {
    std::error_code code;
    fs::path full = fs::weakly_canonical(fs::absolute(document, code), code);
    // Reached when the path cannot be resolved: the error_code overloads then give an empty path
    // instead of throwing.
    if (full.empty())
        full = fs::path(document).lexically_normal();
    // FNV-1a: the same document gives the same file in every run and build.
    uint64_t hash = 14695981039346656037ull;
    // The bytes are taken unsigned so that one of 0x80 or more does not spread its sign over the
    // upper bits of the hash.
    for (unsigned char c : full.string()) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char suffix[20];
    std::snprintf(suffix, sizeof suffix, "-%016llx", static_cast<unsigned long long>(hash));
    // The stem keeps the file recognizable and the hash keeps "a/line.xml" and "b/line.xml" apart.
    return (fs::path(UserAppDataFolder()) / "FieldLogGatherer" / (full.stem().string() + suffix + ".xml")).string();
}

bool ReadGathererProgress(const std::string &document, TGathererSettings &settings, std::string *problem) {
    const std::string path = GathererProgressPath(document);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Read into a separate object because ReadGathererSettings blanks its target first and can
    // throw halfway; the caller's settings change only after the whole document has read.
    TGathererSettings stored;
    try {
        ReadGathererSettings(bytes, stored, UserPasswordProtector());
    } catch (const EGathererSettings &e) {
        if (problem)
            *problem = DocumentOpenError(path, "the collector's progress", e.what());
        return false;
    }
    settings.LastTime = stored.LastTime;
    settings.LastTaken = stored.LastTaken;
    settings.StartMode = stored.StartMode;
    return true;
}

bool WriteGathererProgress(const std::string &document, const TGathererSettings &settings, std::string &why) {
    // Everything but the three progress values stays at its default, so neither the database
    // settings nor the password reach this file.
    TGathererSettings progress;
    progress.LastTime = settings.LastTime;
    progress.LastTaken = settings.LastTaken;
    progress.StartMode = settings.StartMode;
    const std::string path = GathererProgressPath(document);
    std::error_code code;
    // A folder that already exists is no error here.
    fs::create_directories(fs::path(path).parent_path(), code);
    if (code) {
        why = "cannot make the folder " + fs::path(path).parent_path().string() + ": " + code.message();
        return false;
    }
    return TryReplaceFile(path, WriteGathererSettings(progress, UserPasswordProtector()), 0600, why);
}

void RemoveGathererProgress(const std::string &document) {
    // Having no progress file is fine, and a removal that fails is not reported.
    std::error_code ignored;
    fs::remove(GathererProgressPath(document), ignored);
}
