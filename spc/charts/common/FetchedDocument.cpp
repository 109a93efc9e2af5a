/*
 * Writes a text to a uniquely named temporary file and deletes that file with the object.
 */
#include "spc/charts/common/FetchedDocument.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

TFetchedDocument::TFetchedDocument(const std::string &text) {
    std::string path = (std::filesystem::temp_directory_path() / "XMLXXXXXX").string();
    // mkstemp replaces the X characters in path itself, so path holds the real name from here on.
    const int fd = mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("no temporary file for the fetched document");
    const std::string bytes = text + "\r\n";
    const bool written = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    ::close(fd);
    if (!written) {
        // A constructor that throws gets no destructor call, so the file must be removed here.
        std::remove(path.c_str());
        throw std::runtime_error("cannot write the temporary document " + path);
    }
    FPath = path;
}

TFetchedDocument::~TFetchedDocument() {
    std::remove(FPath.c_str());
}
