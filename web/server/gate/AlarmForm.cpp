// Reading of the alarm pages' form.
#include "web/server/gate/AlarmForm.h"

#include "platform/system/CodePage.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// Turns the posted text of an alarm page into a TAlarmForm, and that form into the comma-joined
// ids that end up inside an SQL statement. ReadAlarmForm splits the text first and decodes each
// piece afterwards; AlarmIdText then picks the id source by the button pressed. Ids pass through
// TryDecimal and are written anew from the int, so 007 leaves as 7 and no posted text reaches the
// result unchanged.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A decimal integer within int, optionally signed, nothing else.
bool TryDecimal(const std::string &text, int &value) {
    // Eleven characters is the length of -2147483648, the longest int.
    if (text.empty() || text.size() > 11)
        return false;
    size_t digits = text[0] == '-' ? 1 : 0;
    if (digits == text.size())
        return false;
    for (size_t i = digits; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9')
            return false;
    errno = 0;
    long n = std::strtol(text.c_str(), nullptr, 10);
    // Eleven digits such as 99999999999 pass the length test, so the range is checked here; errno
    // covers platforms where long is no wider than int.
    if (errno != 0 || n < INT_MIN || n > INT_MAX)
        return false;
    value = static_cast<int>(n);
    return true;
}

void AppendId(std::string &out, int id) {
    if (!out.empty())
        out += ',';
    out += std::to_string(id);
}

} // namespace

std::string DecodeFormText(const std::string &text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must be hexadecimal: %41 gives 4 * 16 + 1 = 65, the letter A, while %zz
        // stays as it is.
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            // Skipping the digits means the result is not decoded a second time: %2541 becomes
            // %41.
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

TAlarmForm ReadAlarmForm(const std::string &formText) {
    // The pages are served in Shift_JIS, so the posted caption is compared in that form and not in
    // UTF-8.
    static const std::string AllValue = Utf8ToAnsi("全確認");
    TAlarmForm form;
    size_t at = 0;
    while (at < formText.size()) {
        size_t end = formText.find('&', at);
        if (end == std::string::npos)
            end = formText.size();
        // Cutting before decoding keeps an encoded separator inside its value: T1=a%26b yields the
        // value a&b.
        std::string field = formText.substr(at, end - at);
        at = end + 1;
        size_t equals = field.find('=');
        if (equals == std::string::npos)
            break;
        std::string name = DecodeFormText(field.substr(0, equals));
        std::string value = DecodeFormText(field.substr(equals + 1));
        int id = 0;
        if (name == "T1") {
            form.Password = value;
        } else if (name == "B1") {
            form.Action = TAlarmAction::Refresh;
        } else if (name == "B2") {
            // When several button fields are posted, the last one read decides the action.
            form.Action = TAlarmAction::AcknowledgeTicked;
        } else if (value == AllValue) {
            form.Action = TAlarmAction::AcknowledgeAll;
            form.AllIds = name;
        } else if (name == "ACKID" && form.Ticked.size() < MaxAckIds && TryDecimal(value, id)) {
            form.Ticked.push_back(id);
        }
    }
    return form;
}

std::string AlarmIdText(const TAlarmForm &form) {
    std::string out;
    if (form.Action == TAlarmAction::AcknowledgeAll) {
        const std::string &list = form.AllIds;
        size_t count = 0;
        // The test includes the end position, so an empty list or a trailing comma, as in 3, with
        // nothing after it, yields an empty item and is refused below.
        for (size_t at = 0; at <= list.size();) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos)
                comma = list.size();
            std::string item = list.substr(at, comma - at);
            int id = 0;
            // Stricter than TryDecimal, which accepts a leading minus.
            bool digitsOnly = !item.empty() && item.find_first_not_of("0123456789") == std::string::npos;
            // One bad item voids the whole list, so a damaged name acknowledges nothing instead of
            // a part.
            if (!digitsOnly || !TryDecimal(item, id))
                return std::string();
            // Items past the limit are still checked but no longer added.
            if (++count <= MaxAckIds)
                AppendId(out, id);
            at = comma + 1;
        }
        return out;
    }
    if (form.Action == TAlarmAction::AcknowledgeTicked)
        for (int id : form.Ticked)
            AppendId(out, id);
    return out;
}
