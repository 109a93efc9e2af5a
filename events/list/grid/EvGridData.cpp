// Loading the event grid: connect, expand the query template, fetch at most 10,000 rows into
// the cell block, colour each row, and arm the refresh timers. A refresh reuses the source,
// the colour rules and the value tables and only runs the query again.
#include "events/list/grid/EvGridData.h"

#include "events/list/grid/EvGridInfo.h"
#include "events/list/grid/FontText.h"
#include "events/list/grid/GridSource.h"
#include "events/list/grid/GridText.h"
#include "events/list/grid/QueryMarkers.h"
#include "platform/system/ProblemReport.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/xml/Encoding.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int ThrottleMs = 3000;
constexpr int SafetyMs = 3600000;
constexpr int BlinkMs = 1000;

bool IsRow(int fetched) {
    return fetched == 0 || fetched == 1;
}

// A number of the result: '.' as decimal separator; an empty or unreadable text has no value.
double CellNumber(const std::string &text) {
    double value = 0;
    return TryTextToFloat(text, value) ? value : TEvGridData::NoValue;
}

// A number in a colour key: "%g", six significant digits, as the colour table's patterns are written.
std::string ColorKeyNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

TEvGridData::TEvGridData() : fStrList{"", "1", "0"} {
    fDefaultFontInfo = EncodeFontText(fFont);
}

TEvGridData::~TEvGridData() = default;

const std::string &TEvGridData::StringAt(std::int32_t index) const {
    // Two definitions of one position may have stored a number where a string is read.
    return index >= 0 && static_cast<size_t>(index) < fStrList.size() ? fStrList[static_cast<size_t>(index)]
                                                                      : fStrList[siEmpty];
}

const std::string &TEvGridData::CellString(int r, const TColDef1 &d) const {
    if (d.fDBPos < 0 || static_cast<size_t>(d.fDBPos) + 1 >= CellsPerRow())
        return fStrList[siEmpty];
    return StringAt(Row(r)[d.fDBPos + 1].strIndex);
}

const TColDef1 *TEvGridData::DefinitionAt(int dbPos) const {
    for (const auto &d : fDefList)
        if (d->fDBPos == dbPos)
            return d.get();
    return nullptr;
}

void TEvGridData::LoadData(bool bRefresh) {
    if (fbRefreshPending) {
        fbRefreshPending = false;
        bRefresh = false;
    }
    for (auto &key : fLastKeys)
        key.second = false;
    if (fiDirtyinACK > 0) {
        fbReqest = false;
        fbDirtyInAck = true;
        return;
    }
    InitHeader();
    if (!fTimer) {
        fTimer = std::make_unique<TTimer>();
        fTimer->SetEnabled(false);
        fTimer->SetInterval(ThrottleMs);
        fTimer->OnTimer = [this] {
            fTimer->SetEnabled(false);
            if (fbReqest)
                LoadData(true);
        };
        fTimerRe = std::make_unique<TTimer>();
        fTimerRe->SetEnabled(false);
        fTimerRe->SetInterval(SafetyMs);
        fTimerRe->OnTimer = [this] { LoadData(true); };
    }
    if (bRefresh && fTimer->Enabled()) {
        fbReqest = true;
        return;
    }
    fbRefreshPending = false;
    fTimer->SetEnabled(false);
    fTimerRe->SetEnabled(false);
    if (!bRefresh)
        Subscribe();
    if (fDefList.empty()) {
        ArmTimers();
        return;
    }

    fFilteredList.clear();
    ConnectSource(bRefresh);
    if (!fDB) {
        ArmTimers();
        return;
    }

    // Whatever happens from here on, the load ends with the query closed and the timers armed.
    struct TCloseLoad {
        TEvGridData &G;
        ~TCloseLoad() {
            std::erase_if(G.fLastKeys, [](const auto &key) { return !key.second; });
            if (G.fDB) {
                try {
                    G.fDB->Final();
                } catch (const std::exception &) {
                    // A source that fails to close is dropped; the next load connects anew.
                    G.fDB.reset();
                }
            }
            G.ArmTimers();
        }
    } close{*this};

    if (!bRefresh)
        ReadColorList();
    if (!bRefresh || !fMapList)
        RebuildMapList();
    if (fMapList->empty())
        return;

    if (!bRefresh)
        ReadSoundTable();
    fErrorMsg.clear();
    const std::string sql = ExpandQueryMarkers(fData.fSQL, fDefList);
    SetReconnect(*fDB);
    try {
        RunGridQuery(*fDB, sql, fData.fMaxRec);
    } catch (const std::exception &e) {
        fDB.reset();
        fFilteredList.clear();
        fRowCount = 2;
        fErrorMsg = e.what();
        ReportProblem(fbInWeb ? fErrorMsg : "data source \"" + fData.fDBDsn + "\": " + fErrorMsg);
        Repaint();
    }

    fColWidths.resize(fMapList->size() + 1);
    fRowCells = fDefList.size() + 1;
    fpDataArray.assign(static_cast<size_t>(MaxRows) * fRowCells, TData1{});
    fStrList.assign({"", "1", "0"});
    fRecordCount = 0;
    if (!bRefresh) {
        fColWidths[0] = fData.fbShowLineNo ? TextWidth("88888") : 10;
        for (size_t c = 1; c < fColWidths.size(); ++c)
            fColWidths[c] = (*fMapList)[c - 1]->fWidth;
    }
    if (fDB) {
        FetchRows();
        SyncAs1();
        ApplyLocalFilter(false);
    }
}

void TEvGridData::ConnectSource(bool bRefresh) {
    if (fDB && !fDB->Connected())
        fDB.reset();
    if (!bRefresh || !fDB) {
        fDB.reset();
        fDB = OpenGridSource(fData, {fbInWeb, fHttpServer, fFilename, fClientSite, fRemotePort});
    }
    if (!fDB->Connected()) {
        fErrorMsg = GridSourceFailure(*fDB, fbInWeb ? (fHttpServer.empty() ? fFilename : fHttpServer) : fData.fDBDsn);
        fDB.reset();
        fMapList.reset();
        fbRefreshPending = true;
        // Said over the grid, never an empty list; the connection has reported its reason.
        fRowCount = 2;
        Repaint();
    }
}

void TEvGridData::ReadColorList() {
    if (fColorList)
        fColorList->clear();
    else
        fColorList = std::make_unique<TColorList>();
    const int keyColumns =
        static_cast<int>(std::count_if(fDefList.begin(), fDefList.end(), [](const auto &d) { return d->fbColor; }));
    if (!fData.fSQLC.empty())
        ReadColorRules(*fDB, fData.fSQLC, keyColumns, *fColorList);
}

void TEvGridData::RebuildMapList() {
    fMapList = std::make_unique<std::vector<TColDef1 *>>();
    for (const auto &d : fDefList) {
        d->fStrHash00.reset();
        if (!d->fVisible)
            continue;
        fMapList->push_back(d.get());
        const int kind = d->ValueTableKind();
        if (kind == 0)
            continue;
        d->fStrHash00 = std::make_unique<TStrHash>();
        if (kind == 1 || kind == 2) {
            RunGridQuery(*fDB, d->fStrOption, 0);
            while (IsRow(fDB->FetchNext()))
                d->fStrHash00->Add(TrimRight(fDB->FieldString(0)) + "=" + TrimRight(fDB->FieldString(1)));
            fDB->Final();
        } else {
            std::vector<std::string> parts;
            SplitText(d->fStrOption, parts, ';');
            for (const std::string &part : parts)
                d->fStrHash00->Add(part);
        }
    }
}

bool TEvGridData::RowPassesValueTables() const {
    for (const auto &d : fDefList) {
        if (!(d->fVisible || d->fbCheckBox) || !d->FiltersRows() || !d->fStrHash00)
            continue;
        if (d->fDataType != dtString && d->fDataType != dtFloat)
            continue;
        std::string text = fDB->FieldString(d->fDBPos);
        if (d->fbVideo)
            text = text.substr(0, text.find('^'));
        double number = 0;
        if (d->fDataType == dtFloat)
            text = TryTextToFloat(text, number) ? FloatToText(number) : text;
        else
            text = TrimRight(text);
        if (!d->fStrHash00->HasName(text))
            return false;
    }
    return true;
}

void TEvGridData::StoreRow() {
    TData1 *row = Row(fRecordCount);
    const int cells = static_cast<int>(CellsPerRow());
    for (const auto &d : fDefList) {
        // A position outside the row would write into the next one; such a column stays empty.
        if (d->fDBPos < 0 || d->fDBPos + 1 >= cells)
            continue;
        TData1 &cell = row[d->fDBPos + 1];
        switch (d->fDataType) {
        case dtFloat:
        case dtBool:
            cell.dbl = CellNumber(fDB->FieldString(d->fDBPos));
            break;
        case dtDate:
            cell.dbl = fDB->FieldDateTime(d->fDBPos);
            break;
        case dtString: {
            std::string text = TrimRight(fDB->FieldString(d->fDBPos));
            if (text.empty()) {
                cell.strIndex = siEmpty;
            } else if (text == "1") {
                cell.strIndex = siOne;
            } else {
                cell.strIndex = static_cast<std::int32_t>(fStrList.size());
                fStrList.push_back(std::move(text));
            }
            break;
        }
        }
    }
}

void TEvGridData::FetchRows() {
    while (IsRow(fDB->FetchNext())) {
        if (!RowPassesValueTables())
            continue;
        StoreRow();
        ComputeRowColor(fRecordCount);
        ++fRecordCount;
        if (fRecordCount > MaxRows - 1 || fRecordCount >= fData.fMaxRec)
            break;
    }
}

void TEvGridData::ComputeRowColor(int r) {
    TData1 *row = Row(r);
    row[0].color = {fFontColor, fColor, false};
    std::string key;
    for (int i = 0; i + 1 < static_cast<int>(CellsPerRow()); ++i) {
        const TColDef1 *d = DefinitionAt(i);
        if (!d || !d->fbColor)
            continue;
        if (!key.empty())
            key += ';';
        const TData1 &cell = row[i + 1];
        switch (d->fDataType) {
        case dtBool:
            if (cell.dbl < EmptySwitch)
                key += cell.dbl != 0 ? "1" : "0";
            break;
        case dtFloat:
        case dtDate:
            if (cell.dbl < EmptyNumber)
                key += ColorKeyNumber(cell.dbl);
            break;
        case dtString:
            key += StringAt(cell.strIndex);
            break;
        }
    }
    if (key.empty() || !fColorList)
        return;
    const TColor1 *rule = FindColorRule(*fColorList, key);
    if (!rule)
        return;
    row[0].color = {rule->fcl, rule->bcl, rule->fbBlink};
    if (rule->fbBlink) {
        if (!fTimerBlink) {
            fTimerBlink = std::make_unique<TTimer>();
            fTimerBlink->SetInterval(BlinkMs);
            fTimerBlink->OnTimer = [this] { DoBlink(); };
        }
        fTimerBlink->SetEnabled(true);
    }
}

void TEvGridData::ArmTimers() {
    fbReqest = false;
    if (fTimer)
        fTimer->SetEnabled(fDB != nullptr);
    if (fTimerRe)
        fTimerRe->SetEnabled(fDB && (fiTagID != -1 || fData.fiKvEvent != 0));
    Repaint();
}

void TEvGridData::ApplyLocalFilter(bool) {
    fFilteredList.clear();
    for (int r = 0; r < fRecordCount; ++r)
        fFilteredList.push_back(r);
    fRowCount = fData.fb1LineD || fFilteredList.empty() ? 2 : static_cast<int>(fFilteredList.size()) + 1;
    Repaint();
}

int TEvGridData::TextWidth(const std::string &text) const {
    return QFontMetrics(ToQFont(fFont)).horizontalAdvance(QString::fromStdString(text));
}

void TEvGridData::DoBlink() {
    const bool any = std::any_of(fFilteredList.begin(), fFilteredList.end(),
                                 [this](int r) { return r < fRecordCount && Row(r)[0].color.fbBlink; });
    if (any) {
        fbBlink = !fbBlink;
        Repaint();
    } else {
        fTimerBlink->SetEnabled(false);
        fbBlink = false;
    }
}

void TEvGridData::SetBFont(bool v) {
    fData.fbFont = v;
    DecodeFontText(v ? fData.fstrFont : fDefaultFontInfo, fFont);
}

void TEvGridData::LoadFromStream(const std::string &stream) {
    TEvGridParam settings = fData;
    settings.fiHeaderMode = 0;
    TColDefList definitions;
    std::string text = stream;
    LoadEvGridInfo(settings, definitions, false, text);

    fMapList.reset();
    fLastKeys.clear();
    fSoundSync = 0;
    fSoundSyncWeb = 0;
    fFilteredList.clear();
    fRecordCount = 0;
    fData = std::move(settings);
    fDefList = std::move(definitions);
    SetBFont(fData.fbFont);
    LoadData(false);
}

void TEvGridData::LoadFromFile(const std::string &path) {
    LoadFromStream(ReadFileBytes(path));
}

std::string TEvGridData::SaveToStream() {
    if (fMapList)
        for (size_t c = 1; c < fColWidths.size() && c <= fMapList->size(); ++c)
            (*fMapList)[c - 1]->fWidth = fColWidths[c];
    std::string stream;
    LoadEvGridInfo(fData, fDefList, true, stream);
    return stream;
}

void TEvGridData::SaveToFile(const std::string &path) {
    WriteFileBytes(path, SaveToStream());
}

bool TEvGridData::ShowProp() {
    if (!fDoEdit)
        return false;
    if (fMapList)
        for (size_t c = 1; c < fColWidths.size() && c <= fMapList->size(); ++c)
            (*fMapList)[c - 1]->fWidth = fColWidths[c];
    const bool changed = fDoEdit(fData, fDefList);
    if (changed) {
        // The editor may have replaced definitions: nothing may point at the old ones.
        fMapList.reset();
        fFilteredList.clear();
        fRecordCount = 0;
        fSoundSync = 0;
        fSoundSyncWeb = 0;
        fLastKeys.clear();
        LoadData(false);
    }
    Repaint();
    return changed;
}
