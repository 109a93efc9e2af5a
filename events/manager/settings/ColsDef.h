// The eleven grid columns of the event summary (element "ColumnDef"): identity, header text,
// visibility, width and sort key of each, with their defaults.
#pragma once

#include <array>
#include <string>

struct TCol1Def {
    std::string fName;    // "NN:NAME"; the number before ":" is the column id
    std::string fCaption; // header text
    std::string fVisible; // one character, "1" = shown
    int fWidth = 100;     // pixels
    int fSort = 0;        // 0 = no sort key; |n| is the priority (1 first), negative = descending

    // The number before ":" of the name (0 when there is none).
    int ColumnId() const;
};

class TColsDef {
public:
    static constexpr int Count = 11;

    TColsDef() { Clear(); }

    std::array<TCol1Def, Count> col;

    // Column n, 1 to 11; other numbers throw std::out_of_range.
    TCol1Def &Column(int n) { return col.at(static_cast<size_t>(n - 1)); }
    const TCol1Def &Column(int n) const { return col.at(static_cast<size_t>(n - 1)); }

    // All columns shown with their default names, captions, widths and sort keys.
    void Clear();
};
