// Reading the sample hosts' fields.
#include "samples/charthost/FieldValues.h"

#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"

#include <QLineEdit>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string Text(const QLineEdit *field) {
    return field->text().toStdString();
}

void Refuse(const std::string &message) {
    KvMessageBox(message, "KorSPC", MB_OK | MB_ICONERROR);
}

// Gets its number through FieldDouble, which has already shown its own message on failure, so a
// bad field gives one message and not two. The range test runs on the rounded value: for 16 bits
// "32767.4" becomes 32767 and passes, while "32767.5" becomes 32768 and is refused.
bool RoundedInRange(const QLineEdit *field, double low, double high, double &rounded) {
    double value = 0;
    if (!FieldDouble(field, value))
        return false;
    rounded = std::nearbyint(value);
    if (rounded < low || rounded > high) {
        Refuse("'" + Text(field) + "' は整数の範囲を超えています");
        return false;
    }
    return true;
}

} // namespace

bool FieldDouble(const QLineEdit *field, double &value) {
    const std::string text = field->text().trimmed().toStdString();
    // Infinity and NaN are refused here because a NaN would slip through RoundedInRange, where
    // both comparisons with it are false.
    if (!TryTextToFloat(text, value) || !std::isfinite(value)) {
        Refuse("'" + Text(field) + "' は有効な浮動小数点数ではありません");
        return false;
    }
    return true;
}

bool FieldInt32(const QLineEdit *field, std::int32_t &value) {
    double rounded = 0;
    if (!RoundedInRange(field, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max(),
                        rounded))
        return false;
    // The cast is well defined only because the range was checked first; value is left untouched
    // on refusal.
    value = static_cast<std::int32_t>(rounded);
    return true;
}

bool FieldInt16(const QLineEdit *field, std::int16_t &value) {
    double rounded = 0;
    if (!RoundedInRange(field, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max(),
                        rounded))
        return false;
    value = static_cast<std::int16_t>(rounded);
    return true;
}

bool FieldDateTime(const QLineEdit *field, TDateTime &value) {
    if (!TryTextToDateTime(field->text().trimmed().toStdString(), value)) {
        Refuse("'" + Text(field) + "' は正しい日付と時刻ではありません");
        return false;
    }
    return true;
}

std::string NumberFieldText(double value) {
    char buffer[64];
    // Fifteen significant digits without trailing zeros: 12.0 gives "12" and 1.0 / 3 gives
    // "0.333333333333333".
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}
