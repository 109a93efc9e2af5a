// Safe replacement of a file: the new contents go to a temporary file beside the target (without
// a name while they are written, where the file system allows), are flushed to disk and renamed
// over it, so readers and a crash see either the old file or the new one and no part of it, and a
// failed write (a full disk) leaves the old file whole. Settings, registry hives,
// documents and chart pictures are written this way.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Replaces the file at path by bytes, giving the new file the mode. On success *keptFd (when
// given) holds a read-only descriptor of the new file, which the caller closes. On failure nothing
// at path has changed, no temporary file is left behind and error says why.
bool TryReplaceFile(const std::string &path, std::string_view bytes, mode_t mode, std::string &error,
                    int *keptFd = nullptr);

// Writes every byte to the descriptor; false, with errno set, when a write fails.
bool WriteAll(int fd, std::string_view bytes);

// Writes bytes as the whole file at path. A regular file already there is replaced as above,
// keeping its mode, its owner where the process may give it, and the links that name it; one its
// owner made read-only is refused. A new file is written in place and removed again when the write
// fails. Answers 0, or the errno of the failure.
int WriteWholeFile(const std::string &path, std::string_view bytes);
