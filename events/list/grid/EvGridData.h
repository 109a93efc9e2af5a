// The data of the event grid, without its window: the settings and column definitions, the
// query over the event log, the rows in one flat block of 16-byte cells with a shared string
// table, the row colours and the refresh throttle. The grid control draws from it and plugs in
// the parts that need the window (alarm panel, subscriptions, sound, text filters, painting).
#pragma once

#include "events/list/grid/ColDef1.h"
#include "events/list/grid/ColorRules.h"
#include "events/list/grid/EvGridParam.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Timer.h"
#include "shared/remote/sql/AbstractSQL.h"
#include "shared/services/net/UrlUtil.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TEvGridData {
public:
    // Cell 0 of a row holds its colours; cell k (from 1) the value of result column k - 1.
    union TData1 {
        double dbl;
        std::int32_t strIndex;
        struct {
            TColor fcl;
            TColor bcl;
            bool fbBlink;
        } color;
    };
    static_assert(sizeof(TData1) == 16);

    static constexpr int MaxRows = 10000;
    static constexpr double NoValue = 1e300;
    // Readers treat numbers from 1e299 and switches from 1e200 up as empty.
    static constexpr double EmptyNumber = 1e299;
    static constexpr double EmptySwitch = 1e200;
    // Fixed entries of the string table.
    enum : std::int32_t { siEmpty = 0, siOne = 1, siZero = 2 };

    TEvGridData();
    virtual ~TEvGridData();
    TEvGridData(const TEvGridData &) = delete;
    TEvGridData &operator=(const TEvGridData &) = delete;

    TEvGridParam fData;
    TColDefList fDefList;
    // Visible definitions in display order: grid column c (from 1) shows entry c - 1.
    std::unique_ptr<std::vector<TColDef1 *>> fMapList;
    // For each displayed row (grid row 1 on) the index of its stored row.
    std::vector<int> fFilteredList;
    std::unique_ptr<TColorList> fColorList;
    std::vector<std::string> fStrList;
    // Alarm keys seen by the sound logic, each with its mark of the current load.
    std::map<std::string, bool> fLastKeys;
    std::vector<TData1> fpDataArray;
    int fRecordCount = 0;
    std::unique_ptr<TAbstractSQL> fDB;
    std::string fErrorMsg;
    bool fbReqest = false;
    bool fbRefreshPending = false;

    // Set by the control.
    bool fbInWeb = false;
    std::string fHttpServer;
    std::string fFilename;
    TSiteLocation fClientSite;
    int fRemotePort = 3778; // the remote SQLite server's port

    int fiDirtyinACK = 0;
    bool fbDirtyInAck = false;
    int fSoundSync = 0;
    int fSoundSyncWeb = 0;
    int fiTagID = -1;

    // The grid's look as the data needs it: default row colours, font, column widths.
    TColor fFontColor = clWindowText;
    TColor fColor = clWindow;
    TFont fFont;
    std::string fDefaultFontInfo;
    int fRowCount = 2;
    std::vector<int> fColWidths{10};
    bool fbBlink = false;

    // The settings editor: true when it changed the settings or the definitions.
    std::function<bool(TEvGridParam &, TColDefList &)> fDoEdit;

    // Full load (false) or refresh (true). Query errors land in fErrorMsg; other errors
    // propagate after the load is closed.
    void LoadData(bool bRefresh);
    // A settings document: read completely first, so a bad one raises and changes nothing.
    void LoadFromStream(const std::string &stream);
    void LoadFromFile(const std::string &path);
    void SaveToFile(const std::string &path);
    std::string SaveToStream();
    bool ShowProp();
    // Applies fstrFont (v true) or the default font text (v false) when it decodes.
    void SetBFont(bool v);
    void ComputeRowColor(int r);

    TData1 *Row(int r) { return &fpDataArray[static_cast<size_t>(r) * CellsPerRow()]; }
    const TData1 *Row(int r) const { return &fpDataArray[static_cast<size_t>(r) * CellsPerRow()]; }
    // Cells per stored row, as the block was laid out at the last load (definitions + 1).
    size_t CellsPerRow() const { return fRowCells; }
    // The string of definition d in stored row r; empty for a position outside the row.
    const std::string &CellString(int r, const TColDef1 &d) const;
    const std::string &StringAt(std::int32_t index) const;
    // The definition at a result position, or null.
    const TColDef1 *DefinitionAt(int dbPos) const;

    TTimer *Timer() const { return fTimer.get(); }
    TTimer *TimerRe() const { return fTimerRe.get(); }
    TTimer *TimerBlink() const { return fTimerBlink.get(); }

protected:
    // What the control adds around a load; the data alone needs none of it.
    virtual void InitHeader() {}
    virtual void Subscribe() {}
    virtual void ReadSoundTable() {}
    virtual void SyncAs1() {}
    // Without text filters every stored row is displayed.
    virtual void ApplyLocalFilter(bool bAll);
    virtual void Repaint() {}
    virtual int TextWidth(const std::string &text) const;
    virtual void DoBlink();

private:
    void ConnectSource(bool bRefresh);
    void ReadColorList();
    void RebuildMapList();
    void FetchRows();
    bool RowPassesValueTables() const;
    void StoreRow();
    void ArmTimers();

    size_t fRowCells = 1;
    std::unique_ptr<TTimer> fTimer;      // throttle, 3 s
    std::unique_ptr<TTimer> fTimerRe;    // hourly safety refresh
    std::unique_ptr<TTimer> fTimerBlink; // 1 s
};
