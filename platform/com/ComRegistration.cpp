// Class registration over TRegistry's class root.
#include "platform/com/ComRegistration.h"

#include "platform/com/ClassId.h"
#include "platform/registry/Registry.h"

namespace {

// Registration writes a class under several keys that point at each other: by class id, program
// id, MIME type and extension. The lookups follow those links one step at a time and end in a
// normalised class id. Removal follows the same links, but takes a shared key away only while it
// still points at the class being removed. Nothing is cached, so each lookup reads the registry
// again.
const std::string MimeDatabase = "MIME\\Database\\Content Type\\";

// Changes A to Z only, whatever the locale, so that writers and lookups arrive at the same
// extension key.
std::string LowerAscii(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "KDT" becomes ".kdt". Empty text stays empty and "." stays ".", which is why callers test for a
// size above 1.
std::string DottedExtension(const std::string &extension) {
    std::string dotted = extension.empty() || extension.front() == '.' ? extension : "." + extension;
    return LowerAscii(dotted);
}

bool ReadValue(const std::string &key, const std::string &name, std::string &value) {
    TRegistry registry(THive::HKCR);
    if (!registry.OpenKeyReadOnly(key))
        return false;
    // An empty value counts as missing, so callers never go on to build a key from an empty name.
    return registry.TryReadString(name, value) && !value.empty();
}

// An empty list still opens the key with creation on; the Control and EnableFullPage entries are
// such keys without values.
void WriteValues(const std::string &key, const std::vector<std::pair<std::string, std::string>> &values) {
    TRegistry registry(THive::HKCR);
    if (!registry.OpenKey(key, true))
        throw ERegistryError("cannot create registry key HKCR\\" + key);
    for (const auto &[name, value] : values)
        registry.WriteString(name, value);
}

// A program id names a key of its own, so it must be a plain key name.
bool IsValidProgId(const std::string &progId) {
    // A leading dot would collide with the extension keys, which share the same root.
    if (progId.empty() || progId.size() > 39 || progId.front() == '.' || IsClassIdText(progId))
        return false;
    for (char c : progId)
        if (c == '\\' || c == '/' || static_cast<unsigned char>(c) <= 0x20 || c == 0x7F)
            return false;
    return true;
}

void Check(const TClassInfo &info) {
    if (!IsClassIdText(info.ClassId))
        throw EClassIdError("\"" + info.ClassId + "\" is not a class id");
    if (!IsValidProgId(info.ProgId))
        throw EClassIdError("\"" + info.ProgId + "\" is not a program id");
    for (const TDocumentType &document : info.Documents) {
        // A lone "." is refused, as is a backslash, which would split the name into nested keys.
        if (document.Extension.size() < 2 || document.Extension.front() != '.' ||
            document.Extension.find_first_of("\\/ ") != std::string::npos)
            throw EClassIdError(info.ProgId + ": \"" + document.Extension + "\" is not a document extension");
        if (document.MimeType.find('/') == std::string::npos ||
            document.MimeType.find_first_of("\\ ") != std::string::npos)
            throw EClassIdError(info.ProgId + ": \"" + document.MimeType + "\" is not a MIME type");
    }
}

} // namespace

void RegisterClasses(const std::vector<TClassInfo> &classes, const std::string &modulePath) {
    // All classes are checked before the first write, so one bad entry leaves the registry
    // unchanged. A write that fails later does not undo the earlier ones.
    for (const TClassInfo &info : classes)
        Check(info);
    for (const TClassInfo &info : classes) {
        // The id is written as given. UnregisterClasses compares owners with the normalised form,
        // so pass ids as TClassFactory::Info() holds them.
        std::string clsidKey = "CLSID\\" + info.ClassId;
        WriteValues(clsidKey, {{"", info.Description}});
        WriteValues(clsidKey + "\\InprocServer32", {{"", modulePath}, {"ThreadingModel", "Apartment"}});
        WriteValues(clsidKey + "\\ProgID", {{"", info.ProgId}});
        if (info.IsControl)
            WriteValues(clsidKey + "\\Control", {});
        WriteValues(info.ProgId, {{"", info.Description}});
        WriteValues(info.ProgId + "\\CLSID", {{"", info.ClassId}});
        for (const TDocumentType &document : info.Documents) {
            std::string extension = LowerAscii(document.Extension);
            WriteValues(MimeDatabase + document.MimeType, {{"CLSID", info.ClassId}, {"Extension", extension}});
            WriteValues(clsidKey + "\\EnableFullPage\\" + extension, {});
            WriteValues(extension, {{"", info.ProgId}, {"Content Type", document.MimeType}});
        }
    }
}

void UnregisterClasses(const std::vector<TClassInfo> &classes) {
    TRegistry registry(THive::HKCR);
    for (const TClassInfo &info : classes) {
        std::string classId;
        // An unusable id is skipped, since the keys to delete are built from it.
        if (!TryNormaliseClassId(info.ClassId, classId))
            continue;
        for (const TDocumentType &document : info.Documents) {
            std::string extension = LowerAscii(document.Extension);
            std::string owner, contentType;
            // If another class has since taken over the MIME type, both its entry and the
            // extension key stay.
            if (!ReadValue(MimeDatabase + document.MimeType, "CLSID", owner) || owner != classId)
                continue;
            registry.DeleteKey("\\" + MimeDatabase + document.MimeType);
            // The extension goes only if it still names this MIME type; it may have been given to
            // another one meanwhile.
            if (ReadValue(extension, "Content Type", contentType) && contentType == document.MimeType)
                registry.DeleteKey("\\" + extension);
        }
        std::string progIdOwner;
        // The program id is checked before it becomes part of a key to delete: an empty one would
        // leave just the root path.
        if (IsValidProgId(info.ProgId) && ReadValue(info.ProgId + "\\CLSID", "", progIdOwner) && progIdOwner == classId)
            registry.DeleteKey("\\" + info.ProgId);
        registry.DeleteKey("\\CLSID\\" + classId);
    }
}

bool TryClassIdOfProgId(const std::string &progId, std::string &classId) {
    std::string value;
    if (!IsValidProgId(progId) || !ReadValue(progId + "\\CLSID", "", value))
        return false;
    // Normalising here means an id stored in lower case or without braces still compares equal to
    // a factory's id.
    return TryNormaliseClassId(value, classId);
}

bool TryProgIdOfClassId(const std::string &classId, std::string &progId) {
    std::string id;
    return TryNormaliseClassId(classId, id) && ReadValue("CLSID\\" + id + "\\ProgID", "", progId);
}

bool TryModuleOfClassId(const std::string &classId, std::string &modulePath) {
    std::string id;
    return TryNormaliseClassId(classId, id) && ReadValue("CLSID\\" + id + "\\InprocServer32", "", modulePath);
}

bool TryMimeTypeOfExtension(const std::string &extension, std::string &mimeType) {
    std::string dotted = DottedExtension(extension);
    // A backslash would reach into a nested key, so such text is answered as not found.
    return dotted.size() > 1 && dotted.find('\\') == std::string::npos && ReadValue(dotted, "Content Type", mimeType);
}

bool TryClassIdOfMimeType(const std::string &mimeType, std::string &classId) {
    std::string value;
    if (mimeType.empty() || mimeType.find('\\') != std::string::npos ||
        !ReadValue(MimeDatabase + mimeType, "CLSID", value))
        return false;
    return TryNormaliseClassId(value, classId);
}

bool TryClassIdOfExtension(const std::string &extension, std::string &classId) {
    std::string mimeType, progId;
    // For ".kdt" this reads its content type, say "application/ryx-kdt", and then that type's
    // CLSID. If either step finds nothing, the extension's default value is tried as a program id.
    if (TryMimeTypeOfExtension(extension, mimeType) && TryClassIdOfMimeType(mimeType, classId))
        return true;
    std::string dotted = DottedExtension(extension);
    return dotted.size() > 1 && dotted.find('\\') == std::string::npos && ReadValue(dotted, "", progId) &&
           TryClassIdOfProgId(progId, classId);
}

bool TryClassIdOfDocument(const std::string &document, const std::string &mimeType, std::string &classId,
                          std::string &error) {
    // A given MIME type is decisive: if it is not registered the call fails, even when the
    // document's extension would have found a class.
    if (!mimeType.empty()) {
        if (TryClassIdOfMimeType(mimeType, classId))
            return true;
        error = "no class is registered for MIME type " + mimeType;
        return false;
    }
    std::string extension = DocumentExtension(document);
    if (extension.empty()) {
        error = "document " + document + " has no extension to choose a class by";
        return false;
    }
    if (TryClassIdOfExtension(extension, classId))
        return true;
    error = "no class is registered for " + extension + " documents";
    return false;
}

std::string DocumentExtension(const std::string &pathOrUrl) {
    // Cut before looking for the dot: "a.kdt?f=/b.txt" would otherwise answer ".txt".
    std::string path = pathOrUrl.substr(0, pathOrUrl.find_first_of("?#"));
    std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.rfind('.');
    // A name ending in a dot has no extension. Only the last dot counts, so "a.tar.gz" gives
    // ".gz".
    if (dot == std::string::npos || dot + 1 == name.size())
        return "";
    return LowerAscii(name.substr(dot));
}
