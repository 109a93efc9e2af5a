// The point model of one BA server: points, control groups, the management-group tree and the
// user tree, registered screens, and the records the server returns on request. TMaster is the
// base the client master fills from the server; views, dialogs and the flat exports work on it.
#pragma once

#include "building/viewer/model/IconStrip.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPainter;

// What a symbol shows, cached per point, group and tree node after each update.
struct TBaSummary {
    int32_t IconIndex = 0; // kind icon number - 1; -1 draws nothing
    int32_t State = 0;     // 0 stopped, 1 running, 2..4 running in a mode, 5 inspection, 6 out of service
    std::array<int32_t, 5> Indicators{};
    int32_t Alarm = 0;
    int32_t Overlay = 0;
    bool Computed = false; // a summary of icon 1 has IconIndex 0 too
};

struct TPointInfo1 {
    std::string Name, ShortName, PointId, Place;
    uint8_t Kind = 0;
    int32_t ScreenType = 0;
    std::string ScreenText;
    int32_t IconNo = 0;
    int64_t ChangeCount = 0;
    int32_t RunState = 0, RunMode = 0, Inspection = 0, Unavailable = 0, Overlay = 0, AlarmKind = 0;
    std::string AlarmText, Info1, Info2;
    bool ReservedFlag = false;
    std::array<bool, 5> Indicators{};
    int32_t OperationRight = 0, RunCount = -1, RunHours = -1;
    std::string OnCaption, OffCaption, MvStateText;
    int32_t MvState = 0;
    TBaSummary Summary;
};

struct TCGroup1 {
    std::string Name, ShortName, GroupId;
    int32_t Delay1 = 0, Delay2 = 0, Icon = 0;
    std::vector<std::string> Members;
    int64_t ChangeCount = 0;
    TBaSummary Summary;

    void Assign(const TCGroup1 &other);
};

struct TMGroupManager {
    std::string Name;
    int32_t Icon = 0;
    std::vector<std::unique_ptr<TMGroupManager>> Children;
    std::vector<std::string> Items;
    TBaSummary Summary;

    // Frees the subtree and the items; name and icon stay.
    void Clear();
};

struct TControlStatus {
    std::vector<int32_t> LeadingValues;
    int32_t Inhibit = 0, Unused1 = 0, OnOffCaps = 0, OnOffOperable = 0, OnOffState = 0, RunModeOperable = 0,
            RunModeCaps = 0, RunMode = 0, TempBlock = 0, TempFlags = 0, SetTemp = 0, CoolLower = 0, CoolUpper = 0,
            HeatLower = 0, HeatUpper = 0, FanSteps = 0, FanSpeed = 0, AirDirCaps = 0, AirDir = 0, VentModeCaps = 0,
            VentMode = 0, VentVolumeCaps = 0, VentVolume = 0, AnalogOutPresent = 0;
    double AnalogOut = 0;
    int32_t AnalogDecimals = 0;
    double AnalogMin = 0, AnalogMax = 0;
    std::string AnalogUnit;
    int32_t RemoteCaps = 0, RemoteOnOff = 0, RemoteRunMode = 0, RemoteTemp = 0, InspectionAvail = 0, InspectionOn = 0,
            FilterAvail = 0, Unused2 = 0, FilterSign = 0, StopTimerAvail = 0, StopTimer = 0, MultiStateAvail = 0,
            MultiState = 0, StateSetId = -1, StateCount = 0;
    std::array<std::string, 16> StateNames;
    int32_t PresetAvail = 0;
    double Preset = 0, PresetMax = 0;
};

struct TControlInfo {
    std::string Name, ViaGroup;
    int32_t Category = 0;
    std::array<std::string, 8> Texts;
    int32_t Usage = 0;
};

struct TINTEG2 {
    std::string Name, ShortName, PointId, Place;
    uint8_t Kind = 0;
    int32_t RunCount = -1, RunCountLimit = 0, RunHours = -1, RunHoursLimit = 0;
};

using TPointList = std::vector<std::unique_ptr<TPointInfo1>>;

// A target of the status, caption and drawing operations: a point, a control group or a tree node.
struct TBaTarget {
    TPointInfo1 *Point = nullptr;
    TCGroup1 *Group = nullptr;
    TMGroupManager *Node = nullptr;
    bool Empty() const { return !Point && !Group && !Node; }
};

class TMaster {
public:
    TMaster();
    virtual ~TMaster();
    TMaster(const TMaster &) = delete;
    TMaster &operator=(const TMaster &) = delete;

    std::vector<std::unique_ptr<TCGroup1>> ControlGroups;
    TMGroupManager ManagementRoot, UserTreeRoot;
    // Registered screens, sorted by name.
    TPointList ScreenList;
    std::string InterlockStream;
    std::unique_ptr<TBaImageList> KindIcons;
    // References into ControlGroups, sorted by GroupId; built by SortGroupsById.
    std::vector<TCGroup1 *> GroupsById;

    // Points sorted by PointId; the list stays the master's.
    virtual TPointList &GetPointList() = 0;
    virtual TPointList &GetScreenList() = 0;
    virtual std::vector<std::unique_ptr<TINTEG2>> GetTotalsList() { return {}; }
    virtual void ResetTotals(const std::vector<std::string> &) {}
    virtual std::unique_ptr<TControlStatus> GetControlStatus(const TBaTarget &) { return nullptr; }
    using TControlInfoList = std::vector<std::unique_ptr<TControlInfo>>;
    // None when the target has no control information or the request failed (the failure said).
    virtual std::optional<TControlInfoList> GetControlInfo(const TBaTarget &) { return std::nullopt; }
    virtual void GetOnOffCaptions(const TBaTarget &, std::string &, std::string &) {}
    virtual bool DrawSymbol(QPainter &, const TBaTarget &, bool, int, int, bool &) { return false; }
    virtual bool DrawScaledSymbol(QPainter &, const TBaTarget &, bool, int, int, double, double, int, bool &) {
        return false;
    }

    void SortGroupsById();
    void LoadKindIcons(std::string_view stream);

    // Binary searches; null when absent.
    TPointInfo1 *FindPoint(std::string_view id);
    TCGroup1 *FindGroup(std::string_view id) const;
    int PointIndex(std::string_view id);
    int GroupIndex(std::string_view id) const;
};

void SortPointList(TPointList &list);

// The kind table text for 0..10 and 99; other kinds leave text as it was.
void KindName(int kind, std::string &text);
void PointKindText(const TPointInfo1 &point, std::string &text);
void PointStateText(const TPointInfo1 &point, std::string &text);
void PointModeText(const TPointInfo1 &point, std::string &text);
bool PointModeApplies(const TPointInfo1 &point);
std::string RunCountText(const TPointInfo1 &point);
std::string RunHoursText(const TPointInfo1 &point);
std::string TotalsCountText(int32_t value);
std::string TotalsLimitText(int32_t value);
inline int IconToIndex(int n) {
    return n - 1;
}
inline int IndexToIcon(int i) {
    return i + 1;
}
