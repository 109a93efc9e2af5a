// Colour texts of the settings document: the platform's colour names, else "$" and eight
// hexadecimal digits; read back from a name (any case) or an integer text.
#pragma once

#include "platform/ui/Color.h"

#include <string>

std::string GanttColorToText(TColor color);
// False for a text that is neither a name nor an integer.
bool TryGanttTextToColor(const std::string &text, TColor &color);
// Decimal text, or "$" and hexadecimal digits; false for anything else.
bool TryGanttTextToInt(const std::string &text, long long &value);
