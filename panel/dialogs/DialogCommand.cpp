// Reading of the dialog-window commands.
#include "panel/dialogs/DialogCommand.h"

#include <climits>
#include <strings.h>

namespace {

// Turns a dialog-window command and its argument into a TDialogCommand: the kind from the leading
// word, then four numbers and up to two quoted texts from the rest, and option and path from the
// argument. One index runs through the text after the word, and each step continues where the last
// one stopped. Parsing ends at the first missing piece and returns what was read so far.
bool StartsWithWord(const std::string &text, const char *word, size_t length) {
    return text.size() >= length && strncasecmp(text.c_str(), word, length) == 0;
}

void SkipBlanks(const std::string &text, size_t &i) {
    while (i < text.size() && text[i] == ' ')
        ++i;
}

// An unsigned decimal (a leading minus gives the negative value); no digits gives -1.
int ReadNumber(const std::string &text, size_t &i) {
    SkipBlanks(text, i);
    bool negative = false;
    if (i < text.size() && text[i] == '-') {
        negative = true;
        ++i;
    }
    long long value = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        // Once the value reaches INT_MAX further digits are consumed but not added, so the index
        // still ends behind the number and long long cannot overflow. 99999999999 becomes
        // 2147483647.
        if (value < INT_MAX)
            value = value * 10 + (text[i] - '0');
    }
    if (!digits)
        return -1;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

} // namespace

TDialogCommand ParseDialogCommand(const std::string &command, const std::string &argument) {
    TDialogCommand result;
    size_t length = 0;
    // No word boundary is checked, because the first number may follow directly, as in
    // "OneWindow100,50". The length must equal that of the word, since it also cuts off the tail.
    if (StartsWithWord(command, "OneWindow", 9))
        result.Kind = TDialogKind::OneWindow, length = 9;
    else if (StartsWithWord(command, "OtherWindow", 11))
        result.Kind = TDialogKind::OtherWindow, length = 11;
    else if (StartsWithWord(command, "ShowModal", 9))
        result.Kind = TDialogKind::ShowModal, length = 9;
    else
        return result;

    // The argument: ":option:path", or the path.
    result.Path = argument;
    // ":2:plant.kvmn" gives option "2" and path "plant.kvmn"; later colons stay in the path.
    // Without a second colon the whole argument, leading colon included, remains the path.
    if (argument.starts_with(':')) {
        const size_t second = argument.find(':', 1);
        if (second != std::string::npos) {
            result.Option = argument.substr(1, second - 1);
            result.Path = argument.substr(second + 1);
        }
    }

    const std::string tail = command.substr(length);
    size_t i = 0;
    int *fields[] = {&result.X, &result.Y, &result.Width, &result.Height};
    // A field may be empty: ",,400,300" leaves X and Y at -1 and still reads the size.
    for (int f = 0; f < 4; ++f) {
        *fields[f] = ReadNumber(tail, i);
        // The fourth number needs no comma after it; the search for quotes starts right behind it.
        if (f == 3)
            break;
        SkipBlanks(tail, i);
        if (i >= tail.size() || tail[i] != ',')
            return result; // the rest stays -1 and the quoted texts are not read
        ++i;
    }
    size_t q1 = tail.find('"', i);
    if (q1 == std::string::npos)
        return result;
    size_t q2 = tail.find('"', q1 + 1);
    if (q2 == std::string::npos)
        return result;
    result.Caption = tail.substr(q1 + 1, q2 - q1 - 1);
    // An absent or unclosed second text leaves the caption already stored.
    size_t q3 = tail.find('"', q2 + 1);
    if (q3 == std::string::npos)
        return result;
    size_t q4 = tail.find('"', q3 + 1);
    if (q4 == std::string::npos)
        return result;
    result.Rename = tail.substr(q3 + 1, q4 - q3 - 1);
    return result;
}
