/*
 * Maps an entry to its activity-log text in the UI's language. The language is asked for on the
 * first call and kept; Japanese literals are converted from UTF-8 to ANSI, while the English ones
 * are ASCII and need no conversion.
 */
#include "web/server/gate/GateStrings.h"

#include "platform/system/CodePage.h"
#include "shared/services/locale/UiLocale.h"

std::string GateString(TGateString entry) {
    static const bool japanese = IsJapaneseUi();
    switch (entry) {
    case TGateString::SpcKeySums:
        return japanese ? Utf8ToAnsi("SPCデータ取得 (KF) ") : "SPC Data (KF) ";
    case TGateString::SpcKeyPairSums:
        return japanese ? Utf8ToAnsi("SPCデータ取得 (KFF)") : "SPC Data (KFF)";
    case TGateString::SpcTimeGroups:
        return japanese ? Utf8ToAnsi("SPCデータ取得 (DFn) ") : "SPC Data (DFn) ";
    case TGateString::LoadFile:
        return japanese ? Utf8ToAnsi("ファイル取得") : "load file";
    case TGateString::LoadTrend:
        return japanese ? Utf8ToAnsi("トレンド取得") : "load trend";
    }
    // Reached only by a value outside the enumeration; the text is then empty.
    return {};
}
