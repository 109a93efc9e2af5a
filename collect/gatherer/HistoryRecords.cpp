// History file records: the encoding from a streamed UTF-8 check, then records decoded one by one.
#include "collect/gatherer/HistoryRecords.h"

#include "platform/system/CodePage.h"
#include "platform/system/TextFile.h"

#include <algorithm>

namespace {

// Bytes asked of the source per read, both for the check and for collecting UTF-16.
constexpr size_t Piece = 64 * 1024;

// The length of the UTF-8 sequence a lead byte opens; 1 for anything else.
size_t SequenceLength(unsigned char lead) {
    // Looks at the size of the lead byte only; whether the sequence is well formed is left to
    // IsValidUtf8.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// Well-formed UTF-8 told piece by piece: a sequence cut by a piece's end waits for the next.
class TUtf8Check {
public:
    void Add(std::string_view piece) {
        FCarry.append(piece);
        size_t cut = FCarry.size();
        // Walks back over at most three bytes, since an unfinished sequence is no longer than
        // that. If a piece ends in E3 81, the second step back finds E3, which needs three bytes
        // but has two, so both wait in FCarry until the next piece brings the third.
        for (size_t back = 1; back <= 3 && back <= FCarry.size(); ++back) {
            const unsigned char c = static_cast<unsigned char>(FCarry[FCarry.size() - back]);
            if ((c & 0xC0) == 0x80)
                continue;
            if (SequenceLength(c) > back)
                cut = FCarry.size() - back;
            break;
        }
        const std::string_view whole(FCarry.data(), cut);
        FHigh = FHigh ||
                std::any_of(whole.begin(), whole.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        FValid = FValid && IsValidUtf8(whole);
        FCarry.erase(0, cut);
    }
    // Bytes still carried after the last piece are a sequence the file never finished, so the text
    // is not valid; they also count as non-ASCII in High.
    bool Valid() const { return FValid && FCarry.empty(); }
    bool High() const { return FHigh || !FCarry.empty(); }

private:
    std::string FCarry;
    bool FValid = true, FHigh = false;
};

bool Ascii(const std::string &text) {
    return std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

} // namespace

// Marks are looked for in the first piece only. The source is used up by the check, so
// THistoryRecords needs one that starts again at the beginning.
THistoryEncoding HistoryEncoding(const TCsvRecordReader::TSource &source) {
    std::string piece(Piece, '\0');
    TUtf8Check check;
    size_t n = source(piece.data(), piece.size());
    std::string_view first(piece.data(), n);
    if (first.starts_with("\xFF\xFE"))
        return heUtf16LE;
    if (first.starts_with("\xFE\xFF"))
        return heUtf16BE;
    const bool marked = first.starts_with("\xEF\xBB\xBF");
    check.Add(first.substr(marked ? 3 : 0));
    while ((n = source(piece.data(), piece.size())) > 0)
        check.Add(std::string_view(piece.data(), n));
    if (marked)
        return check.Valid() ? heUtf8 : heUtf8Marked;
    // Valid text without a mark counts as UTF-8 only if it holds a non-ASCII byte; plain ASCII is
    // told as heAnsi.
    return check.Valid() && check.High() ? heUtf8 : heAnsi;
}

bool HistoryEndsLine(std::string_view lastBytes, THistoryEncoding encoding) {
    if (lastBytes.empty())
        return true;
    const size_t n = lastBytes.size();
    // Both bytes of the last unit are compared: in little-endian 0A 00 is a line feed, but 0A 30
    // is the character U+300A.
    if (encoding == heUtf16LE || encoding == heUtf16BE) {
        if (n < 2)
            return false;
        const char unit = encoding == heUtf16LE ? lastBytes[n - 2] : lastBytes[n - 1];
        const char zero = encoding == heUtf16LE ? lastBytes[n - 1] : lastBytes[n - 2];
        return zero == '\0' && (unit == '\n' || unit == '\r');
    }
    return lastBytes.back() == '\n' || lastBytes.back() == '\r';
}

THistoryRecords::THistoryRecords(THistoryEncoding encoding, TCsvRecordReader::TSource source) : FEncoding(encoding) {
    if (encoding == heUtf16LE || encoding == heUtf16BE) {
        std::string bytes, piece(Piece, '\0');
        for (size_t n; (n = source(piece.data(), piece.size())) > 0;)
            bytes.append(piece.data(), n);
        // The reader works on a view of FDecoded, so that string must stay unchanged as long as
        // the reader is in use.
        FDecoded = DecodeTextFile(bytes);
        FReader = std::make_unique<TCsvRecordReader>(std::string_view(FDecoded));
        return;
    }
    // The mark is no part of the header's text.
    auto skipMark = [source = std::move(source), first = encoding != heAnsi](char *buffer, size_t size) mutable {
        // Only the first read can carry the mark; the rest of that piece moves to the front of the
        // buffer and the smaller size is returned.
        size_t n = source(buffer, size);
        if (first && n >= 3 && std::string_view(buffer, 3) == "\xEF\xBB\xBF") {
            std::copy(buffer + 3, buffer + n, buffer);
            n -= 3;
        }
        first = false;
        return n;
    };
    FReader = std::make_unique<TCsvRecordReader>(std::move(skipMark));
}

bool THistoryRecords::Next(std::string &record) {
    for (;;) {
        if (!FReader->Next(record))
            return false;
        // The header is dropped as a whole CSV record, so one with quoted line breaks goes
        // completely. A file with nothing after it gives false on the first call.
        if (FHeader) {
            FHeader = false;
            continue;
        }
        // ASCII records need no conversion. For heUtf8Marked the way through UTF-16 and back
        // replaces what does not decode, so the caller gets valid UTF-8.
        if (FEncoding == heAnsi && !Ascii(record))
            record = AnsiToUtf8(record);
        else if (FEncoding == heUtf8Marked)
            record = Utf16ToUtf8(Utf8ToUtf16(record));
        return true;
    }
}
