// The viewer's binary file over the C library's buffered streams.
#include "web/viewer/model/PlainFile.h"

#include "web/viewer/model/ScreenError.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

// Wraps one FILE pointer that the object owns, null while closed; failures raise EScreenFormat
// except in Read and in this destructor, where a failed close passes silently.
CPlainFile::~CPlainFile() {
    if (FFile)
        std::fclose(FFile);
}

void CPlainFile::Open(const std::string &path, TOpenMode mode) {
    // A file still open is closed first, and a failure there raises before the new one is opened.
    Close();
    FFile = std::fopen(path.c_str(), mode == modeRead ? "rb" : "wb");
    if (!FFile)
        throw EScreenFormat("cannot open the screen document \"" + path + "\": " + std::strerror(errno));
    FPath = path;
}

size_t CPlainFile::Read(void *buffer, size_t count) {
    if (!FFile)
        return 0;
    return std::fread(buffer, 1, count, FFile);
}

void CPlainFile::Write(const void *buffer, size_t count) {
    if (!FFile || std::fwrite(buffer, 1, count, FFile) != count)
        throw EScreenFormat("cannot write the screen document \"" + FPath + "\"");
}

int64_t CPlainFile::Seek(int64_t offset, TSeekOrigin origin) {
    if (!FFile || fseeko(FFile, offset, origin) != 0)
        throw EScreenFormat("cannot seek in the screen document \"" + FPath + "\"");
    return ftello(FFile);
}

void CPlainFile::SetLength(int64_t length) {
    // Buffered bytes go out before the length is set, or a later flush could write past it.
    if (!FFile || std::fflush(FFile) != 0 || ftruncate(fileno(FFile), length) != 0)
        throw EScreenFormat("cannot set the length of the screen document \"" + FPath + "\"");
}

void CPlainFile::Close() {
    if (!FFile)
        return;
    const bool failed = std::fclose(FFile) != 0;
    // Cleared before the throw, so the destructor does not close the stream a second time.
    FFile = nullptr;
    if (failed)
        throw EScreenFormat("cannot close the screen document \"" + FPath + "\"");
}
