// Defaults of the summary grid's columns; the captions are resource texts.
#include "events/manager/settings/ColsDef.h"

#include "events/manager/settings/KevValues.h"
#include "events/manager/settings/ResText.h"

namespace {

struct TColumnDefault {
    const char *Name;
    const char *Caption;
    int Width;
    int Sort;
};

// Default sort: status ascending, acknowledged ascending, level and raise time descending.
constexpr TColumnDefault ColumnDefaults[TColsDef::Count] = {
    {"01:POINT", "ポイント名", 100, 0}, {"02:STATUS1", "状態", 100, 1},    {"03:STATUS2", "内容", 100, 0},
    {"04:LEVEL", "レベル", 50, -3},     {"05:ACK", "確認", 30, 2},         {"06:START", "発生日時", 100, -4},
    {"07:FINISH", "復旧日時", 100, 0},  {"08:ERRVAL", "発生時値", 100, 0}, {"09:RVAL", "復旧時値", 100, 0},
    {"10:CV", "現在値", 100, 0},        {"11:CSTR", "状態文字列", 100, 0},
};

} // namespace

int TCol1Def::ColumnId() const {
    return LeadingInt(fName);
}

void TColsDef::Clear() {
    for (int i = 0; i < Count; ++i) {
        const TColumnDefault &d = ColumnDefaults[i];
        col[i] = TCol1Def{d.Name, ResText(d.Caption), "1", d.Width, d.Sort};
    }
}
