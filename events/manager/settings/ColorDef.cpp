// The row-colour list and the conversion of its stored colour texts.
#include "events/manager/settings/ColorDef.h"

#include "events/manager/settings/KevValues.h"

// Turns stored colour texts into colour values and manages the rule items. The converted colours
// follow the texts only when ConvertColors is called. Items are allocated singly, so pointers from
// Add survive later growth of the list.
void TColorDef1::ConvertColors() {
    fColor = LeadingInt(fStrColor1);
    fBkColor = LeadingInt(fstrColor2);
}

bool TColorDef1::IsEmpty() const {
    return fPoint.empty() && fCaption.empty() && fAck.empty() && fLevel == 0 && !fbS1 && !fbS2 && !fbS3 && !fbS4 &&
           fStrColor1.empty() && fstrColor2.empty();
}

TColorDef1 *TColorDef::Add() {
    FItems.push_back(std::make_unique<TColorDef1>());
    return FItems.back().get();
}

TColorDef1 *TColorDef::ReadItem(int index) const {
    return FItems.at(static_cast<size_t>(index)).get();
}

void TColorDef::Clear() {
    FItems.clear();
}
