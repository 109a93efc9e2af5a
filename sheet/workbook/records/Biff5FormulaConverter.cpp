// Old-format formula tokens to BIFF8.
#include "sheet/workbook/records/Biff5FormulaConverter.h"

#include "sheet/biff/ExcelString.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/workbook/records/PxlSaveData.h"
#include "sheet/workbook/records/References.h"

namespace sheet {

namespace {

// Rewrites formula tokens in two directions: older BIFF to BIFF8, and BIFF8 to the Pocket Excel
// form. Both conversions walk the bytes token by token, collect unchanged runs and rebuilt operand
// bodies in FPieces, and leave out tokens that are not carried over. Data behind the tokens, such
// as array constants, is held in FExtra. After a successful conversion the caller asks for
// ResultSize, allocates the target and calls WriteResult, which joins the pieces and then FExtra.
// Each conversion clears the state of the one before, so a result has to be written before the
// next one starts.
int BaseOf(int id) {
    return id & 0x40 ? (id & 0x3F) | 0x20 : id & 0x3F;
}

// Expects a value from BaseOf, not a raw id. These tokens get a rebuilt body; the rest are copied,
// widened, dropped or refused by the switches of the two conversions.
bool IsOperand(int base) {
    return base == 0x20 || base == 0x23 || base == 0x24 || base == 0x25 || (base >= 0x2A && base <= 0x2D) ||
           (base >= 0x39 && base <= 0x3D);
}

// Low byte first, with anything above 16 bits cut off: 0x1234 is stored as 34 12.
void Put16(TBytes &b, int value) {
    b.push_back(static_cast<std::uint8_t>(value));
    b.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Without an encoding each byte becomes the UTF-16 unit of the same value, so 0xE9 gives U+00E9.
std::u16string Decode(std::span<const std::uint8_t> chars, const TEncoding *encoding) {
    if (encoding)
        return encoding->GetString(chars);
    return std::u16string(chars.begin(), chars.end());
}

} // namespace

struct TBiff5FormulaConverter::TSource {
    std::span<const std::uint8_t> Bytes;
    // Pos is the next unread byte and Copied the end of what has been dealt with. Bytes from
    // Copied up to Pos are accepted but not yet in FPieces, so Copied must never pass Pos.
    std::size_t Pos, Copied, End;
    int Version;
    bool Allow3D;
    const TEncoding *Encoding;
    const TExternSheetInFileList *InFile;
    TExternSheetList &Extern;
    int Sheet = -1; // the sheet a BIFF2-4 sheet reference opened, -1 when none

    // Testing at first keeps End - at from wrapping around. Only the bytes before End are offered
    // to the check, so a token cannot borrow from the data behind the formula.
    void Need(std::size_t at, std::size_t count) const {
        if (at > End || count > End - at)
            CheckBodyHolds(Bytes.first(End), at, count, u"formula");
    }
    int Byte(std::size_t at) const {
        Need(at, 1);
        return Bytes[at];
    }
    int Word(std::size_t at) const {
        Need(at, 2);
        return Bytes[at] | (Bytes[at + 1] << 8);
    }
    // A reference needs a sheet index when the caller asks for one or when a sheet token is open.
    bool Use3D() const { return Allow3D || Sheet >= 0; }
};

// Tokens occupy start up to end, and whatever follows end is taken as their extra data. The
// results are left in FPieces and FExtra.
void TBiff5FormulaConverter::ConvertToBiff8(std::span<const std::uint8_t> bytes, int start, bool allow3D, int version,
                                            const TEncoding *encoding, bool eightBitStrings,
                                            const TExternSheetInFileList *inFileSheets, TExternSheetList &externSheets,
                                            int end) {
    if (start < 0 || end < start || static_cast<std::size_t>(end) > bytes.size())
        CheckBodyHolds(bytes, static_cast<std::size_t>(std::max(start, 0)), static_cast<std::size_t>(std::max(end - start, 0)),
                       u"formula");
    FPieces.clear();
    FExtra.assign(bytes.begin() + end, bytes.end());
    FArrays.clear();
    FExtraRead = 0;
    TSource s{bytes, static_cast<std::size_t>(start), static_cast<std::size_t>(start), static_cast<std::size_t>(end),
              version, allow3D, encoding, inFileSheets, externSheets};
    const bool old = version < 3; // BIFF2 fields are one byte narrower
    // Moves the pending run into one piece. An empty run adds nothing.
    const auto flush = [&](std::size_t to) {
        if (to > s.Copied)
            FPieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(s.Copied),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
        s.Copied = to;
    };
    // Leaves a token out: the run before it is saved first, then both positions jump past it.
    const auto drop = [&](std::size_t size) {
        s.Need(s.Pos, size);
        flush(s.Pos);
        s.Pos += size;
        s.Copied = s.Pos;
    };
    const auto widen = [&](std::size_t size) { // copied, then one zero byte for the wider field
        s.Need(s.Pos, size);
        flush(s.Pos + size);
        FPieces.push_back({0});
        s.Pos += size;
        s.Copied = s.Pos;
    };
    // Only Pos moves, so neighbouring unchanged tokens end up together in a single piece.
    const auto keep = [&](std::size_t size) {
        s.Need(s.Pos, size);
        s.Pos += size;
    };
    while (s.Pos < s.End) {
        const int id = bytes[s.Pos];
        const int base = BaseOf(id);
        // Operators are a single byte and the same in both formats.
        if (id >= 0x03 && id <= 0x16) {
            ++s.Pos;
            continue;
        }
        if (IsOperand(base)) {
            // The id byte is flushed with the run, so it is the last byte of the last piece.
            // ConvertOperand relies on this to change the id in place before it appends the new
            // body.
            flush(s.Pos + 1);
            ++s.Pos;
            ConvertOperand(s, base);
            s.Copied = s.Pos;
            continue;
        }
        switch (base) {
        case 0x01:
        case 0x02:
            // In BIFF2 the column is one byte: 01 05 00 02 becomes 01 05 00 02 00.
            if (old)
                widen(4);
            else
                keep(5);
            break;
        case 0x17:
            if (!eightBitStrings) {
                // Strings already in BIFF8 form carry a flag byte whose lowest bit means two bytes
                // per character. Three wide characters make 3 + 3 * 2 = 9 bytes.
                const int count = s.Byte(s.Pos + 1), wide = s.Byte(s.Pos + 2) & 1;
                keep(3 + static_cast<std::size_t>(count) * (wide ? 2 : 1));
            } else {
                const std::size_t count = static_cast<std::size_t>(s.Byte(s.Pos + 1));
                s.Need(s.Pos + 2, count);
                // Only the id is copied. The length and the characters are rebuilt, since the
                // BIFF8 string has a flag byte that the old one lacks.
                flush(s.Pos + 1);
                TExcelString text;
                text.Init(Decode(bytes.subspan(s.Pos + 2, count), encoding), 1);
                FPieces.push_back(text.ToBytes());
                s.Pos += 2 + count;
                s.Copied = s.Pos;
            }
            break;
        case 0x19: {
            // The size has to include the jump table, or its entries would be read as tokens. From
            // version 3 on, a table count of 3 gives 4 + 2 + 2 * 3 = 12 bytes.
            const int options = s.Byte(s.Pos + 1);
            std::size_t size = old ? 3 : 4;
            if (options & 0x04) // the choose jump table
                size += old ? static_cast<std::size_t>(s.Byte(s.Pos + 2)) : 2 + 2 * static_cast<std::size_t>(s.Word(s.Pos + 2));
            // Jumps are measured in formula bytes, which no longer match once operands change
            // size, so tokens with these option bits are left out together with their table.
            if ((options & 0x0E) || (version <= 3 && (options & 0x40)))
                drop(size);
            else if (old)
                widen(3);
            else
                keep(4);
            break;
        }
        case 0x1A:
            // Read before drop moves Pos. The stored number is one-based: 2 selects sheet 1, and 0
            // gives -1, which means no sheet. It applies to the references that follow until token
            // 0x1B resets it.
            s.Sheet = s.Byte(s.Pos + (old ? 5 : 7)) - 1;
            drop(old ? 8 : 11);
            break;
        case 0x1B:
            s.Sheet = -1;
            drop(old ? 4 : 5);
            break;
        case 0x1C:
        case 0x1D:
            keep(2);
            break;
        case 0x1E:
            keep(3);
            break;
        case 0x1F:
            keep(9);
            break;
        case 0x21:
            // The function number grows from one byte to two: 21 0A becomes 21 0A 00. Versions
            // other than 2 to 5 are refused here.
            if (version == 2 || version == 3)
                widen(2);
            else if (version == 4 || version == 5)
                keep(3);
            else
                RaiseXlsAdapterError(0);
            break;
        case 0x22:
            if (version == 2 || version == 3)
                widen(3);
            else
                keep(4);
            break;
        case 0x26:
        case 0x27:
        case 0x28:
            // Only the token itself goes. The expression it covers follows it and is converted by
            // the next passes of the loop.
            drop(old ? 5 : 7);
            break;
        case 0x29:
        case 0x2E:
        case 0x2F:
            drop(old ? 2 : 3);
            break;
        default:
            RaiseXlsAdapterError(10, {id});
        }
    }
    flush(s.End);
    // The array constants that were read are replaced by their converted form, and the unread rest
    // stays behind them. Without array constants FExtra passes through unchanged.
    if (FExtraRead > 0) {
        FArrays.insert(FArrays.end(), FExtra.begin() + static_cast<std::ptrdiff_t>(FExtraRead), FExtra.end());
        FExtra = std::move(FArrays);
    }
}

void TBiff5FormulaConverter::ConvertOperand(TSource &s, int base) {
    // This reference is valid only until the push_back at the end, so a new id must be stored
    // before that.
    TBytes &token = FPieces.back(); // its last byte is the token id
    const int id = token.back();
    // The token class as an offset: 0x24 gives 0, 0x44 gives 0x20 and 0x64 gives 0x40. Adding it
    // to a new base keeps the class, so 0x44 turned into a 3-D reference becomes 0x20 + 0x3A =
    // 0x5A.
    const int c = (id & 0x60) - 0x20;
    const bool old = s.Version < 3;
    TBytes out;
    // The relative flags move from the top two bits of the row to those of the column. Row word
    // 0xC004 with column 2 is written as 0x0004 and 0xC002.
    const auto rowCol = [&](std::size_t at) { // a 3-byte cell reference
        const int row = s.Word(at), col = s.Byte(at + 2);
        Put16(out, row & 0x3FFF);
        Put16(out, col | (row & 0xC000));
    };
    const auto area = [&](std::size_t at) { // a 6-byte area
        const int row1 = s.Word(at), row2 = s.Word(at + 2), col1 = s.Byte(at + 4), col2 = s.Byte(at + 5);
        Put16(out, row1 & 0x3FFF);
        // The last row of the old grid becomes the last row of the BIFF8 grid, so an area that
        // reached the bottom of the sheet still does.
        Put16(out, (row2 & 0x3FFF) == 0x3FFF ? 0xFFFF : row2 & 0x3FFF);
        Put16(out, col1 | (row1 & 0xC000));
        Put16(out, col2 | (row2 & 0xC000));
    };
    // An open sheet of another book gets an external entry with its sheet text and book name.
    // Otherwise the reference points at local sheet 0.
    const auto referenceIndex = [&]() {
        if (s.Sheet >= 0 && s.InFile && !s.InFile->IsOwnBook(s.Sheet))
            return s.Extern.FindOrAddExternal(s.InFile->SheetText(s.Sheet), s.InFile->BookName(s.Sheet),
                                              s.InFile->BookName(s.Sheet));
        return s.Extern.FindOrAddLocal(0, 0);
    };
    switch (base) {
    case 0x20:
        s.Need(s.Pos, old ? 6 : 7);
        out.assign(7, 0);
        s.Pos += old ? 6 : 7;
        // Array tokens take their values from FExtra in token order, so each one must be converted
        // exactly when it is met.
        ConvertArrayValues(s);
        break;
    case 0x23: {
        // The old body is padded to a length that depends on the version. Only its first word, the
        // name index, is used.
        const std::size_t size = s.Version == 2 ? 7 : s.Version <= 4 ? 10 : s.Version == 5 ? 14 : 0;
        if (size == 0)
            RaiseXlsAdapterError(0);
        s.Need(s.Pos, size);
        const int name = s.Word(s.Pos);
        if (s.Sheet < 0) {
            Put16(out, name);
            Put16(out, 0);
        } else if (s.InFile && s.InFile->IsOwnBook(s.Sheet)) {
            // With a sheet of this book open, the name becomes a 3-D name: sheet index, name index
            // and a zero word.
            token.back() = static_cast<std::uint8_t>(c + 0x39);
            Put16(out, s.Extern.FindOrAddLocal(0, 0));
            Put16(out, name);
            Put16(out, 0);
        } else {
            // A name on a sheet that is not known to be in this book becomes a deleted reference
            // with four zero bytes, and the name index is lost.
            token.back() = static_cast<std::uint8_t>(c + 0x2A);
            out.assign(4, 0);
        }
        s.Pos += size;
        break;
    }
    case 0x24:
    case 0x2C:
        if (s.Use3D()) {
            // The sheet index comes first in a 3-D body, so it is written before the cell.
            const int index = referenceIndex();
            token.back() = static_cast<std::uint8_t>(c + 0x3A);
            Put16(out, index);
        }
        rowCol(s.Pos);
        s.Pos += 3;
        break;
    case 0x25:
    case 0x2D:
        if (s.Use3D()) {
            const int index = referenceIndex();
            token.back() = static_cast<std::uint8_t>(c + 0x3B);
            Put16(out, index);
        }
        area(s.Pos);
        s.Pos += 6;
        break;
    case 0x2A:
    case 0x2B: {
        const bool isArea = base == 0x2B;
        s.Need(s.Pos, isArea ? 6 : 3);
        // Deleted references carry no position, only zeros of the BIFF8 length. The 3-D form puts
        // index 0xFFFF in front, which makes 6 bytes for a cell and 10 for an area.
        if (s.Use3D()) {
            token.back() = static_cast<std::uint8_t>(c + (isArea ? 0x3D : 0x3C));
            Put16(out, 0xFFFF);
        }
        out.resize(out.size() + (isArea ? 8 : 4), 0);
        s.Pos += isArea ? 6 : 3;
        break;
    }
    case 0x39:
        s.Need(s.Pos, 24);
        Put16(out, 0);
        Put16(out, s.Word(s.Pos + 10));
        Put16(out, 0);
        s.Pos += 24;
        break;
    default: { // 0x3A..0x3D: book index, 8 reserved bytes, first and last sheet, then the reference
        const bool isArea = base == 0x3B || base == 0x3D;
        s.Need(s.Pos, 14 + (isArea ? 6 : 3));
        const auto book = static_cast<std::int16_t>(s.Word(s.Pos));
        int index = 0;
        // A negative book means this workbook, and the two sheet words are read as signed so that
        // 0xFFFF arrives as -1. For another book the id rises by 2, for example 0x5A to 0x5C, with
        // sheet index 0.
        if (book < 0)
            index = s.Extern.FindOrAddLocal(static_cast<std::int16_t>(s.Word(s.Pos + 10)),
                                            static_cast<std::int16_t>(s.Word(s.Pos + 12)));
        else if (base == 0x3A || base == 0x3B) // another book: kept as a deleted reference
            token.back() = static_cast<std::uint8_t>(id + 2);
        Put16(out, index);
        s.Pos += 14;
        if (isArea)
            area(s.Pos);
        else
            rowCol(s.Pos);
        s.Pos += isArea ? 6 : 3;
        break;
    }
    }
    FPieces.push_back(std::move(out));
}

// Reads one constant from FExtra at FExtraRead and appends its BIFF8 form to FArrays. FExtra
// itself must stay untouched meanwhile, because the span points into it.
void TBiff5FormulaConverter::ConvertArrayValues(TSource &s) {
    const std::span<const std::uint8_t> extra(FExtra);
    std::size_t at = FExtraRead;
    CheckBodyHolds(extra, at, 3, u"array constant");
    // The old format stores the column count, with 0 for 256, while BIFF8 stores count minus one
    // for both. So 02 03 00, two columns by three rows, becomes 01 02 00 and six values follow.
    const int cols = extra[at] == 0 ? 256 : extra[at];
    const int rows = extra[at + 1] | (extra[at + 2] << 8);
    // Zero rows cannot be expressed as count minus one; the result would wrap to 65535.
    if (rows == 0)
        RaiseInvalidFile(u"array constant without rows");
    TBytes out{static_cast<std::uint8_t>(cols - 1)};
    Put16(out, rows - 1);
    at += 3;
    for (long n = static_cast<long>(cols) * rows; n > 0; --n) {
        // Checked for each value, since the row and column counts come from the file and may
        // promise more than there is.
        CheckBodyHolds(extra, at, 1, u"array constant");
        const int type = extra[at];
        switch (type) {
        case 0:
        case 1:
        case 4:
        case 16:
            // These values are nine bytes in both formats, type byte included, and are copied as
            // they are.
            CheckBodyHolds(extra, at, 9, u"array constant");
            out.insert(out.end(), extra.begin() + static_cast<std::ptrdiff_t>(at),
                       extra.begin() + static_cast<std::ptrdiff_t>(at + 9));
            at += 9;
            break;
        case 2: {
            CheckBodyHolds(extra, at, 2, u"array constant");
            const std::size_t count = extra[at + 1];
            CheckBodyHolds(extra, at + 2, count, u"array constant");
            TExcelString text;
            // Strings inside an array constant have a two-byte length in BIFF8, unlike the
            // one-byte length of a string token.
            text.Init(Decode(extra.subspan(at + 2, count), s.Encoding), 2);
            out.push_back(2);
            const TBytes bytes = text.ToBytes();
            out.insert(out.end(), bytes.begin(), bytes.end());
            at += 2 + count;
            break;
        }
        default:
            RaiseXlsAdapterError(10, {type});
        }
    }
    FArrays.insert(FArrays.end(), out.begin(), out.end());
    // Moves on only after the whole constant is converted, so the next array token starts at its
    // own values.
    FExtraRead = at;
}

// Returns nothing on success, or the id of the first token that cannot be expressed. In that case
// FPieces holds only part of the formula and must not be written.
std::optional<TFormulaErrorValue> TBiff5FormulaConverter::ConvertToPocket(std::span<const std::uint8_t> bytes,
                                                                          int start, const TPxlSaveData *saveData) {
    constexpr int LastPocketRow = 0x3FFF, LastPocketColumn = 0xFF, LastPocketSheet = 254;
    FPieces.clear();
    FExtra.clear();
    FArrays.clear();
    FExtraRead = 0;
    const std::size_t end = bytes.size();
    std::size_t pos = static_cast<std::size_t>(std::max(start, 0)), copied = pos;
    const auto has = [&](std::size_t count) { return pos + count <= end; };
    // Does no bounds check of its own, so each use has to come after a successful has().
    const auto word = [&](std::size_t at) { return bytes[at] | (bytes[at + 1] << 8); };
    const auto flush = [&](std::size_t to) {
        if (to > copied)
            FPieces.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(copied),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
        copied = to;
    };
    // A BIFF8 row and its 16-bit column (relative flags in bits 14-15) as the 16-bit row with those
    // flags and an 8-bit column; false when the cell lies beyond the Pocket Excel grid.
    const auto cell = [&](TBytes &out, int row, int col) {
        if (row > LastPocketRow || (col & 0x3FFF) > LastPocketColumn)
            return false;
        Put16(out, row | (col & 0xC000));
        return true;
    };
    // The reverse of the cell conversion above: row 0x0004 with column 0xC002 becomes 04 C0 02.
    // After a failure out may be half filled, but the caller then gives up on the formula.
    const auto refCell = [&](TBytes &out, std::size_t at) {
        const int row = word(at), col = word(at + 2);
        if (!cell(out, row, col))
            return false;
        out.push_back(static_cast<std::uint8_t>(col));
        return true;
    };
    const auto refArea = [&](TBytes &out, std::size_t at) {
        const int row1 = word(at), row2 = word(at + 2), col1 = word(at + 4), col2 = word(at + 6);
        if (!cell(out, row1, col1) || !cell(out, row2, col2))
            return false;
        out.push_back(static_cast<std::uint8_t>(col1));
        out.push_back(static_cast<std::uint8_t>(col2));
        return true;
    };
    const TReferences *references = saveData ? saveData->References() : nullptr;
    // Writes the 14 bytes that precede a 3-D reference: 0xFFFF for this workbook, eight zeros,
    // then the first and last sheet as PocketSheet numbers them. Without saveData there are no
    // references to look up, so 3-D operands are refused.
    const auto localSheets = [&](TBytes &out, int ref) {
        if (!references || ref < 0 || ref >= references->RefCount() || !references->IsLocalRef(ref))
            return false;
        int first = 0, last = -1;
        references->LocalSheetRangeOfRef(ref, first, last);
        first = saveData->PocketSheet(first);
        last = saveData->PocketSheet(last);
        if (first < 0 || last < 0 || first > LastPocketSheet || last > LastPocketSheet)
            return false;
        Put16(out, 0xFFFF);
        out.resize(out.size() + 8, 0);
        Put16(out, first);
        Put16(out, last);
        return true;
    };
    while (pos < end) {
        const int id = bytes[pos];
        const int base = BaseOf(id);
        if (id >= 0x03 && id <= 0x16) {
            ++pos;
            continue;
        }
        // These tokens are the whole formula's link to a definition held elsewhere, which is not
        // carried over here.
        if (id < 0x03)
            return TFormulaErrorValue{id};
        if (IsOperand(base)) {
            TBytes out;
            // Counts the body without the id byte, hence the 1 + size in the checks below.
            std::size_t size = 0;
            bool done = false;
            switch (base) {
            case 0x23:
                size = 4;
                if ((done = has(1 + size))) {
                    Put16(out, word(pos + 1));
                    out.resize(14, 0);
                }
                break;
            case 0x24:
            case 0x2C:
                size = 4;
                done = has(1 + size) && refCell(out, pos + 1);
                break;
            case 0x25:
            case 0x2D:
                size = 8;
                done = has(1 + size) && refArea(out, pos + 1);
                break;
            case 0x2A:
            case 0x2B:
                size = base == 0x2A ? 4 : 8;
                if ((done = has(1 + size)))
                    out.assign(base == 0x2A ? 3 : 6, 0);
                break;
            case 0x39:
                size = 6;
                // The name index moves from the second word of the BIFF8 body to offset 10 of the
                // 24-byte one. The sheet index in the first word is not used.
                if ((done = has(1 + size))) {
                    out.assign(24, 0);
                    out[0] = out[1] = 0xFF;
                    out[10] = bytes[pos + 3];
                    out[11] = bytes[pos + 4];
                }
                break;
            case 0x3A:
            case 0x3C:
                size = 6;
                done = has(1 + size) && localSheets(out, word(pos + 1)) && refCell(out, pos + 3);
                break;
            case 0x3B:
            case 0x3D:
                size = 10;
                done = has(1 + size) && localSheets(out, word(pos + 1)) && refArea(out, pos + 3);
                break;
            // Leaves done false, so a formula with an array constant is refused.
            default: // array constants
                break;
            }
            if (!done)
                return TFormulaErrorValue{id};
            flush(pos + 1);
            FPieces.push_back(std::move(out));
            pos += 1 + size;
            copied = pos;
            continue;
        }
        // Zero stays for an unknown token or one too short to measure, and both end the conversion
        // below.
        std::size_t size = 0;
        bool dropped = false;
        switch (base) {
        case 0x17:
            if (has(3))
                size = 3 + static_cast<std::size_t>(bytes[pos + 1]) * (bytes[pos + 2] & 1 ? 2 : 1);
            break;
        case 0x19:
            // Four bytes must be there before the table count at offset 2 is read. The full size,
            // table included, is checked after the switch.
            if (has(4)) {
                const int options = bytes[pos + 1];
                size = 4;
                if (options & 0x04) // the choose jump table
                    size += 2 + 2 * static_cast<std::size_t>(word(pos + 2));
                dropped = (options & 0x0E) != 0;
            }
            break;
        case 0x1C:
        case 0x1D:
            size = 2;
            break;
        case 0x1E:
        case 0x21:
            size = 3;
            break;
        case 0x1F:
            size = 9;
            break;
        case 0x22:
            size = 4;
            break;
        case 0x26:
        case 0x27:
        case 0x28:
            size = 7;
            dropped = true;
            break;
        case 0x29:
        case 0x2E:
        case 0x2F:
            size = 3;
            dropped = true;
            break;
        default:
            break;
        }
        if (size == 0 || !has(size))
            return TFormulaErrorValue{id};
        // The run before the token is saved while pos still marks its start, then copied skips the
        // token.
        if (dropped) {
            flush(pos);
            copied = pos + size;
        }
        pos += size;
    }
    flush(end);
    return std::nullopt;
}

// Covers the pieces and the extra data, so the caller can size the target for both.
int TBiff5FormulaConverter::ResultSize() const {
    std::size_t size = FExtra.size();
    for (const TBytes &piece : FPieces)
        size += piece.size();
    return static_cast<int>(size);
}

// The target must already have its final length: with offset 22 and a result of 13 bytes it has to
// be exactly 35. The bytes before offset are left alone.
void TBiff5FormulaConverter::WriteResult(TBytes &target, int offset) const {
    if (offset < 0 || static_cast<std::size_t>(offset) + static_cast<std::size_t>(ResultSize()) != target.size())
        throw Exception(u"Formula Result has not completely been filled");
    std::size_t at = static_cast<std::size_t>(offset);
    for (const TBytes &piece : FPieces) {
        std::copy(piece.begin(), piece.end(), target.begin() + static_cast<std::ptrdiff_t>(at));
        at += piece.size();
    }
    // The extra data goes last, because array values belong behind all the tokens.
    std::copy(FExtra.begin(), FExtra.end(), target.begin() + static_cast<std::ptrdiff_t>(at));
}

} // namespace sheet
