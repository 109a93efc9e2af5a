// UTF-8 std::string to and from QString, at the edge between the suite's text and Qt's widgets.
#pragma once

#include <QString>
#include <string>

inline QString ToQString(const std::string &text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
inline std::string ToStdString(const QString &text) {
    return text.toStdString();
}
