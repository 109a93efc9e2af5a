// The records of a collector history file, read piece by piece so that a large file never sits
// in memory whole: the encoding told first from the whole file (UTF-8, UTF-16 with its mark,
// else the machine's code page, as the suite reads text files), then each CSV record after the
// header line as UTF-8 text; a quoted value keeps the line breaks it holds.
#pragma once

#include "platform/system/CsvText.h"

#include <memory>
#include <string>
#include <string_view>

enum THistoryEncoding {
    heUtf8,       // valid UTF-8, with or without its mark
    heUtf8Marked, // a UTF-8 mark before bytes that are no UTF-8: what does not decode becomes U+FFFD
    heAnsi,       // the machine's code page (ASCII alone reads the same)
    heUtf16LE,
    heUtf16BE,
};

// The encoding of a file's bytes, read to their end from source.
THistoryEncoding HistoryEncoding(const TCsvRecordReader::TSource &source);
// The file's last bytes (at least two) end its last line.
bool HistoryEndsLine(std::string_view lastBytes, THistoryEncoding encoding);

class THistoryRecords {
public:
    // Reads the file's bytes from source, from the start, in the encoding told before.
    THistoryRecords(THistoryEncoding encoding, TCsvRecordReader::TSource source);

    // The next record after the header line; false after the last.
    bool Next(std::string &record);
    // The file's line (from 1) on which the last record began.
    int Line() const { return FReader->Line(); }

private:
    THistoryEncoding FEncoding;
    // UTF-16 is decoded whole first.
    std::string FDecoded;
    std::unique_ptr<TCsvRecordReader> FReader;
    bool FHeader = true;
};
