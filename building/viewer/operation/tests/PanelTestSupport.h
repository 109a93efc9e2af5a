// A master that answers one control status and fixed run/stop words, for the panel's tests.
#pragma once

#include "building/viewer/model/UnitMas.h"
#include "platform/ui/Application.h"

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <utility>

class TStatusMaster : public TMaster {
public:
    std::optional<TControlStatus> Status;
    std::string On = "運転", Off = "停止";
    TPointList Points, Screens;
    int StatusRequests = 0;

    TPointList &GetPointList() override { return Points; }
    TPointList &GetScreenList() override { return Screens; }
    // Statuses of single control groups by their ID; every other target gets Status.
    std::map<std::string, std::optional<TControlStatus>> GroupStatus;
    std::unique_ptr<TControlStatus> GetControlStatus(const TBaTarget &target) override {
        ++StatusRequests;
        auto it = target.Group ? GroupStatus.find(target.Group->GroupId) : GroupStatus.end();
        const std::optional<TControlStatus> &status = it != GroupStatus.end() ? it->second : Status;
        return status ? std::make_unique<TControlStatus>(*status) : nullptr;
    }
    // Words of control groups by their ID, before those of single points.
    std::map<std::string, std::pair<std::string, std::string>> GroupCaptions;
    // Words of single points by their ID; every other target gets On and Off.
    std::map<std::string, std::pair<std::string, std::string>> PointCaptions;
    void GetOnOffCaptions(const TBaTarget &target, std::string &on, std::string &off) override {
        const std::pair<std::string, std::string> *own = nullptr;
        if (auto it = target.Group ? GroupCaptions.find(target.Group->GroupId) : GroupCaptions.end();
            it != GroupCaptions.end())
            own = &it->second;
        else if (auto p = target.Point ? PointCaptions.find(target.Point->PointId) : PointCaptions.end();
                 p != PointCaptions.end())
            own = &p->second;
        on = own ? own->first : On;
        off = own ? own->second : Off;
    }
};

// An air conditioner that offers everything, in cooling at 26 with limits 20..28 and 16..24.
inline TControlStatus FullUnit() {
    TControlStatus s;
    s.OnOffCaps = 7;
    s.OnOffOperable = 1;
    s.OnOffState = 0;
    s.RunModeCaps = 256 | 1 | 2 | 4 | 16 | 64;
    s.RunMode = 4;
    s.TempBlock = 1;
    s.TempFlags = 5;
    s.SetTemp = 26;
    s.CoolUpper = 28;
    s.CoolLower = 20;
    s.HeatUpper = 24;
    s.HeatLower = 16;
    s.FanSteps = 2;
    s.FanSpeed = 1;
    s.AirDirCaps = 1;
    s.AirDir = 2;
    s.VentModeCaps = 7;
    s.VentMode = 1;
    s.VentVolumeCaps = 63;
    s.VentVolume = 2;
    s.AnalogOutPresent = 1;
    s.AnalogOut = 12.5;
    s.AnalogDecimals = 1;
    s.AnalogMin = 0;
    s.AnalogMax = 100;
    s.AnalogUnit = "%";
    s.RemoteCaps = 15;
    s.RemoteOnOff = 1;
    s.RemoteRunMode = 1;
    s.RemoteTemp = 0;
    s.InspectionAvail = 1;
    s.FilterAvail = 1;
    s.FilterSign = 1;
    s.StopTimerAvail = 1;
    s.StopTimer = 0;
    s.MultiStateAvail = 1;
    s.StateSetId = 3;
    s.StateCount = 3;
    s.StateNames[0] = "停止";
    s.StateNames[1] = "低速";
    s.StateNames[2] = "高速";
    s.MultiState = 2;
    s.PresetAvail = 1;
    s.Preset = 5;
    s.PresetMax = 10;
    return s;
}

// Little-endian int32 words of a block.
inline std::vector<int32_t> Words(const std::string &block) {
    std::vector<int32_t> words;
    for (size_t i = 0; i + 4 <= block.size(); i += 4) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= uint32_t(static_cast<unsigned char>(block[i + size_t(b)])) << (8 * b);
        words.push_back(int32_t(v));
    }
    return words;
}
