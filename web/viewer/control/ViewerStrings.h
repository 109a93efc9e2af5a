// The viewer's own user-visible texts (its string resources by number) and the font of its
// status screen.
#pragma once

#include <string>

enum TViewerString : int {
    StrConfirmMessage = 208,
    StrConfirmCaption = 209,
    StrOutOfRange = 211,
    StrCannotWrite = 216,
    StrWarning = 217,
    StrFailToWrite = 218,
    StrReadPassword = 219,
    StrReinput = 220,
    StrNoKdaFile = 221,
    StrFileNameLine = 223,
    StrFileReadError = 224,
    StrInputPassword = 225,
    StrCannotConnect = 228,
};

std::string ViewerString(TViewerString id);
// The first "%s" of format replaced by name.
std::string FormatWithName(const std::string &format, const std::string &name);

// The heavy serif face of the status screen.
inline constexpr const char *StatusFontFace = "IPAMincho";
