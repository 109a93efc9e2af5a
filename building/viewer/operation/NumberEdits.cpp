/*
 * Reads numbers out of edit texts: the strict readers trim the text, parse it and leave value
 * untouched when they return false, while LeadingWhole takes what it can.
 */
#include "building/viewer/operation/NumberEdits.h"

#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

std::string TrimBlanks(const std::string &text) {
    const size_t b = text.find_first_not_of(" \t\r\n"), e = text.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : text.substr(b, e - b + 1);
}

bool ReadWholeNumber(const std::string &text, int &value) {
    const std::string t = TrimBlanks(text);
    if (t.empty()) {
        value = 0;
        return true;
    }
    char *end = nullptr;
    const long v = std::strtol(t.c_str(), &end, 10);
    // An unparsed rest such as the x of 12x fails. On overflow strtol returns the limit of long,
    // which the range test rejects.
    if (*end || v < -1000000 || v > 1000000)
        return false;
    value = int(v);
    return true;
}

bool ReadRealNumber(const std::string &text, double &value) {
    const std::string t = TrimBlanks(text);
    if (t.empty()) {
        value = 0;
        return true;
    }
    char *end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (*end || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

int LeadingWhole(const std::string &text) {
    // 12abc gives 12; larger numbers are clamped to a million either way.
    const long v = std::strtol(TrimBlanks(text).c_str(), nullptr, 10);
    return int(std::max(-1000000L, std::min(v, 1000000L)));
}

TButton *NewStepper(QWidget *parent, const std::string &name, bool up) {
    auto *b = new TButton(parent, name, up ? "▲" : "▼");
    b->setFixedWidth(b->fontMetrics().horizontalAdvance("▲") + 14);
    return b;
}
