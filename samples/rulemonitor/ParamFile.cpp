// Reading and writing the monitor's parameter file.
#include "samples/rulemonitor/ParamFile.h"

#include "platform/system/CodePage.h"
#include "platform/system/DocumentError.h"
#include "platform/system/TextFile.h"
#include "shared/services/secrets/PasswordProtection.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// Turns the monitor's settings into Shift_JIS text and back. The file carries no field names: a
// value is known only by its place, and an item ";" ends it, so ParseParamFile and FormatParamFile
// must keep the same field order. Reading goes from the raw bytes through decoding to the item
// reader, and writing checks that each value would read back before the file is touched. Both
// directions report failure by throwing EParamFile.
constexpr int ShiftJis = 932;

// Drops bytes up to and including the blank, so tabs and other control characters go too. The cast
// matters where char is signed: the bytes of Japanese UTF-8 text would be negative and count as
// blanks.
std::string Trimmed(std::string_view text) {
    size_t begin = 0, end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return std::string(text.substr(begin, end - begin));
}

// The file's items in order: each ends at a comma or a line end, blanks around it dropped.
class TItemReader {
public:
    explicit TItemReader(std::string text) : FText(std::move(text)) {}
    bool AtEnd() const { return FPos >= FText.size(); }
    // Takes the separator along with the item, and CR LF counts as one. Taken as two, the line end
    // after ";" would leave an empty item at the front of the next field.
    std::string Next() {
        size_t start = FPos;
        while (FPos < FText.size() && FText[FPos] != ',' && FText[FPos] != '\r' && FText[FPos] != '\n')
            ++FPos;
        std::string item = Trimmed(std::string_view(FText).substr(start, FPos - start));
        if (FPos < FText.size()) {
            if (FText[FPos] == '\r' && FPos + 1 < FText.size() && FText[FPos + 1] == '\n')
                ++FPos;
            ++FPos;
        }
        return item;
    }
    // The items up to ";" (or the end of the file).
    std::vector<std::string> Field() {
        // "a,b,;" gives the items a and b, and ",;" gives one empty item. At the end of the text
        // the list is empty, which the callers turn into "" or 0.
        std::vector<std::string> items;
        while (!AtEnd()) {
            std::string item = Next();
            if (item == ";")
                break;
            items.push_back(std::move(item));
        }
        return items;
    }

private:
    std::string FText;
    size_t FPos = 0;
};

// Puts back the commas that split a value, such as a column list. Blanks around them are lost: "a
// , b" comes back as "a,b".
std::string Joined(const std::vector<std::string> &items) {
    std::string value;
    for (size_t i = 0; i < items.size(); ++i)
        value += (i ? "," : "") + items[i];
    return value;
}

std::string DecodeBytes(std::string_view bytes, const std::string &path) {
    // Only a marked file is UTF-8: half-width kana in Shift_JIS can look like UTF-8.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return DecodeTextFile(bytes);
    std::u16string wide;
    CodePageToUtf16(ShiftJis, bytes, wide, true);
    // U+FFFD is the mark for undecodable input and has no Shift_JIS code of its own, so finding it
    // means that the bytes were not valid text.
    if (wide.find(u'\uFFFD') != std::u16string::npos)
        throw EParamFile(DocumentOpenError(path, "a rule monitor parameter file",
                                           "it holds bytes that are not Shift_JIS text"));
    return Utf16ToUtf8(wide);
}

// Only the last item of the field counts, so "5,10,;" gives 10. A missing or empty item gives 0.
std::int16_t FieldInteger(const std::vector<std::string> &items, const char *field, const std::string &path) {
    if (items.empty() || items.back().empty())
        return 0;
    const std::string &text = items.back();
    size_t pos = 0;
    long value = 0;
    bool ok = true;
    try {
        value = std::stol(text, &pos, 10);
    } catch (...) {
        ok = false;
    }
    // stol stops at the first character that is not a digit: "12x" gives 12 with pos 2 of 3 and is
    // refused here. The range is checked before the cast, since 40000 does not fit 16 bits.
    if (!ok || pos != text.size() || value < -32768 || value > 32767)
        throw EParamFile(DocumentOpenError(path, "a rule monitor parameter file",
                                           std::string(field) + " \"" + PrintableText(text, 40) +
                                               "\" is not a whole number from -32768 to 32767"));
    return static_cast<std::int16_t>(value);
}

// Why a value would not read back as it stands, or "".
std::string StorageProblem(const std::string &value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        return "it holds a line break";
    size_t start = 0;
    // Splits the value at commas just as the reader will. "a,;,b" is refused because reading would
    // stop after a, while "a;b" passes, as no item of it is ";" alone.
    for (;;) {
        size_t comma = value.find(',', start);
        if (Trimmed(std::string_view(value).substr(start, comma == std::string::npos ? std::string::npos
                                                                                     : comma - start)) == ";")
            return "an item of it is \";\", which ends a value in the file";
        if (comma == std::string::npos)
            return {};
        start = comma + 1;
    }
}

} // namespace

// A file that ends early is no error: the fields that are left read as empty text or 0.
TMonitorSettings ParseParamFile(std::string_view bytes, const std::string &path) {
    TItemReader reader(DecodeBytes(bytes, path));
    TMonitorSettings s;
    s.Timer = 0;
    auto text = [&reader] { return Joined(reader.Field()); };
    s.SName = text();
    s.UID = text();
    // "Null" is what FormatParamFile writes for an empty user name or password.
    if (s.UID == "Null")
        s.UID.clear();
    std::string password = text();
    if (password == "Null")
        password.clear();
    // A password that is not in the protected form is taken as it stands.
    if (TPasswordProtector::IsProtected(password)) {
        try {
            password = UserPasswordProtector().Unprotect(password);
        } catch (const EPasswordProtection &e) {
            throw EParamFile(DocumentOpenError(path, "a rule monitor parameter file",
                                               std::string("its password cannot be opened: ") + e.what()));
        }
    }
    s.PWD = password;
    s.PName = text();
    s.Table = text();
    s.DName = text();
    s.SQL = text();
    s.bUSE = FieldInteger(reader.Field(), "the start-up switch", path);
    s.bMailUse = FieldInteger(reader.Field(), "the mail switch", path);
    s.Timer = FieldInteger(reader.Field(), "the interval", path);
    for (int i = 0; i < StoredRuleCount; ++i)
        s.MailP[static_cast<size_t>(i)] = text();
    return s;
}

TMonitorSettings ReadParamFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EParamFile(DocumentOpenError(path, "a rule monitor parameter file", "it cannot be opened"));
    std::ostringstream bytes;
    // An empty file sets the fail bit on the string stream only, so it passes the check below and
    // parses to empty settings.
    bytes << in.rdbuf();
    if (in.bad())
        throw EParamFile(DocumentOpenError(path, "a rule monitor parameter file", "it cannot be read"));
    return ParseParamFile(bytes.str(), path);
}

// Builds the whole file in memory and throws on the first value that cannot be stored. The
// interval is written from timerText and not from settings.Timer.
std::string FormatParamFile(const TMonitorSettings &settings, const std::string &timerText) {
    std::string text;
    auto line = [&text](const std::string &name, const std::string &value) {
        if (std::string problem = StorageProblem(value); !problem.empty())
            throw EParamFile("the " + name + " \"" + PrintableText(value, 40) + "\" cannot be stored: " + problem);
        // The comma ends the last item and ";" ends the field: "10000" is stored as "10000,;" and
        // read back as the single item 10000.
        text += value + ",;\r\n";
    };
    line("data source name", settings.SName);
    line("user name", settings.UID.empty() ? "Null" : settings.UID);
    line("password", settings.PWD.empty() ? "Null" : UserPasswordProtector().Protect(settings.PWD));
    line("chart settings file name", settings.PName);
    line("table name", settings.Table);
    line("date-time column name", settings.DName);
    line("data column names", settings.SQL);
    // The blank in front of the number is trimmed away on reading.
    line("start-up switch", " " + std::to_string(settings.bUSE));
    line("mail switch", " " + std::to_string(settings.bMailUse));
    line("interval", timerText);
    for (int i = 0; i < StoredRuleCount; ++i)
        line("command line of rule " + std::to_string(i + 1), settings.MailP[static_cast<size_t>(i)]);
    std::u16string wide = Utf8ToUtf16(text);
    std::string bytes;
    Utf16ToCodePage(ShiftJis, wide, bytes);
    // Converting back and comparing finds characters the code page lacks, because a substitute or
    // a dropped character makes the two texts differ.
    std::u16string back;
    CodePageToUtf16(ShiftJis, bytes, back, true);
    if (back != wide)
        throw EParamFile("the settings hold a character that Shift_JIS cannot store");
    return bytes;
}

void WriteParamFile(const std::string &path, const TMonitorSettings &settings, const std::string &timerText) {
    // Formatting comes before any file is opened, so settings that cannot be stored leave neither
    // a part file nor a changed parameter file.
    std::string bytes = FormatParamFile(settings, timerText);
    // Written beside the file and moved over it, so a failed write keeps the old file.
    const std::string part = path + ".part";
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (!out)
        throw EParamFile("the parameter file \"" + path + "\" cannot be written");
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // close writes out what is still buffered, so a full disk may show only now. The stream is
    // tested before rename, which keeps an incomplete part file from replacing the old one; on
    // either failure the part file is removed.
    if (!out || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw EParamFile("the parameter file \"" + path + "\" cannot be written");
    }
}
