// BIFF8 string reading and writing.
#include "sheet/biff/ExcelString.h"

#include <algorithm>
#include <limits>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Hash.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/FontRuns.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int InvalidString = 15;

// Decimal digits are ASCII, so widening them one by one gives valid UTF-16.
std::u16string Number(std::size_t value) {
    std::string s = std::to_string(value);
    return std::u16string(s.begin(), s.end());
}

// Keeps the low 8 bits and moves the caller's pointer on. Wider values go out low byte first by
// repeated calls with a shifted value: 0x1234 is written as 0x34, then 0x12.
void PutByte(std::uint8_t *&p, std::size_t value) { *p++ = static_cast<std::uint8_t>(value); }

int StoredCountBytes(int countWidth) { return countWidth == 1 || countWidth == 2 ? countWidth : 0; }

} // namespace

void CheckBodyHolds(std::span<const std::uint8_t> body, std::size_t offset, std::size_t count,
                    std::u16string_view recordName) {
    // The offset is tested first so that the subtraction cannot wrap, and offset + count is never
    // formed because it could overflow. With a body of 10 bytes and offset 8, a count of 3 exceeds
    // the 2 left and raises.
    if (offset > body.size() || count > body.size() - offset)
        RaiseInvalidFile(std::u16string(recordName) + u" record of " + Number(body.size()) + u" bytes: " +
                         Number(count) + u" bytes needed at byte " + Number(offset));
}

// The text comes by value, so passing this object's own Text works although Clear runs first. When
// the length is refused the object stays empty, with only CountWidth set.
void TExcelString::Init(std::u16string text, int countWidth, bool forceWide) {
    Clear();
    CountWidth = countWidth;
    // The 65535 limit also holds for widths that store no count.
    if ((countWidth == 1 && text.size() > 0xFF) || text.size() > 0xFFFF)
        RaiseXlsAdapterError(InvalidString);
    if (forceWide || NeedsWideChars(text))
        Options |= WideChars;
    Text = std::move(text);
    // Hashes the member, since the parameter has been moved from.
    Hash = StrHash(Text);
}

void TExcelString::Init(IWorkbookFonts &workbook, int countWidth, std::u16string text, bool forceWide,
                        const std::vector<TRTFRun> &runs) {
    Init(std::move(text), countWidth, forceWide);
    // With no runs the RichRuns bit stays clear, so no run count field is written either.
    if (runs.empty())
        return;
    Options |= RichRuns;
    Runs = RunsToBiff(workbook, runs, RunsSize);
}

// Must agree byte for byte with what CopyToBytes writes. "ab" with a 2-byte count takes 2 + 1 + 2
// = 5 bytes; two runs add 2 for their count and 8 for themselves, giving 15.
int TExcelString::TotalSize() const {
    // Summed in 64 bits so that the limit test below sees the true size and not a wrapped one.
    std::int64_t size = StoredCountBytes(CountWidth) + 1 + static_cast<std::int64_t>(Text.size()) * CharSize();
    if (HasRuns())
        size += 2 + static_cast<std::int64_t>(RunsSize);
    if (HasExtData())
        size += 4 + static_cast<std::int64_t>(ExtensionSize);
    if (size > std::numeric_limits<int>::max())
        throw EIntOverflow();
    return static_cast<int>(size);
}

void TExcelString::CopyToBytes(TBytes &bytes, std::size_t position, bool withCount) const {
    const int countBytes = withCount ? StoredCountBytes(CountWidth) : 0;
    // Swaps the stored count's share of the total for what this call writes, which is nothing when
    // withCount is false. The whole size is checked before the first byte goes out, as the raw
    // pointer below has no checks of its own.
    const std::size_t size = static_cast<std::size_t>(TotalSize() - StoredCountBytes(CountWidth) + countBytes);
    if (position > bytes.size() || size > bytes.size() - position)
        throw ERangeError();
    std::uint8_t *p = bytes.data() + position;
    const std::size_t n = Text.size();
    if ((countBytes == 1 && n > 0xFF) || n > 0xFFFF)
        RaiseXlsAdapterError(InvalidString);
    if (countBytes >= 1)
        PutByte(p, n);
    if (countBytes == 2)
        PutByte(p, n >> 8);
    PutByte(p, Options);
    if (HasRuns()) {
        // The field holds the number of runs, not bytes: a RunsSize of 12 is written as 3. The
        // division is done before the shift in the next line.
        PutByte(p, RunsSize / 4);
        PutByte(p, RunsSize / 4 >> 8);
    }
    if (HasExtData())
        for (int shift = 0; shift < 32; shift += 8)
            PutByte(p, static_cast<std::uint32_t>(ExtensionSize) >> shift);
    const std::size_t chars = static_cast<std::size_t>(p - bytes.data());
    if (CharSize() == 1) {
        // Options and Text are public and can disagree, so an 8-bit value may still hold a wide
        // character. By then the header and the characters before it are already in the buffer.
        if (!CopyCompressedChars(Text, bytes, chars))
            RaiseXlsAdapterError(InvalidString);
        p += n;
    } else {
        for (char16_t c : Text) {
            PutByte(p, c);
            PutByte(p, c >> 8);
        }
    }
    // Writes exactly the declared size, cutting a longer block and filling a shorter one with
    // zeros. An empty Runs with RunsSize 8 gives eight zero bytes, so the data still matches the
    // count in the header.
    auto block = [&p](const TBytes &stored, int storedSize) {
        const std::size_t length = static_cast<std::size_t>(storedSize);
        const std::size_t kept = std::min(stored.size(), length);
        p = std::copy_n(stored.begin(), kept, p);
        p = std::fill_n(p, length - kept, std::uint8_t(0));
    };
    if (HasRuns())
        block(Runs, RunsSize);
    if (HasExtData())
        block(Extension, ExtensionSize);
}

TBytes TExcelString::ToBytes() const {
    TBytes out(static_cast<std::size_t>(TotalSize()));
    WriteTo(out, 0);
    return out;
}

// Options take part, so the same text stored as 8-bit and as 16-bit is unequal. CountWidth and the
// two declared sizes do not.
bool TExcelString::Equals(const TExcelString &other) const {
    return Options == other.Options && Text == other.Text && Runs == other.Runs && Extension == other.Extension;
}

// The option bits stay set, so a later write still has the run count and phonetic size fields, now
// holding zero, and TotalSize still counts them.
void TExcelString::FreeRuns() {
    Runs.clear();
    Runs.shrink_to_fit();
    RunsSize = 0;
    Extension.clear();
    Extension.shrink_to_fit();
    ExtensionSize = 0;
}

// The count width must be 1 or 2 here, because the first count byte is read on the strength of
// that check. Runs and the phonetic block are measured and skipped, not returned. The bytes 03 00
// 00 61 62 63 with width 2 give "abc" and the answer 6.
std::size_t TExcelString::ReadFrom(std::span<const std::uint8_t> body, std::size_t offset, int countWidth,
                                   std::u16string_view recordName, std::u16string &text) {
    const std::size_t start = offset;
    CheckBodyHolds(body, offset, static_cast<std::size_t>(countWidth), recordName);
    std::size_t count = body[offset];
    if (countWidth == 2)
        count |= std::size_t(body[offset + 1]) << 8;
    offset += static_cast<std::size_t>(countWidth);
    // Some writers end a record with an empty value's count and leave out its option byte.
    if (count == 0 && offset == body.size()) {
        text.clear();
        return offset - start;
    }
    CheckBodyHolds(body, offset, 1, recordName);
    const std::uint8_t options = body[offset++];
    // Both sizes stand before the characters but their data comes after, so they are kept until
    // the characters are read.
    std::size_t runs = 0, phonetic = 0;
    if (options & RichRuns) {
        CheckBodyHolds(body, offset, 2, recordName);
        runs = ReadUInt16LE(body, offset);
        offset += 2;
    }
    if (options & ExtData) {
        CheckBodyHolds(body, offset, 4, recordName);
        phonetic = ReadUInt32LE(body, offset);
        offset += 4;
    }
    const bool wide = options & WideChars;
    const std::size_t bytes = count * (wide ? 2 : 1);
    CheckBodyHolds(body, offset, bytes, recordName);
    // Resized only once the character bytes are known to be there. A failure in the blocks after
    // them leaves the text already replaced.
    text.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        text[i] = wide ? char16_t(body[offset + 2 * i] | (body[offset + 2 * i + 1] << 8)) : char16_t(body[offset + i]);
    offset += bytes;
    CheckBodyHolds(body, offset, runs * 4, recordName);
    offset += runs * 4;
    CheckBodyHolds(body, offset, phonetic, recordName);
    offset += phonetic;
    return offset - start;
}

// U+00E9 still fits one byte; U+0416 does not.
bool NeedsWideChars(std::u16string_view text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
}

// On false the bytes before the offending character have already been overwritten.
bool CopyCompressedChars(std::u16string_view text, TBytes &bytes, std::size_t position) {
    if (position > bytes.size() || text.size() > bytes.size() - position)
        throw ERangeError();
    for (char16_t c : text) {
        if (c > 0xFF)
            return false;
        bytes[position++] = static_cast<std::uint8_t>(c);
    }
    return true;
}

bool CopyCompressedCharsLossy(std::u16string_view text, TBytes &bytes, std::size_t position) {
    if (position > bytes.size() || text.size() > bytes.size() - position)
        throw ERangeError();
    bool exact = true;
    for (char16_t c : text) {
        // Once false it stays false, while copying goes on to the end: "a", U+0416, "b" becomes
        // "a?b".
        exact = exact && c <= 0xFF;
        bytes[position++] = c <= 0xFF ? static_cast<std::uint8_t>(c) : std::uint8_t('?');
    }
    return exact;
}

std::u16string BytesToCompressedString(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t count) {
    if (from >= bytes.size())
        return {};
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(from);
    // The bytes are unsigned, so 0xE9 becomes U+00E9 with no sign extension. From 3 with count 10
    // in 5 bytes gives 2 characters.
    return std::u16string(first, first + static_cast<std::ptrdiff_t>(std::min(count, bytes.size() - from)));
}

void ResetByteArray(std::size_t length, TBytes &bytes) {
    // Swapping with a temporary releases the old storage too, where assign could keep its
    // capacity.
    TBytes(length, 0).swap(bytes);
}

} // namespace sheet
