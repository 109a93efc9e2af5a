// GET handling of KvHttpGate: the request path decoded and confined to the document root, the
// shared special files, the folder redirect, the not-found reply and the sending of a file with
// its content type.
#pragma once

#include "web/server/gate/WebConnection.h"

#include <string>

class TWebServer;

// Decodes the path of a GET header (after "GET /", cut at '?', '&' or CR): %XX escapes,
// '+' as a blank, '/' as '\'. False for a path the server refuses: over-long, a malformed
// escape is not refused (it ends the path), but any decoded control byte (NUL, CR, LF, ...) is.
bool TryDecodeRequestPath(const std::string &header, std::string &path, bool &escaped);

// The decoded path as a relative file-system path ('/' separators, UTF-8); false when a
// segment is ".." or the path is absolute.
bool TryRelativeFilePath(const std::string &decoded, std::string &relative);

// The Content-Type line for a file name (no CR LF).
const char *ContentTypeLine(const std::string &name);

// True when name is a plain file name: no separator, no drive, not "." or "..", no control byte.
bool IsPlainFileName(const std::string &name);

// Opens relative (read-only, without blocking) below the folder; -1 when it is missing or when a
// ".." or a symbolic link on the way would leave the folder. folderFd is the folder held open
// (O_PATH), or -1; folderReal its resolved path, for kernels that cannot confine the open.
int OpenInsideFolder(int folderFd, const std::string &folder, const std::string &folderReal,
                     const std::string &relative);

void HandleGetRequest(TWebServer &server, const TWebConnectionRef &connection);
// Sends the open file (and closes fd); typeName picks the content type.
void SendFileResponse(TWebServer &server, const TWebConnectionRef &connection, int fd, const std::string &typeName);
void SendNotFound(TWebServer &server, const TWebConnectionRef &connection);
