// Byte-level layer of the binary record file: header and descriptor coding, positioned reads
// and writes that finish or fail, and files replaced whole through a sibling and a rename so
// that a crash leaves either the old or the new file.
#pragma once

#include "spc/multichart/records/BinaryVozoFeeder.h"

#include <cstdint>
#include <string>

bool FileExists(const std::string &path);
bool ReadAt(int fd, char *data, size_t size, int64_t offset);
bool WriteAt(int fd, const char *data, size_t size, int64_t offset);

bool HasSignature(const std::string &head);
std::string EncodeHeader(const TBinaryHeader &header);
TBinaryHeader DecodeHeader(const std::string &head);
std::string EncodeDescriptor(const std::string &ansiName, const TFieldDef &def);
// False when the descriptor cannot be a field of this format (name without NUL, unknown type,
// a slot width that does not fit the type).
bool DecodeDescriptor(const char *bytes, TFieldDef &def);

// A new file "KvT…" in the system's temporary folder holding bytes; answers its path.
std::string WriteTemporaryFile(const std::string &bytes);
// Replaces path by a file holding bytes.
void ReplaceFile(const std::string &path, const std::string &bytes);
// A new empty sibling of path (same folder, so a rename is atomic); answers its descriptor.
int CreateSibling(const std::string &path, std::string &siblingPath);
