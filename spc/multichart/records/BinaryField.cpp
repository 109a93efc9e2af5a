// Typed access to one slot of the active record buffer of a binary record table.
#include "spc/multichart/records/BinaryField.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "spc/multichart/records/BinaryVozoFeeder.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Converts between C++ values and the raw bytes of one record slot, with the field's declared type
// choosing the conversion. Getters fetch the slot from the table's active buffer and answer an
// empty value when there is no current record; setters ask for the edit buffer, which the table
// refuses outside edit and insert mode. A conversion that does not know the stored layout hands
// the value to a sibling that does, so each chain has to end in a case that loads or stores bytes
// itself. Nothing here reaches the disk; the table writes the buffer when it posts.
template <typename T> T Load(const char *slot) {
    T value;
    // Slots are packed without padding, so a double may start at an odd offset. A text of Size 5
    // takes 9 bytes, for example, and pushes the next field from offset 4 to 13. Copying bytes
    // avoids a misaligned access.
    std::memcpy(&value, slot, sizeof value);
    return value;
}

template <typename T> void Store(char *slot, T value) {
    std::memcpy(slot, &value, sizeof value);
}

// Bytes 0xA0 to 0xDF lie between the two ranges and count as one-byte characters: 0xB1 stands
// alone, while 0x83 takes the following byte with it.
bool IsAnsiLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Cuts an ANSI text to at most limit bytes without splitting a double-byte character.
std::string CutAnsi(const std::string &text, size_t limit) {
    size_t end = 0;
    while (end < text.size()) {
        size_t width = IsAnsiLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1;
        // With limit 5 and three double-byte characters, end goes 0, 2, 4 and stops there, because
        // 4 + 2 exceeds 5; the result has 4 bytes, not 5.
        if (end + width > limit)
            break;
        end += width;
    }
    // A lone lead byte at the end of the text can carry end one past the size; substr clamps the
    // count.
    return text.substr(0, end);
}

// Being noreturn, it can close a switch case or a value-returning branch without a return or break
// after it.
[[noreturn]] void ConvertFailure(const std::string &field, const std::string &what) {
    throw EBinaryVozoFeederError("Field '" + field + "': " + what);
}

double ParseFloat(const std::string &field, const std::string &text) {
    const char *begin = text.c_str();
    char *end = nullptr;
    double value = std::strtod(begin, &end);
    // strtod reports no progress on an empty text, and that would equal begin + 0, so emptiness
    // needs its own test. The end comparison refuses trailing characters such as those in "12x".
    if (text.empty() || end != begin + text.size())
        ConvertFailure(field, "'" + text + "' is not a valid floating point value");
    return value;
}

} // namespace

TBinaryField::TBinaryField(TBinaryVozoFeeder &table, TFieldDef def, int offset)
    : FTable(table), FDef(std::move(def)), FOffset(offset) {}

// While an edit is pending the active buffer is the edit buffer, so getters see values that are
// set but not yet posted.
const char *TBinaryField::ReadSlot() const {
    const char *buffer = FTable.ActiveBuffer();
    return buffer ? buffer + FOffset : nullptr;
}

// No null check is needed, because EditBuffer throws outside edit and insert mode. Setters convert
// and check a value before calling this, so a refused value leaves the slot as it was.
char *TBinaryField::WriteSlot() {
    return FTable.EditBuffer() + FOffset;
}

bool TBinaryField::IsNull() const {
    if (FDef.DataType != TFieldType::ftBoolean)
        KvMessageBox("very bad error in get field data", program_invocation_short_name, MB_OK | MB_ICONINFORMATION);
    return false;
}

std::string TBinaryField::AsString() const {
    const char *slot = ReadSlot();
    if (!slot)
        return {};
    switch (FDef.DataType) {
    case TFieldType::ftString:
        // The search for the NUL ends at Size bytes, so a slot without one does not run on into
        // the next field.
        return AnsiToUtf8(std::string(slot, strnlen(slot, static_cast<size_t>(FDef.Size))));
    case TFieldType::ftBoolean:
        return AsBoolean() ? "True" : "False";
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
        return std::to_string(AsInteger());
    case TFieldType::ftDate:
        // The date is the first ten characters of the full text and the time starts at index 11,
        // so both cases depend on the layout DateTimeToText gives.
        return DateTimeToText(AsDateTime()).substr(0, 10);
    case TFieldType::ftTime:
        return DateTimeToText(AsDateTime()).substr(11);
    case TFieldType::ftDateTime:
        return DateTimeToText(AsDateTime());
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", AsFloat());
        return text;
    }
    }
}

double TBinaryField::AsFloat() const {
    const char *slot = ReadSlot();
    if (!slot)
        return 0;
    switch (FDef.DataType) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return Load<double>(slot);
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return AsDateTime();
    case TFieldType::ftString:
        // An empty text field is refused by ParseFloat; it does not read as 0.
        return ParseFloat(FDef.Name, AsString());
    default:
        // The integer types and Boolean are loaded directly by AsInteger, which ends the fallback
        // between the two methods.
        return AsInteger();
    }
}

int TBinaryField::AsInteger() const {
    const char *slot = ReadSlot();
    if (!slot)
        return 0;
    switch (FDef.DataType) {
    case TFieldType::ftSmallint:
        return Load<int16_t>(slot);
    case TFieldType::ftWord:
        return Load<uint16_t>(slot);
    case TFieldType::ftInteger:
        return Load<int32_t>(slot);
    case TFieldType::ftBoolean:
        return Load<int16_t>(slot) != 0;
    default: {
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        double value = std::round(AsFloat());
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too. Casting such a value to int would be undefined.
        if (!(value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max()))
            ConvertFailure(FDef.Name, "value out of the integer range");
        return static_cast<int>(value);
    }
    }
}

bool TBinaryField::AsBoolean() const {
    const char *slot = ReadSlot();
    if (!slot)
        return false;
    switch (FDef.DataType) {
    case TFieldType::ftBoolean:
        return Load<int16_t>(slot) != 0; // any nonzero value is true
    case TFieldType::ftString: {
        std::string text = AsString();
        // The match is exact and case-sensitive; "true" or an empty text ends in the failure
        // below.
        if (text == "True")
            return true;
        if (text == "False")
            return false;
        ConvertFailure(FDef.Name, "'" + text + "' is not a valid boolean value");
    }
    default:
        return AsFloat() != 0;
    }
}

TDateTime TBinaryField::AsDateTime() const {
    const char *slot = ReadSlot();
    if (!slot)
        return 0;
    switch (FDef.DataType) {
    case TFieldType::ftDate:
        return DayAndMsToDateTime(Load<int32_t>(slot), 0);
    case TFieldType::ftTime:
        // MSecsPerDay is a double, so the division keeps the fraction: 43,200,000 ms gives 0.5,
        // which is noon on day zero.
        return Load<int32_t>(slot) / MSecsPerDay;
    case TFieldType::ftDateTime:
        return FileStampToDateTime(Load<double>(slot));
    case TFieldType::ftString: {
        TDateTime value;
        if (!TryTextToDateTime(AsString(), value))
            ConvertFailure(FDef.Name, "'" + AsString() + "' is not a valid date and time");
        return value;
    }
    default:
        return AsFloat();
    }
}

void TBinaryField::SetAsString(const std::string &value) {
    switch (FDef.DataType) {
    case TFieldType::ftString: {
        // Size characters and the NUL; the three spare bytes of the slot are never written.
        std::string ansi;
        try {
            // A text that is too long is shortened silently, while one that cannot be converted is
            // an error. Both steps come before WriteSlot, so the old text survives a failure.
            ansi = CutAnsi(Utf8ToAnsiStrict(value), static_cast<size_t>(FDef.Size));
        } catch (const EAnsiTextError &e) {
            ConvertFailure(FDef.Name, e.what());
        }
        char *slot = WriteSlot();
        // Clearing Size + 1 bytes supplies the NUL and removes the tail of a longer earlier text.
        std::memset(slot, 0, static_cast<size_t>(FDef.Size) + 1);
        std::memcpy(slot, ansi.data(), ansi.size());
        return;
    }
    case TFieldType::ftBoolean:
        if (value == "True" || value == "False")
            return SetAsBoolean(value == "True");
        ConvertFailure(FDef.Name, "'" + value + "' is not a valid boolean value");
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        TDateTime time;
        if (!TryTextToDateTime(value, time))
            ConvertFailure(FDef.Name, "'" + value + "' is not a valid date and time");
        return SetAsDateTime(time);
    }
    default:
        // Numeric fields take any floating point text and round it if they hold integers: "12.5"
        // is stored as 13 in an ftInteger field.
        return SetAsFloat(ParseFloat(FDef.Name, value));
    }
}

void TBinaryField::SetAsFloat(double value) {
    switch (FDef.DataType) {
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
        return Store(WriteSlot(), value);
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return SetAsDateTime(value);
    case TFieldType::ftString: {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value);
        return SetAsString(text);
    }
    case TFieldType::ftBoolean:
        return SetAsBoolean(value != 0);
    default: {
        // Rounding comes before the range test, so a smallint accepts 32767.4 as 32767 but refuses
        // 32767.5, which becomes 32768.
        double rounded = std::round(value);
        double low = FDef.DataType == TFieldType::ftSmallint ? -32768.0
                     : FDef.DataType == TFieldType::ftWord   ? 0.0
                                                             : -2147483648.0;
        double high = FDef.DataType == TFieldType::ftSmallint ? 32767.0
                      : FDef.DataType == TFieldType::ftWord   ? 65535.0
                                                              : 2147483647.0;
        if (!(rounded >= low && rounded <= high))
            ConvertFailure(FDef.Name, std::to_string(value) + " is out of the field's range");
        char *slot = WriteSlot();
        if (FDef.DataType == TFieldType::ftSmallint)
            Store(slot, static_cast<int16_t>(rounded));
        else if (FDef.DataType == TFieldType::ftWord)
            Store(slot, static_cast<uint16_t>(rounded));
        else
            Store(slot, static_cast<int32_t>(rounded));
    }
    }
}

void TBinaryField::SetAsInteger(int value) {
    // A double holds every 32-bit int exactly, so the detour through SetAsFloat loses nothing and
    // brings its range checks along.
    SetAsFloat(value);
}

void TBinaryField::SetAsBoolean(bool value) {
    if (FDef.DataType == TFieldType::ftBoolean)
        Store(WriteSlot(), static_cast<int16_t>(value ? 1 : 0));
    else if (FDef.DataType == TFieldType::ftString)
        SetAsString(value ? "True" : "False");
    else
        SetAsFloat(value ? 1 : 0);
}

void TBinaryField::SetAsDateTime(TDateTime value) {
    // The calendar's years 1..9999: day -693593 is 0001-01-01, day 2958465 is 9999-12-31.
    if (!(value > -693594 && value < 2958466))
        ConvertFailure(FDef.Name, "the date and time is out of range");
    int32_t day, ms;
    // A value of 1.75 splits into day 693595 and 64,800,000 ms. A date field keeps just the first
    // number and a time field just the second, so the other half is dropped.
    DateTimeToDayAndMs(value, day, ms);
    switch (FDef.DataType) {
    case TFieldType::ftDate:
        return Store(WriteSlot(), day);
    case TFieldType::ftTime:
        return Store(WriteSlot(), ms);
    case TFieldType::ftDateTime:
        return Store(WriteSlot(), DateTimeToFileStamp(value));
    case TFieldType::ftString:
        return SetAsString(DateTimeToText(value));
    default:
        return SetAsFloat(value);
    }
}
