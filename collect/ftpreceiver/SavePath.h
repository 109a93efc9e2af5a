// Where KvFtpReceiver stores an upload: the save-path pattern with the date, the time and the
// parts of the uploaded path put in, then the first free number 0000 to 9999 and ".csv". The
// number is reserved by creating the file, so two uploads never share one.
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
// holds "\", ":" or "%", and a "%" left in the result.
std::string ExpandSavePath(const std::string &pattern, const TCalendarTime &at, const std::string &uploadedPath);

// Creates the folders of the expanded name and the first free file expanded + "0000".."9999" +
// ".csv" (never replacing one, nor following a link), answering its path and its open
// descriptor. ESavePathRefused when all numbers are taken or the folder cannot be made.
std::string ReserveNumberedFile(const std::string &expanded, int &descriptor);
