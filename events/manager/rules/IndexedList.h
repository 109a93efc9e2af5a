// A list of texts, each with an attached integer: the output tag lists of a point (tag indexes)
// and the compiled expression lists of a rule (parser handles, or Lua function names with their
// load status).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct TListItem {
    std::string fText;
    int fIndex = -1;
};

using TIndexedList = std::vector<TListItem>;

// The parts of a ";"-separated text in order; the text after the last ";" counts only when not
// empty, so an empty text has no parts.
std::vector<std::string> SplitAtSemicolons(std::string_view text);

// The output tag list of a point: the trimmed text split at ";", and one empty item more when
// that gives fewer than two (so an empty text gives one empty item); every index starts as -1.
TIndexedList MakeTagList(std::string_view text);
