#include "web/server/gate/GateStrings.h"

#include "platform/system/CodePage.h"
#include "shared/services/locale/UiLocale.h"

std::string GateString(TGateString entry) {
    static const bool japanese = IsJapaneseUi();
    switch (entry) {
    case TGateString::LoadFile:
        return japanese ? Utf8ToAnsi("ファイル取得") : "load file";
    case TGateString::LoadTrend:
        return japanese ? Utf8ToAnsi("トレンド取得") : "load trend";
    }
    return {};
}
