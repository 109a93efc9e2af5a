// CSV fields as RFC 4180 writes them, shared by every CSV export of the suite so that commas,
// quotes and line breaks inside a value never split or break a record, and the split of a record
// line back into its fields.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A field with a comma, a quote or a line break goes between quotes (always: every field),
// each quote inside doubled.
std::string CsvField(const std::string &s, bool always = false);

// Splits one CSV line at commas outside double quotes; quoted fields lose their quotes and
// doubled quotes inside become one. Blanks belong to the field ("2026/12/19 10:53:34" is one).
// quoted, when given, tells for each field whether it held a quote.
std::vector<std::string> SplitCsvLine(const std::string &line, std::vector<bool> *quoted = nullptr);

// Splits a line as the platform's string lists read delimited text: fields end at the delimiter
// or at a blank (any character up to the space) outside double quotes, blanks between fields
// are skipped, quoted parts lose their quotes (a doubled quote stands for one), and a trailing
// delimiter gives a last empty field.
std::vector<std::string> SplitDelimitedText(const std::string &line, char delimiter = ',');

// The records of CSV text one after another: a record ends at a line end (CR LF, LF or a lone
// CR) outside double quotes, so a quoted value keeps the line breaks it holds. A quote still
// open at the end of the data opened no quoted field: its line is then taken alone, and so is
// every later line. Where the caller can tell the line a record starts with (SetRecordStart),
// a quote still open when such a line comes opened no quoted field either: its record ends at
// its own line. Reads text held whole, or piece by piece from a source so that a large
// file never sits in memory whole.
class TCsvRecordReader {
public:
    // Fills buffer with at most size bytes and answers how many; 0 at the end of the data.
    using TSource = std::function<size_t(char *buffer, size_t size)>;
    // Whether a line (without its line end) begins a record of its own.
    using TRecordStart = std::function<bool(const std::string &line)>;

    explicit TCsvRecordReader(std::string_view text);
    explicit TCsvRecordReader(TSource source);

    void SetRecordStart(TRecordStart start) { FRecordStart = std::move(start); }

    // The next record without its line end; false after the last.
    bool Next(std::string &record);
    // The line (from 1) on which the last record began.
    int Line() const { return FLine; }
    // The last record ended with a line end.
    bool Ended() const { return FEnded; }

private:
    // More data at the end of the buffer; false at the end of the data.
    bool Fill();
    // The line that begins at the read position, without its end.
    std::string PeekLine();

    TSource FSource;
    TRecordStart FRecordStart;
    std::string FBuffer;
    size_t FPos = 0;
    bool FJoining = true;
    bool FEnded = false;
    int FLine = 0, FNextLine = 1;
};
