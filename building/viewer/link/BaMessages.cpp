/*
 * Converts the BA messages between bytes and the viewer's model objects. Each reader walks its
 * payload strictly in order, so it and its writer must list the same fields in the same sequence;
 * nothing on the wire names a field. Lists start with a count that ReadCount checks against the
 * bytes left before entries are read. The list writers emit a single entry, and the count in front
 * of it is the caller's task.
 */
#include "building/viewer/link/BaMessages.h"

#include <algorithm>

// The length covers the header as well: a 4-byte payload gives a total of 12, the value BaGreeting
// writes directly.
std::string BaFrame(int32_t code, std::string_view payload) {
    std::string out;
    AppendBaInt32(out, int32_t(8 + payload.size()));
    AppendBaInt32(out, code);
    out.append(payload);
    return out;
}

// The result points into the given message, so that message must outlive it.
std::string_view BaPayload(std::string_view message) {
    if (message.size() < 8)
        throw EBaFormat("a BA message of " + std::to_string(message.size()) + " bytes has no header");
    return message.substr(8);
}

std::string BaGreeting(int32_t connection) {
    std::string out;
    AppendBaInt32(out, 12);
    AppendBaInt32(out, BaCode::Greeting);
    AppendBaInt32(out, connection);
    return out;
}

int32_t ReadCount(TBaReader &r, size_t minEntry, const char *what) {
    int32_t count = r.ReadInt32();
    // Dividing the bytes left avoids the overflow that multiplying the count could cause, and the
    // max keeps a zero minEntry from dividing by zero. With 100 bytes left and entries of at least
    // 12, a count of 8 passes and 9 is refused.
    if (count < 0 || size_t(count) > r.Remaining() / std::max<size_t>(minEntry, 1))
        throw EBaFormat(std::string("a ") + what + " claims " + std::to_string(count) + " entries in " +
                        std::to_string(r.Remaining()) + " bytes");
    return count;
}

TPointList ReadPointList(std::string_view payload) {
    TBaReader r(payload);
    TPointList list;
    // The smallest entry is 12 bytes: two 4-byte integers and at least one byte for each of four
    // strings.
    int32_t count = ReadCount(r, 12, "point list");
    list.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto p = std::make_unique<TPointInfo1>();
        p->Name = r.ReadBaString();
        p->ShortName = r.ReadBaString();
        p->PointId = r.ReadBaString();
        p->Place = r.ReadBaString();
        // Kind travels as 32 bits but only its low byte is kept, so 0x101 becomes 1.
        p->Kind = uint8_t(r.ReadInt32() & 0xFF);
        p->IconNo = r.ReadInt32();
        list.push_back(std::move(p));
    }
    SortPointList(list);
    return list;
}

void WritePointListEntry(TBaWriter &w, const TPointInfo1 &p) {
    w.WriteBaString(p.Name);
    w.WriteBaString(p.ShortName);
    w.WriteBaString(p.PointId);
    w.WriteBaString(p.Place);
    w.WriteInt32(p.Kind);
    w.WriteInt32(p.IconNo);
}

void WritePointState(TBaWriter &w, const TPointInfo1 &p) {
    // The entry is built in its own writer because its length goes in front and is known only
    // afterwards. That length includes its own four bytes: 60 bytes of fields are announced as 64.
    TBaWriter e;
    e.WriteBaString(p.PointId);
    e.WriteInt32(0);
    e.WriteInt32(p.RunState);
    e.WriteInt32(p.RunMode);
    e.WriteInt32(p.Inspection);
    e.WriteInt32(p.AlarmKind);
    e.WriteBaString(p.AlarmText);
    e.WriteBaString(p.Info1);
    e.WriteBaString(p.Info2);
    e.WriteByte(p.ReservedFlag ? 1 : 0);
    // The indicators go out one byte each with no count, so both sides must agree on how many
    // there are.
    for (bool b : p.Indicators)
        e.WriteByte(b ? 1 : 0);
    e.WriteInt32(p.OperationRight);
    e.WriteInt32(p.RunCount);
    e.WriteInt32(p.RunHours);
    e.WriteInt32(p.Unavailable);
    e.WriteInt32(p.Overlay);
    e.WriteBaString(p.OnCaption);
    e.WriteBaString(p.OffCaption);
    e.WriteBaString(p.MvStateText);
    e.WriteInt32(p.MvState);
    w.WriteInt32(int32_t(4 + e.Bytes.size()));
    w.WriteRaw(e.Bytes);
}

// Expects the reader just past the ID, where ForEachPointState leaves it. The first integer is the
// constant 0 that WritePointState puts there, and it is dropped. The point's ID is left untouched.
void ReadPointStateFields(TBaReader &r, TPointInfo1 &p) {
    r.ReadInt32();
    p.RunState = r.ReadInt32();
    p.RunMode = r.ReadInt32();
    p.Inspection = r.ReadInt32();
    p.AlarmKind = r.ReadInt32();
    p.AlarmText = r.ReadBaString();
    p.Info1 = r.ReadBaString();
    p.Info2 = r.ReadBaString();
    p.ReservedFlag = r.ReadBool();
    for (bool &b : p.Indicators)
        b = r.ReadBool();
    p.OperationRight = r.ReadInt32();
    p.RunCount = r.ReadInt32();
    p.RunHours = r.ReadInt32();
    p.Unavailable = r.ReadInt32();
    p.Overlay = r.ReadInt32();
    p.OnCaption = r.ReadBaString();
    p.OffCaption = r.ReadBaString();
    p.MvStateText = r.ReadBaString();
    p.MvState = r.ReadInt32();
}

namespace {

// The control status's fields in wire order, for both directions.
template <class S, class I, class D, class T> void StatusFields(S &s, I i32, D dbl, T str) {
    for (int32_t *f : {&s.Inhibit, &s.Unused1, &s.OnOffCaps, &s.OnOffOperable, &s.OnOffState, &s.RunModeOperable,
                       &s.RunModeCaps, &s.RunMode, &s.TempBlock, &s.TempFlags, &s.SetTemp, &s.CoolLower, &s.CoolUpper,
                       &s.HeatLower, &s.HeatUpper, &s.FanSteps, &s.FanSpeed, &s.AirDirCaps, &s.AirDir,
                       &s.VentModeCaps, &s.VentMode, &s.VentVolumeCaps, &s.VentVolume, &s.AnalogOutPresent})
        i32(*f);
    dbl(s.AnalogOut);
    i32(s.AnalogDecimals);
    dbl(s.AnalogMin);
    dbl(s.AnalogMax);
    str(s.AnalogUnit);
    for (int32_t *f : {&s.RemoteCaps, &s.RemoteOnOff, &s.RemoteRunMode, &s.RemoteTemp, &s.InspectionAvail,
                       &s.InspectionOn, &s.FilterAvail, &s.Unused2, &s.FilterSign, &s.StopTimerAvail, &s.StopTimer,
                       &s.MultiStateAvail, &s.MultiState, &s.StateSetId, &s.StateCount})
        i32(*f);
    // Every name slot is on the wire, whatever StateCount says. Stopping at the count would
    // misplace the preset fields that follow.
    for (std::string &name : s.StateNames)
        str(name);
    i32(s.PresetAvail);
    dbl(s.Preset);
    dbl(s.PresetMax);
}

} // namespace

TControlStatus ReadControlStatus(std::string_view payload) {
    TBaReader r(payload);
    TControlStatus s;
    int32_t n = ReadCount(r, 4, "control status");
    for (int32_t i = 0; i < n; ++i)
        s.LeadingValues.push_back(r.ReadInt32());
    StatusFields(
        s, [&](int32_t &v) { v = r.ReadInt32(); }, [&](double &v) { v = r.ReadDouble(); },
        [&](std::string &v) { v = r.ReadBaString(); });
    // Limits the count for code that uses it as a number of states: 20 becomes 16 and -1 becomes
    // 0. It is done after all fields are read and does not affect the reading position.
    s.StateCount = std::clamp(s.StateCount, 0, 16);
    return s;
}

void WriteControlStatus(TBaWriter &w, const TControlStatus &status) {
    // StatusFields takes pointers to modifiable fields, so a copy is passed to keep the caller's
    // status const.
    TControlStatus s = status;
    w.WriteInt32(int32_t(s.LeadingValues.size()));
    for (int32_t v : s.LeadingValues)
        w.WriteInt32(v);
    StatusFields(
        s, [&](int32_t &v) { w.WriteInt32(v); }, [&](double &v) { w.WriteDouble(v); },
        [&](std::string &v) { w.WriteBaString(v); });
}

std::vector<std::unique_ptr<TControlInfo>> ReadControlInfo(std::string_view payload) {
    TBaReader r(payload);
    std::vector<std::unique_ptr<TControlInfo>> list;
    int32_t count = ReadCount(r, 18, "control information");
    for (int32_t i = 0; i < count; ++i) {
        auto c = std::make_unique<TControlInfo>();
        c->Name = r.ReadBaString();
        c->ViaGroup = r.ReadBaString();
        c->Category = r.ReadInt32();
        // Texts has a fixed number of slots and no count on the wire; WriteControlInfo writes them
        // all, even empty ones.
        for (std::string &t : c->Texts)
            t = r.ReadBaString();
        c->Usage = r.ReadInt32();
        list.push_back(std::move(c));
    }
    // Entries with equal names keep the order in which the server sent them.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a->Name < b->Name; });
    return list;
}

void WriteControlInfo(TBaWriter &w, const TControlInfo &c) {
    w.WriteBaString(c.Name);
    w.WriteBaString(c.ViaGroup);
    w.WriteInt32(c.Category);
    for (const std::string &t : c.Texts)
        w.WriteBaString(t);
    w.WriteInt32(c.Usage);
}

std::vector<std::unique_ptr<TINTEG2>> ReadTotals(std::string_view payload) {
    TBaReader r(payload);
    std::vector<std::unique_ptr<TINTEG2>> list;
    // 24 bytes is the smallest entry: five integers make 20, and four strings take at least one
    // byte each.
    int32_t count = ReadCount(r, 24, "totals list");
    for (int32_t i = 0; i < count; ++i) {
        auto t = std::make_unique<TINTEG2>();
        t->Name = r.ReadBaString();
        t->ShortName = r.ReadBaString();
        t->PointId = r.ReadBaString();
        t->Place = r.ReadBaString();
        t->Kind = uint8_t(r.ReadInt32() & 0xFF);
        t->RunCount = r.ReadInt32();
        t->RunCountLimit = r.ReadInt32();
        t->RunHours = r.ReadInt32();
        t->RunHoursLimit = r.ReadInt32();
        list.push_back(std::move(t));
    }
    // Totals are ordered by point ID, unlike the control information, which is ordered by name.
    std::stable_sort(list.begin(), list.end(), [](const auto &a, const auto &b) { return a->PointId < b->PointId; });
    return list;
}

void WriteTotals(TBaWriter &w, const TINTEG2 &t) {
    w.WriteBaString(t.Name);
    w.WriteBaString(t.ShortName);
    w.WriteBaString(t.PointId);
    w.WriteBaString(t.Place);
    // Kind is widened to a 32-bit integer here, and ReadTotals narrows it back to a byte.
    w.WriteInt32(t.Kind);
    w.WriteInt32(t.RunCount);
    w.WriteInt32(t.RunCountLimit);
    w.WriteInt32(t.RunHours);
    w.WriteInt32(t.RunHoursLimit);
}
