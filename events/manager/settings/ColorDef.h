// Row-colour rules of the event summary (element "RowColor"): masks over point name, event text
// and acknowledgement, the lowest level, the statuses they apply to, and the colours and blink
// they give. An ordered list that owns its items; the first matching item wins.
#pragma once

#include "platform/ui/Color.h"

#include <memory>
#include <string>
#include <vector>

struct TColorDef1 {
    std::string fPoint;      // mask of the point's display name
    std::string fCaption;    // mask of the event text
    std::string fAck;        // mask of "1" (acknowledged) or "0"
    int fLevel = 0;          // lowest level the rule applies to
    bool fbS1 = false;       // status "1", raised
    bool fbS2 = false;       // status "3", normal
    bool fbS3 = false;       // status "4", disabled
    bool fbS4 = false;       // status "2", information
    std::string fStrColor1;  // text colour as stored (decimal or "$" hexadecimal)
    std::string fstrColor2;  // background colour as stored
    TColor fColor = clBlack; // fStrColor1 converted
    TColor fBkColor = clBlack;
    int fiBlink = 0; // non-zero: the row blinks

    // Sets fColor and fBkColor from their stored texts.
    void ConvertColors();
    // Masks, level, status flags and colour texts all empty, 0 or false: not written.
    bool IsEmpty() const;
};

class TColorDef {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // Appends a new empty item and answers it; it lives until Clear.
    TColorDef1 *Add();
    // Item 0 .. Count-1; other indexes throw std::out_of_range.
    TColorDef1 *ReadItem(int index) const;
    void Clear();

private:
    std::vector<std::unique_ptr<TColorDef1>> FItems;
};
