// Where KvFtpReceiver stores an upload: the save-path pattern with the date, the time and the
// parts of the uploaded path put in, then the first free number 0000 to 9999 and ".csv". The
// number is reserved by creating the file, so two uploads never share one. The temporary file
// stays locked while its upload runs.
#pragma once

#include "platform/system/DateTime.h"

#include <stdexcept>
#include <string>
#include <vector>

class ESavePathRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The parts of an uploaded path: split at "/", blanks and control characters, a double-quoted
// part keeping its blanks; the element before the first "/" is dropped ("/line2/data 01.csv"
// gives line2, data, 01.csv).
std::vector<std::string> UploadPathParts(const std::string &path);

// The pattern with %MI, %4Y, %Y, %M, %D, %H, %S from the time and %1F, %2F ... from the
// uploaded path's parts. ESavePathRefused for an empty pattern, a part that is "." or "..",
// holds "\", ":" or "%", a "%" left in the result, and a result that leaves the pattern's own
// folder (the folder before its first path part).
std::string ExpandSavePath(const std::string &pattern, const TCalendarTime &at, const std::string &uploadedPath);

// The suffix of an upload's temporary name: the numbered name followed by it.
extern const char *const PartialSuffix;

struct TReservedFile {
    std::string Expanded;  // the expanded save path
    std::string Path;      // the numbered file
    std::string Temporary; // Path + PartialSuffix, open for writing
    int Descriptor = -1;
};

// Creates the folders of the expanded name and the temporary file of the first number of
// expanded + "0000".."9999" + ".csv" whose file and temporary name are both free (never
// replacing one, nor following a link). ESavePathRefused when all numbers are taken or the
// folder cannot be made.
TReservedFile ReserveNumberedFile(const std::string &expanded);
// Removes the temporary files that uploads of an ended run left under the pattern (a name the
// pattern can give, in a folder it can give) and that no upload holds open; answers their paths.
std::vector<std::string> RemoveLeftPartials(const std::string &pattern);
// Gives the written temporary file its numbered name, or the next free one should another
// program have made that name meanwhile; answers the name. ESavePathRefused (the temporary
// file removed) when no name is free.
std::string CommitNumberedFile(const TReservedFile &reserved);
