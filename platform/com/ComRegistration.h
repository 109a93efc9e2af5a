// The classes of control modules in the registry stand-in, in the layout of the Windows class
// root (HKCR, that is HKLM\SOFTWARE\Classes):
//   CLSID\{id}                       "" = description
//   CLSID\{id}\InprocServer32        "" = module path, "ThreadingModel" = "Apartment"
//   CLSID\{id}\ProgID                "" = program id
//   CLSID\{id}\Control               (controls only)
//   CLSID\{id}\EnableFullPage\.ext   (per document type)
//   <ProgID>                         "" = description;  <ProgID>\CLSID  "" = {id}
//   .ext                             "" = program id, "Content Type" = MIME type
//   MIME\Database\Content Type\<type> "CLSID" = {id}, "Extension" = .ext
// Writers and lookups raise ERegistryError for a damaged hive; the lookups answer false only
// when the entry is missing.
#pragma once

#include "platform/com/ClassFactory.h"

#include <string>
#include <vector>

// EClassIdError for a class without a valid class id or program id.
void RegisterClasses(const std::vector<TClassInfo> &classes, const std::string &modulePath);
void UnregisterClasses(const std::vector<TClassInfo> &classes);

bool TryClassIdOfProgId(const std::string &progId, std::string &classId);
bool TryProgIdOfClassId(const std::string &classId, std::string &progId);
bool TryModuleOfClassId(const std::string &classId, std::string &modulePath);
// extension with or without the dot, any case.
bool TryMimeTypeOfExtension(const std::string &extension, std::string &mimeType);
bool TryClassIdOfMimeType(const std::string &mimeType, std::string &classId);
// Through the extension's MIME type, else its program id.
bool TryClassIdOfExtension(const std::string &extension, std::string &classId);

// The class that opens a document full-page: by mimeType when one is given (as a browser uses
// the server's content type), else by the document's extension; false with error saying what
// is not registered.
bool TryClassIdOfDocument(const std::string &document, const std::string &mimeType, std::string &classId,
                          std::string &error);

// ".kdt" of "C:/x/a.KDT", "http://h/a.kdt?x=1#y", "a.b/c" (none: ""); lower case.
std::string DocumentExtension(const std::string &pathOrUrl);
