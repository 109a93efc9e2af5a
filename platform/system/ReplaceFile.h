// Safe replacement of a file: the new contents go to a temporary file beside the target, are
// flushed to disk and renamed over it, so readers and a crash see either the old file or the new
// one, and a failed write (a full disk) leaves the old file whole.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Replaces the file at path by bytes, giving the new file the mode. On success *keptFd (when
// given) holds a read-only descriptor of the new file, which the caller closes. On failure nothing
// at path has changed, no temporary file is left behind and error says why.
bool TryReplaceFile(const std::string &path, std::string_view bytes, mode_t mode, std::string &error,
                    int *keptFd = nullptr);
