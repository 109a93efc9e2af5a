// RFC 4180 field quoting and splitting, and the record reader.
#include "platform/system/CsvText.h"

#include <algorithm>
#include <cstring>

// Quotes a field that holds a comma, a quote or a line break, doubling each quote inside: a"b
// becomes "a""b". Other text is returned unchanged unless always is set.
std::string CsvField(const std::string &s, bool always) {
    if (!always && s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> SplitCsvLine(const std::string &line, std::vector<bool> *quoted) {
    // Starts with one field, so an empty line gives one empty field and "a," gives two.
    std::vector<std::string> out(1);
    // Runs parallel to out and records whether a quote was opened in the field, which tells a
    // quoted empty field from a missing value.
    std::vector<bool> held(1);
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    out.back() += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                out.back() += c;
            }
        } else if (c == '"') {
            // Accepted in the middle of a field too: a"b,c"d is the single field ab,cd.
            inQuotes = true;
            held.back() = true;
        } else if (c == ',') {
            out.emplace_back();
            held.push_back(false);
        } else {
            out.back() += c;
        }
    }
    if (quoted)
        *quoted = held;
    return out;
}

// Unlike SplitCsvLine, blanks outside quotes also end a field, where a blank is any byte up to the
// space: "a b,c" gives three fields. An empty or blank line gives none.
std::vector<std::string> SplitDelimitedText(const std::string &line, char delimiter) {
    std::vector<std::string> out;
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t i = 0;
    while (i < line.size() && blank(line[i]))
        ++i;
    while (i < line.size()) {
        std::string field;
        while (i < line.size() && line[i] != delimiter && !blank(line[i])) {
            if (line[i] != '"') {
                field += line[i++];
                continue;
            }
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"')
                    field += line[++i];
                else if (line[i] == '"')
                    break;
                else
                    field += line[i];
            }
            if (i < line.size())
                ++i; // the closing quote
        }
        out.push_back(std::move(field));
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i < line.size() && line[i] == delimiter) {
            ++i;
            while (i < line.size() && blank(line[i]))
                ++i;
            // A delimiter at the end of the line announces one more, empty field, which the outer
            // loop would not reach.
            if (i == line.size())
                out.emplace_back();
        }
    }
    return out;
}

namespace {

// What one refill of the record reader takes from its source.
constexpr size_t CsvReadPiece = 64 * 1024;

} // namespace

TCsvRecordReader::TCsvRecordReader(std::string_view text)
    : FSource([text, at = size_t(0)](char *buffer, size_t size) mutable {
          const size_t n = std::min(size, text.size() - at);
          std::memcpy(buffer, text.data() + at, n);
          at += n;
          return n;
      }) {}

TCsvRecordReader::TCsvRecordReader(TSource source) : FSource(std::move(source)) {}

bool TCsvRecordReader::Fill() {
    if (!FSource)
        return false;
    // What was read already goes, so the buffer holds about one piece and the open record.
    FBuffer.erase(0, FPos);
    FPos = 0;
    // Every refill moves the unread text to the front, so positions held by callers must be
    // recomputed afterwards.
    const size_t old = FBuffer.size();
    FBuffer.resize(old + CsvReadPiece);
    const size_t n = FSource(FBuffer.data() + old, CsvReadPiece);
    FBuffer.resize(old + n);
    // A short read is not the end; only zero is. The source is then dropped and not asked again.
    if (n == 0)
        FSource = nullptr;
    return n > 0;
}

std::string TCsvRecordReader::PeekLine() {
    size_t end = FPos;
    for (;;) {
        while (end < FBuffer.size() && FBuffer[end] != '\r' && FBuffer[end] != '\n')
            ++end;
        if (end < FBuffer.size())
            break;
        // A refill drops what lies before the read position.
        const size_t scanned = end - FPos;
        if (!Fill())
            break;
        end = FPos + scanned;
    }
    // After a refill that brought nothing, end may lie beyond the shortened buffer; substr stops
    // at the buffer's end.
    return FBuffer.substr(FPos, end - FPos);
}

bool TCsvRecordReader::Next(std::string &record) {
    record.clear();
    // Text that ends with a line break therefore yields no extra empty record.
    if (FPos == FBuffer.size() && !Fill())
        return false;
    FLine = FNextLine;
    bool open = false;
    for (;;) {
        if (FPos == FBuffer.size() && !Fill())
            break;
        const char c = FBuffer[FPos++];
        // A doubled quote flips the state twice and so changes nothing.
        if (c == '"' && FJoining)
            open = !open;
        if (c == '\r' || c == '\n') {
            // CR and LF may fall into different pieces, so a refill may be needed to see the LF.
            // It resets FPos, which is read again only afterwards.
            const bool pair = c == '\r' && (FPos < FBuffer.size() || Fill()) && FBuffer[FPos] == '\n';
            if (pair)
                ++FPos;
            ++FNextLine;
            // Inside quotes a line break belongs to the record, unless FRecordStart recognises the
            // next line as a new one. That line is only peeked at.
            if (!open || (FRecordStart && FRecordStart(PeekLine()))) {
                FEnded = true;
                return true;
            }
            record += pair ? "\r\n" : std::string(1, c);
            continue;
        }
        record += c;
    }
    // The record ended with the text and not with a line break.
    FEnded = false;
    if (open) {
        // No quoted field after all: the lines go back to be read one by one.
        FJoining = false;
        FBuffer.insert(0, record);
        FPos = 0;
        // The record's line breaks will be counted a second time.
        FNextLine = FLine;
        return Next(record);
    }
    return true;
}
