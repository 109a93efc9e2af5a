// The rule commands. Every command checks its arguments and its subgroup index: a bad call is a
// Tcl error inside the script, never a read outside the subgroup list.
#include "spc/controlchart/calc/RuleCommands.h"

#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "shared/remote/sql/SqlText.h"
#include "spc/controlchart/calc/ControlChartCalc.h"
#include "spc/controlchart/calc/RuleScriptText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using TChart = TControlChartCalc;

// The pointer is the one RegisterRuleCommands stores as client data, a TControlChartCalc taken
// from &chart. The cast back checks nothing, so a command registered with any other client data
// would read a wrong object.
TChart &ChartOf(ClientData cd) {
    return *static_cast<TChart *>(cd);
}

// Length -1 makes Tcl measure the text itself, up to its first zero byte.
int Answer(Tcl_Interp *interp, const std::string &text) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_OK;
}

// A float answer is its 15-digit text. The text also carries the number it reads as, so that a
// command taking the answer as an argument does not read the text again; anything else Tcl does
// with it goes by the text.
void UpdateRuleFloatText(Tcl_Obj *obj) {
    const std::string text = RuleFloatText(obj->internalRep.doubleValue);
    // Tcl frees the string of an object with its own allocator, so the buffer has to come from
    // Tcl_Alloc. It holds one byte more than length says, for the terminating zero that Tcl
    // expects.
    obj->bytes = Tcl_Alloc(static_cast<unsigned>(text.size() + 1));
    std::memcpy(obj->bytes, text.c_str(), text.size() + 1);
    obj->length = static_cast<int>(text.size());
}

// Without a free function Tcl has nothing to release, as the number lies inside the object.
// Without a duplicate function Tcl copies the internal value bit for bit, so a copied answer keeps
// its number. Without a set function no other object can be converted to this type; NewRuleFloat
// alone makes such objects.
const Tcl_ObjType RuleFloatType = {"korvaneRuleFloat", nullptr, nullptr, UpdateRuleFloatText, nullptr};

// The text as the commands read a number: TryTextToFloat, NaN refused.
bool ReadFloat(Tcl_Obj *obj, double &v) {
    // The type is recognised by the address of RuleFloatType. When Tcl has since given the object
    // another internal form, for example an integer, the test fails and the text is read instead.
    // NaN needs no test here because NewRuleFloat never marks an object that reads as NaN.
    if (obj->typePtr == &RuleFloatType) {
        v = obj->internalRep.doubleValue;
        return true;
    }
    return TryTextToFloat(Tcl_GetString(obj), v) && !std::isnan(v);
}

// Answers an object with no reference yet; the caller hands it to Tcl or counts a reference
// itself.
Tcl_Obj *NewRuleFloat(double value) {
    const std::string text = RuleFloatText(value);
    Tcl_Obj *obj = Tcl_NewStringObj(text.c_str(), static_cast<int>(text.size()));
    double read = 0;
    // The number kept is the one read back from the text, not value itself. 0.1 + 0.2 is slightly
    // more than 0.3, but its 15-digit text reads as 0.3, and 0.3 is what a later command must see,
    // with or without the shortcut. Text that does not read as a number stays a plain string
    // object.
    if (TryTextToFloat(text, read) && !std::isnan(read)) {
        obj->internalRep.doubleValue = read;
        obj->typePtr = &RuleFloatType;
    }
    return obj;
}

// The lines of a chart answer the same few values for every subgroup: one shared answer object
// per recent value and interpreter, released with the interpreter.
struct TFloatAnswers {
    struct TSlot {
        // Meaningful only while Obj is set: 0 is also the bit pattern of 0.0, so Bits alone cannot
        // tell an empty slot from a stored zero.
        std::uint64_t Bits = 0;
        Tcl_Obj *Obj = nullptr;
    };
    std::array<TSlot, 64> Slots{};
    ~TFloatAnswers() {
        // Gives up the one reference each filled slot holds. An object still held by a script
        // variable lives on until that reference goes too.
        for (TSlot &slot : Slots)
            if (slot.Obj)
                Tcl_DecrRefCount(slot.Obj);
    }
};

constexpr const char *FloatAnswersKey = "korvane rule float answers";

// Tcl calls this when the interpreter is deleted, or when the data under the key is removed.
void DeleteFloatAnswers(ClientData data, Tcl_Interp *) {
    delete static_cast<TFloatAnswers *>(data);
}

int AnswerFloat(Tcl_Interp *interp, double v) {
    auto *answers = static_cast<TFloatAnswers *>(Tcl_GetAssocData(interp, FloatAnswersKey, nullptr));
    // An interpreter without the store still gets a correct answer, only a new object each time.
    if (!answers) {
        Tcl_SetObjResult(interp, NewRuleFloat(v));
        return TCL_OK;
    }
    // Values are compared as bits, not with ==. That keeps 0.0 and -0.0 apart, and a NaN can find
    // its own slot again, which == would never allow.
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    // Only the low six bits pick one of the 64 slots, and these are zero in the pattern of small
    // whole numbers, so higher bits are folded down first. 1.0 lands in slot 32, 2.0 in slot 0 and
    // 3.0 in slot 16. Two values that share a slot simply replace each other.
    TFloatAnswers::TSlot &slot = answers->Slots[(bits ^ (bits >> 29) ^ (bits >> 47)) % answers->Slots.size()];
    if (!slot.Obj || slot.Bits != bits) {
        if (slot.Obj)
            Tcl_DecrRefCount(slot.Obj);
        slot.Obj = NewRuleFloat(v);
        slot.Bits = bits;
        // The slot's reference keeps the object shared, so a script that changes a value it
        // holds changes a copy.
        Tcl_IncrRefCount(slot.Obj);
    }
    // The result takes a reference of its own, so the slot may be refilled later while the script
    // still holds this object.
    Tcl_SetObjResult(interp, slot.Obj);
    return TCL_OK;
}

int AnswerInt(Tcl_Interp *interp, long long v) {
    Tcl_SetObjResult(interp, Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(v)));
    return TCL_OK;
}

// Returns TCL_ERROR so that a command can set its message and leave in one statement.
int Fail(Tcl_Interp *interp, const std::string &text) {
    Tcl_SetObjResult(interp, Tcl_NewStringObj(text.c_str(), -1));
    return TCL_ERROR;
}

// The arguments and the subgroup index of a call.
bool Args(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int want, const char *usage) {
    // objv[0] is the command name, so a call with want arguments has objc of want + 1.
    if (objc == want + 1)
        return true;
    Tcl_WrongNumArgs(interp, 1, objv, usage);
    return false;
}

bool Index(Tcl_Interp *interp, const TChart &c, Tcl_Obj *obj, int &i) {
    // For text that is not an integer Tcl has already left its own message in the interpreter.
    if (Tcl_GetIntFromObj(interp, obj, &i) != TCL_OK)
        return false;
    // With an empty list every index is refused, so the code behind this check can read Items(i)
    // directly.
    if (i < 0 || i >= c.FChartData.Count()) {
        Fail(interp,
             "subgroup index " + std::to_string(i) + " out of range 0.." + std::to_string(c.FChartData.Count() - 1));
        return false;
    }
    return true;
}

bool Number(Tcl_Interp *interp, Tcl_Obj *obj, double &v) {
    if (ReadFloat(obj, v))
        return true;
    Fail(interp, std::string("'") + Tcl_GetString(obj) + "' is not a valid floating point value");
    return false;
}

// Chooses between the s and r fields for every second-chart command; any value other than KGrapS
// means the r fields.
bool SecondIsS(const TChart &c) {
    return c.FVisibleGrap == KGrapS;
}

// The series the window and run commands look at: a field of the record, so that the scans
// read it in place.
using TSeries = double TDataRec::*;
TSeries SeriesOf(const TChart &c, bool second) {
    return !second ? &TDataRec::xave : (SecondIsS(c) ? &TDataRec::save : &TDataRec::rave);
}

// --- X chart lines ---------------------------------------------------------------------------

bool XPerSubgroup(const TChart &c) {
    // Both switches must be on before the lines stored with each subgroup are used; otherwise the
    // chart-wide values apply to every subgroup.
    return c.f_PCL && c.FXVStyle.At;
}

// CL + k(limit - CL)/3 of the X chart; upper or lower limit.
template <int K, bool Upper> double XZone(const TChart &c, int i) {
    const TDataRec &r = c.FChartData.Items(i);
    const bool own = XPerSubgroup(c);
    const double cl = own ? r.xcl : c.FXAvl;
    const double limit = Upper ? (own ? r.xucl : c.FXUCL) : (own ? r.xlcl : c.FXLCL);
    // K counts thirds of the distance from centre to limit. With centre 10 and upper limit 16, K =
    // 1 gives 12, K = 2 gives 14 and K = 4 gives 18, one third beyond the limit. K = 3 returns the
    // stored limit untouched, so no rounding separates it from the line itself.
    return K == 3 ? limit : cl + K * (limit - cl) / 3;
}

// --- second chart lines ----------------------------------------------------------------------

bool SecondPerSubgroup(const TChart &c) {
    // The style consulted belongs to the chart now selected, so S and R can differ in whether they
    // use lines per subgroup.
    return c.f_PCL && (SecondIsS(c) ? c.FSVStyle.At : c.FRVStyle.At);
}

// Works like XZone on the second chart's lines, but the centre is the chart-wide average in both
// cases and only the limit can come from the subgroup. With centre 3 and limit 6, K = 2 gives 5.
template <int K, bool Upper> double SecondZone(const TChart &c, int i) {
    const TDataRec &r = c.FChartData.Items(i);
    const bool s = SecondIsS(c), own = SecondPerSubgroup(c);
    const double centre = s ? c.FSAvl : c.FRAvl;
    double limit;
    if (Upper)
        limit = own ? (s ? r.sucl : r.rucl) : (s ? c.FSUCL : c.FRUCL);
    else
        limit = own ? (s ? r.slcl : r.rlcl) : (s ? c.FSLCL : c.FRLCL);
    return K == 3 ? limit : centre + K * (limit - centre) / 3;
}

// --- values --------------------------------------------------------------------------------

double XMean(const TChart &c, int i) {
    return c.FChartData.Items(i).xave;
}
double SecondMean(const TChart &c, int i) {
    const TDataRec &r = c.FChartData.Items(i);
    return SecondIsS(c) ? r.save : r.rave;
}
long long SampleCount(const TChart &c, int i) {
    return c.FChartData.Items(i).nCount;
}
double SubgroupTime(const TChart &c, int i) {
    return c.FChartData.Items(i).pTime;
}
double XCentre(const TChart &c, int i) {
    return c.FChartData.Items(i).xcl;
}
// Here f_PCL alone decides between the subgroup's centre and the chart-wide one; the style switch
// that SecondPerSubgroup also asks for plays no part.
double SecondCentre(const TChart &c, int i) {
    const TDataRec &r = c.FChartData.Items(i);
    const bool s = SecondIsS(c);
    return c.f_PCL ? (s ? r.scl : r.rcl) : (s ? c.FSAvl : c.FRAvl);
}

int KSXij(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TChart &c = ChartOf(cd);
    int i, j;
    // The order matters: objv[1] and objv[2] exist only once Args has accepted the count, and i
    // may be used only after Index has accepted it.
    if (!Args(interp, objc, objv, 2, "i j") || !Index(interp, c, objv[1], i) ||
        Tcl_GetIntFromObj(interp, objv[2], &j) != TCL_OK)
        return TCL_ERROR;
    // Sample values are numbered from 1, unlike subgroups, which start at 0. Index covers only i,
    // so j needs its own check before it reaches rDat.
    if (j < 1 || j > KMaxSamples)
        return Fail(interp, "value index " + std::to_string(j) + " out of range 1..100");
    return AnswerFloat(interp, c.FChartData.Items(i).rDat[j]);
}

// K is fixed at compile time and numbers the free lines from 1, as LinesDiffer does; nothing
// checks it at run time.
template <int K, bool Second> double FreeLine(const TChart &c, int i) {
    const TDataRec &r = c.FChartData.Items(i);
    if (!Second)
        return r.xkikaku[K];
    return SecondIsS(c) ? r.skikaku[K] : r.rkikaku[K];
}

// --- windows -------------------------------------------------------------------------------

// The largest count over the complete, all-visible windows of count positions holding i; -1
// when that is 0 or no window counts. Each window is the previous one moved by a position: one
// subgroup leaves it and one enters.
template <typename Hit> int WindowCount(const TChart &c, int i, int count, TSeries v, Hit hit) {
    // A count larger than the list can never form a complete window, and a count of 0 or less
    // forms none, so both answer -1 rather than an error.
    const int n = c.FChartData.Count();
    if (count <= 0 || count > n)
        return -1;
    // Only windows inside the list count.
    const int first = std::max(i - count + 1, 0), last = std::min(i, n - count);
    if (first > last)
        return -1;
    int best = 0, sum = 0, hidden = 0;
    // Called with 1 for a record entering and -1 for one leaving. A hidden record changes only
    // hidden and never sum, so leaving takes back exactly what entering added.
    auto enter = [&](const TDataRec &r, int sign) {
        if (r.Visible)
            sum += sign * hit(r.*v);
        else
            hidden += sign;
    };
    // The first window is summed in full; the loop after it relies on sum and hidden matching the
    // window one position earlier.
    for (int p = first; p < first + count; ++p)
        enter(c.FChartData.Items(p), 1);
    if (hidden == 0)
        best = sum;
    for (int start = first + 1; start <= last; ++start) {
        enter(c.FChartData.Items(start - 1), -1);
        enter(c.FChartData.Items(start + count - 1), 1);
        // A window with a hidden subgroup is passed over, but its sum is still carried along for
        // the windows that follow.
        if (hidden == 0)
            best = std::max(best, sum);
    }
    return best == 0 ? -1 : best;
}

// A value exactly on a bound is not over it. If upper lies below lower, one value can count twice:
// 5 with upper 3 and lower 8 gives 2.
int Over(double v, double upper, double lower) {
    return (v > upper ? 1 : 0) + (v < lower ? 1 : 0);
}
// Both bounds are excluded, so a value on a bound counts neither here nor in Over.
int Inside(double v, double upper, double lower) {
    return lower < v && v < upper ? 1 : 0;
}

// Binds the bounds into the one-value test that WindowCount expects. Hit is a template argument so
// that each pairing becomes a function of its own with the signature the command table stores.
template <bool Second, int (*Hit)(double, double, double)>
int Window(const TChart &c, int i, int count, double upper, double lower) {
    return WindowCount(c, i, count, SeriesOf(c, Second), [&](double v) { return Hit(v, upper, lower); });
}

// What subgroup p adds to a window, -1 when it is hidden.
template <bool Second, int (*Hit)(double, double, double)>
int WindowHit(const TChart &c, int p, double upper, double lower) {
    const TDataRec &r = c.FChartData.Items(p);
    return r.Visible ? Hit(r.*SeriesOf(c, Second), upper, lower) : -1;
}

// --- runs ----------------------------------------------------------------------------------

int Sign(double x) {
    // NaN compares false both ways and so gives 0, the same as no change; the strict runs end
    // there.
    return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// The visible subgroup after (step 1) or before (step -1) position p, or -1.
int NextVisible(const TChart &c, int p, int step) {
    for (p += step; p >= 0 && p < c.FChartData.Count(); p += step)
        if (c.FChartData.Items(p).Visible)
            return p;
    return -1;
}

// Reads one series by position. It holds the chart by reference, so it must not outlive the chart.
struct TRunSeries {
    const TChart &c;
    TSeries v;
    double operator()(int p) const { return c.FChartData.Items(p).*v; }
};

// Length of the strictly rising or falling run through i, counted in visible subgroups. Forward
// and backward parts are counted apart, each including i, and both signs are taken as earlier
// minus later, so equal signs mean the same direction.
int Direction(const TRunSeries &v, int i) {
    const TChart &c = v.c;
    int d = 0, nf = 0, e = 0, nb = 0;
    if (int next = NextVisible(c, i, 1); next >= 0 && (d = Sign(v(i) - v(next))) != 0) {
        nf = 2;
        for (int prev = next, p = NextVisible(c, next, 1); p >= 0 && Sign(v(prev) - v(p)) == d;
             prev = p, p = NextVisible(c, p, 1))
            ++nf;
    }
    if (int before = NextVisible(c, i, -1); before >= 0 && (e = Sign(v(before) - v(i))) != 0) {
        nb = 2;
        for (int later = before, p = NextVisible(c, before, -1); p >= 0 && Sign(v(p) - v(later)) == e;
             later = p, p = NextVisible(c, p, -1))
            ++nb;
    }
    // Equal signs join the parts, and i, counted in both, is taken off once. For 1 2 3 2, the
    // value 2 at index 1 gives 2 + 2 - 1 = 3. At the peak 3 the signs differ and the longer part
    // wins, max(2, 3) = 3. With no step on either side both signs are 0 and the answer is -1.
    return d == e ? nf + nb - 1 : std::max(nf, nb);
}

// The visible subgroup after (step 1) or before (step -1) position p with its value, or -1.
int NextVisible(const TRunSeries &v, int p, int step, double &value) {
    const TDataManager &list = v.c.FChartData;
    for (p += step; p >= 0 && p < list.Count(); p += step) {
        const TDataRec &r = list.Items(p);
        if (r.Visible) {
            // Written only when a subgroup is found; callers must test the position before they
            // use value.
            value = r.*v.v;
            return p;
        }
    }
    return -1;
}

// The alternating run through i: its steps forward (d) and back (e) and the runs they start.
void RepetitionForward(const TRunSeries &v, int i, double here, TRunMemo &m) {
    // D stays the sign of the first step while last follows the latest one. For 1 3 2 4 from the
    // first value, D is -1, the next steps alternate and Nf becomes 4. Without a next subgroup, or
    // with an equal one, D and Nf both stay 0.
    m.D = m.Nf = 0;
    double prev, now;
    if (int next = NextVisible(v, i, 1, prev); next >= 0 && (m.D = Sign(here - prev)) != 0) {
        m.Nf = 2;
        int last = m.D;
        // Each value read is kept for the next step's comparison.
        for (int p = NextVisible(v, next, 1, now); p >= 0; p = NextVisible(v, p, 1, now)) {
            const int s = Sign(prev - now);
            // A flat step or two steps the same way end the alternation.
            if (s == 0 || s == last)
                break;
            ++m.Nf;
            last = s;
            prev = now;
        }
    }
}

void RepetitionBack(const TRunSeries &v, int i, double here, TRunMemo &m) {
    m.E = m.Nb = 0;
    double later, now;
    // The sign is again earlier minus later, the same sense as D, so a run that alternates through
    // i shows opposite values in E and D.
    if (int before = NextVisible(v, i, -1, later); before >= 0 && (m.E = Sign(later - here)) != 0) {
        m.Nb = 2;
        int last = m.E;
        for (int p = NextVisible(v, before, -1, now); p >= 0; p = NextVisible(v, p, -1, now)) {
            const int s = Sign(now - later);
            if (s == 0 || s == last)
                break;
            ++m.Nb;
            last = s;
            later = now;
        }
    }
}

int RepetitionOf(const TRunMemo &m) {
    // Equal non-zero signs mean the series passes straight through i, so the parts cannot join and
    // the longer one counts. Two zero signs give 0.
    if (m.D == m.E)
        return std::max(m.Nf, m.Nb);
    // When one side has no step its length is 0 and the sum is just the other side. Otherwise i
    // was counted twice: for 1 3 2 at the 3, 2 + 2 - 1 = 3.
    return m.D == 0 || m.E == 0 ? m.Nf + m.Nb : m.Nf + m.Nb - 1;
}

int Repetition(const TRunSeries &v, int i) {
    TRunMemo m;
    const double here = v(i);
    RepetitionForward(v, i, here, m);
    RepetitionBack(v, i, here, m);
    return RepetitionOf(m);
}

// Repetition at i from the runs of the subgroup measured before, when i is the visible
// subgroup after it: the step between them starts the run back from i, and a run forward that
// went on past i goes on from i one step shorter.
template <bool Second> long long RepetitionAfter(const TChart &c, int i, TRunMemo &m) {
    // The memo does not record which chart or series it describes, so a caller must keep one memo
    // per chart and series and start afresh when the data change.
    const TRunSeries v{c, SeriesOf(c, Second)};
    const double here = v(i);
    double value;
    // A negative At marks a memo with nothing in it. This path, taken also when i does not
    // directly follow the earlier subgroup, measures both sides from scratch.
    if (m.At < 0 || NextVisible(v, m.At, 1, value) != i) {
        RepetitionForward(v, i, here, m);
        RepetitionBack(v, i, here, m);
    } else {
        // The forward step of the earlier subgroup is the backward step of i. It must be saved
        // before D changes, and Nb must be worked out while E still describes the earlier
        // subgroup.
        const int e = m.D;
        // The earlier back run grows by one if it alternates with the new step; otherwise the new
        // step starts a run of 2, or none if it is flat. For 1 3 2 4, moving from index 0 to 1
        // turns D = -1, Nf = 4, Nb = 0 into E = -1, Nb = 2, D = 1, Nf = 3, which makes 4.
        m.Nb = e == 0 ? 0 : m.E == -e ? m.Nb + 1 : 2;
        m.E = e;
        // More than 2 means the run continued past i, so the step after i is known to have the
        // opposite sign. With 2 or 0 nothing is known about that step and it has to be read.
        if (m.Nf > 2) {
            m.D = -m.D;
            --m.Nf;
        } else {
            RepetitionForward(v, i, here, m);
        }
    }
    m.At = i;
    return RepetitionOf(m);
}

// Non-decreasing (up) or non-increasing run through i; equal values never end it.
int Continuous(const TRunSeries &v, int i, bool up) {
    const TChart &c = v.c;
    auto keeps = [up](double earlier, double later) { return up ? later >= earlier : later <= earlier; };
    int nf = 0, nb = 0;
    // A side counts 0 until its first step holds, then 2, so that i is included only when there is
    // a run.
    for (int prev = i, p = NextVisible(c, i, 1); p >= 0 && keeps(v(prev), v(p)); prev = p, p = NextVisible(c, p, 1))
        nf = nf == 0 ? 2 : nf + 1;
    for (int later = i, p = NextVisible(c, i, -1); p >= 0 && keeps(v(p), v(later));
         later = p, p = NextVisible(c, p, -1))
        nb = nb == 0 ? 2 : nb + 1;
    // For 2 2 3 going up, the middle value has 2 on each side and gives 3, as i is shared. Without
    // a run on either side the answer is 0.
    return nf > 0 && nb > 0 ? nf + nb - 1 : nf + nb;
}

enum TRunKind { rkDirection, rkRepetition, rkUp, rkDown };

// Gives the run functions the chart-and-index signature that IntEntry takes; K is known at compile
// time, so each instance has one branch.
template <TRunKind K, bool Second> long long Run(const TChart &c, int i) {
    const TRunSeries v{c, SeriesOf(c, Second)};
    switch (K) {
    case rkDirection:
        return Direction(v, i);
    case rkRepetition:
        return Repetition(v, i);
    case rkUp:
        return Continuous(v, i, true);
    case rkDown:
        return Continuous(v, i, false);
    }
    return 0;
}

// --- line changes, messages, lots ----------------------------------------------------------

bool LinesDiffer(const TDataRec &a, const TDataRec &b, double TDataRec::*u, double TDataRec::*l, double TDataRec::*cl,
                 TFreeLines TDataRec::*k) {
    // Lines are compared exactly, so the smallest difference counts as a change. The member
    // pointers let one body serve the x, s and r lines.
    if (a.*u != b.*u || a.*l != b.*l || a.*cl != b.*cl)
        return true;
    for (int n = 1; n <= KFreeLineCount; ++n)
        if ((a.*k)[n] != (b.*k)[n])
            return true;
    return false;
}

int ChangeLine(const TChart &c, int i, int count) {
    // The button decides which lines are compared: a combined view checks two groups, a single
    // view one. For any other button no group is chosen and the answer is 0.
    const int b = c.FButtonNo;
    const bool x = b == KButtonXbarS || b == KButtonXbarR || b == KButtonXbar;
    const bool s = b == KButtonXbarS || b == KButtonS;
    const bool r = b == KButtonXbarR || b == KButtonR;
    if (count <= 0)
        return 0;
    // The sums are made in long long because count comes straight from the script and could
    // overflow an int. With i = 5, count = 3 and 10 subgroups, t runs from 3 to 7; it never starts
    // below 1, since each t is compared with t - 1.
    const int last = static_cast<int>(std::min<long long>(0LL + i + count - 1, c.FChartData.Count() - 1));
    for (int t = static_cast<int>(std::max<long long>(1, 0LL + i - count + 1)); t <= last; ++t) {
        const TDataRec &now = c.FChartData.Items(t), &before = c.FChartData.Items(t - 1);
        // Only t has to be visible; the record before it is used for the comparison even when it
        // is hidden.
        if (!now.Visible)
            continue;
        if ((x && LinesDiffer(now, before, &TDataRec::xucl, &TDataRec::xlcl, &TDataRec::xcl, &TDataRec::xkikaku)) ||
            (s && LinesDiffer(now, before, &TDataRec::sucl, &TDataRec::slcl, &TDataRec::scl, &TDataRec::skikaku)) ||
            (r && LinesDiffer(now, before, &TDataRec::rucl, &TDataRec::rlcl, &TDataRec::rcl, &TDataRec::rkikaku)))
            return 1;
    }
    return 0;
}

// --- the commands over the measures ----------------------------------------------------------

template <double (*F)(const TChart &, int)>
int FloatCommand(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TChart &c = ChartOf(cd);
    int i;
    if (!Args(interp, objc, objv, 1, "i") || !Index(interp, c, objv[1], i))
        return TCL_ERROR;
    return AnswerFloat(interp, F(c, i));
}

template <long long (*F)(const TChart &, int)>
int IntCommand(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TChart &c = ChartOf(cd);
    int i;
    if (!Args(interp, objc, objv, 1, "i") || !Index(interp, c, objv[1], i))
        return TCL_ERROR;
    return AnswerInt(interp, F(c, i));
}

bool ReadBound(Tcl_Interp *interp, Tcl_Obj *obj, TBoundReading how, double open, double &v) {
    switch (how) {
    case TBoundReading::Number:
        return Number(interp, obj, v);
    case TBoundReading::OpenUnlessNumber:
        // This reading never fails: any text that is not a number, NaN included, turns into the
        // open bound.
        if (!ReadFloat(obj, v))
            v = open;
        return true;
    case TBoundReading::OpenIfNAN:
        // Only the exact text NAN opens the bound. The test comes before Number because Number
        // would refuse that text as an error.
        if (std::string_view(Tcl_GetString(obj)) == "NAN") {
            v = open;
            return true;
        }
        return Number(interp, obj, v);
    }
    return false;
}

template <int (*F)(const TChart &, int, int, double, double), TBoundReading Upper, TBoundReading Lower>
int WindowCommand(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TChart &c = ChartOf(cd);
    int i, count;
    double upper, lower;
    // The checks run from left to right and stop at the first failure, whose message the script
    // sees. A count of 0 or less passes here and makes the window answer -1.
    if (!Args(interp, objc, objv, 4, "i count upper lower") || !Index(interp, c, objv[1], i) ||
        Tcl_GetIntFromObj(interp, objv[2], &count) != TCL_OK || !ReadBound(interp, objv[3], Upper, KOpenUpper, upper) ||
        !ReadBound(interp, objv[4], Lower, KOpenLower, lower))
        return TCL_ERROR;
    return AnswerInt(interp, F(c, i, count, upper, lower));
}

int KSCheckChangeLine(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TChart &c = ChartOf(cd);
    int i, count;
    if (!Args(interp, objc, objv, 2, "i count") || !Index(interp, c, objv[1], i) ||
        Tcl_GetIntFromObj(interp, objv[2], &count) != TCL_OK)
        return TCL_ERROR;
    return AnswerInt(interp, ChangeLine(c, i, count));
}

int KSDebugPrint(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (!Args(interp, objc, objv, 1, "text"))
        return TCL_ERROR;
    KvMessageBox(Tcl_GetString(objv[1]), "", MB_OK);
    return Answer(interp, "");
}

int KSFindLotName(ClientData cd, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    TChart &c = ChartOf(cd);
    int i;
    if (!Args(interp, objc, objv, 2, "i name") || !Index(interp, c, objv[1], i))
        return TCL_ERROR;
    // Looks at subgroup i alone and answers 1 or 0; it does not search the list.
    return AnswerInt(interp, c.FChartData.Items(i).mLot == Tcl_GetString(objv[2]) ? 1 : 0);
}

// Pairs the function Tcl calls with a Measure through which C++ code can get the same value
// without a script call. Entries written with {} offer no such direct way.
struct TRuleCommand {
    const char *Name;
    Tcl_ObjCmdProc *Proc;
    TRuleMeasure Measure;
};

// The same F goes into the command and the measure, so the two cannot give different values.
template <double (*F)(const TChart &, int)> constexpr TRuleCommand FloatEntry(const char *name) {
    return {name, FloatCommand<F>, {.Shape = TRuleMeasure::FloatAnswer, .Float = F}};
}

template <long long (*F)(const TChart &, int)> constexpr TRuleCommand IntEntry(const char *name) {
    return {name, IntCommand<F>, {.Shape = TRuleMeasure::IntAnswer, .Int = F}};
}

// Adds the step-by-step form to the plain entry, for callers that go through the subgroups in
// order and can keep a memo.
template <bool Second> constexpr TRuleCommand RepetitionEntry(const char *name) {
    TRuleCommand command = IntEntry<Run<rkRepetition, Second>>(name);
    command.Measure.IntAfter = RepetitionAfter<Second>;
    return command;
}

template <bool Second, int (*Hit)(double, double, double), TBoundReading Upper, TBoundReading Lower>
constexpr TRuleCommand WindowEntry(const char *name) {
    return {name,
            WindowCommand<Window<Second, Hit>, Upper, Lower>,
            {.Shape = TRuleMeasure::WindowAnswer,
             .Window = Window<Second, Hit>,
             .WindowHit = WindowHit<Second, Hit>,
             .Upper = Upper,
             .Lower = Lower}};
}

constexpr TBoundReading KNumber = TBoundReading::Number, KOpen = TBoundReading::OpenUnlessNumber;

// Registration order as the scripts know it.
const TRuleCommand KRuleCommands[] = {
    FloatEntry<XMean>("KSXi"),
    FloatEntry<SecondMean>("KSUi"),
    IntEntry<SampleCount>("KSNi"),
    FloatEntry<SubgroupTime>("KSTi"),
    {"KSXij", KSXij, {}},
    FloatEntry<XCentre>("KSAV"),
    FloatEntry<XZone<3, true>>("KSUAi"),
    FloatEntry<XZone<2, true>>("KSUBi"),
    FloatEntry<XZone<1, true>>("KSUCi"),
    FloatEntry<XZone<4, true>>("KSUDi"),
    FloatEntry<XZone<3, false>>("KSLAi"),
    FloatEntry<XZone<2, false>>("KSLBi"),
    FloatEntry<XZone<1, false>>("KSLCi"),
    FloatEntry<XZone<4, false>>("KSLDi"),
    FloatEntry<FreeLine<1, false>>("KSFL1"),
    FloatEntry<FreeLine<2, false>>("KSFL2"),
    FloatEntry<FreeLine<3, false>>("KSFL3"),
    FloatEntry<FreeLine<4, false>>("KSFL4"),
    FloatEntry<FreeLine<5, false>>("KSFL5"),
    FloatEntry<FreeLine<6, false>>("KSFL6"),
    FloatEntry<FreeLine<7, false>>("KSFL7"),
    FloatEntry<SecondCentre>("KSUAV"),
    FloatEntry<SecondZone<3, true>>("KSUUAi"),
    FloatEntry<SecondZone<2, true>>("KSUUBi"),
    FloatEntry<SecondZone<1, true>>("KSUUCi"),
    FloatEntry<SecondZone<4, true>>("KSUUDi"),
    FloatEntry<SecondZone<3, false>>("KSULAi"),
    FloatEntry<SecondZone<2, false>>("KSULBi"),
    FloatEntry<SecondZone<1, false>>("KSULCi"),
    FloatEntry<SecondZone<4, false>>("KSULDi"),
    FloatEntry<FreeLine<1, true>>("KSUFL1"),
    FloatEntry<FreeLine<2, true>>("KSUFL2"),
    FloatEntry<FreeLine<3, true>>("KSUFL3"),
    FloatEntry<FreeLine<4, true>>("KSUFL4"),
    FloatEntry<FreeLine<5, true>>("KSUFL5"),
    FloatEntry<FreeLine<6, true>>("KSUFL6"),
    FloatEntry<FreeLine<7, true>>("KSUFL7"),
    WindowEntry<false, Over, KOpen, KOpen>("KSBetweenOver"),
    WindowEntry<false, Inside, KNumber, KNumber>("KSBetweenInside"),
    IntEntry<Run<rkDirection, false>>("KSDirction"),
    RepetitionEntry<false>("KSRepetition"),
    IntEntry<Run<rkUp, false>>("KSContinuousUp"),
    IntEntry<Run<rkDown, false>>("KSContinuousDown"),
    WindowEntry<true, Over, KNumber, KNumber>("KSUBetweenOver"),
    WindowEntry<true, Inside, KNumber, KNumber>("KSUBetweenInside"),
    IntEntry<Run<rkDirection, true>>("KSUDirction"),
    RepetitionEntry<true>("KSURepetition"),
    IntEntry<Run<rkUp, true>>("KSUContinuousUp"),
    IntEntry<Run<rkDown, true>>("KSUContinuousDown"),
    {"KSCheckChangeLine", KSCheckChangeLine, {.Shape = TRuleMeasure::SpanAnswer, .Span = ChangeLine}},
    {"KSDebugPrint", KSDebugPrint, {}},
    {"KSFindLotName", KSFindLotName, {}},
};
// Adding or removing a command has to be matched here.
static_assert(std::size(KRuleCommands) == 52);

// The multi chart's KSUBetweenOver: "NAN" as an open lower bound, the upper bound a number.
const TRuleCommand KMultiSecondOver = WindowEntry<true, Over, KNumber, TBoundReading::OpenIfNAN>("KSUBetweenOver");

} // namespace

// The chart's address becomes the client data of every command, so the chart must live as long as
// the commands can be called.
void RegisterRuleCommands(Tcl_Interp *interp, TControlChartCalc &chart, TRuleCommandSet set) {
    const bool multi = set == TRuleCommandSet::MultiChart;
    // The multi chart registers the commands again for each item on the same interpreter.
    if (!Tcl_GetAssocData(interp, FloatAnswersKey, nullptr))
        Tcl_SetAssocData(interp, FloatAnswersKey, DeleteFloatAnswers, new TFloatAnswers);
    for (const TRuleCommand &cmd : KRuleCommands) {
        const std::string_view name = cmd.Name;
        // These five names are left out of the multi chart's set.
        if (multi &&
            (name == "KSUDi" || name == "KSLDi" || name == "KSUUDi" || name == "KSULDi" || name == "KSDebugPrint"))
            continue;
        Tcl_ObjCmdProc *proc = multi && name == "KSUBetweenOver" ? KMultiSecondOver.Proc : cmd.Proc;
        // Creating a command under an existing name replaces it, so a repeated call points the
        // names at the new chart.
        Tcl_CreateObjCommand(interp, cmd.Name, proc, &chart, nullptr);
    }
}

// Finds the measure behind a command name as it stands now. A script may have redefined the name,
// or it may belong to another chart's registration; either way the client data differ and the
// answer is null. A result points into the constant tables and stays valid.
const TRuleMeasure *RegisteredRuleMeasure(Tcl_Interp *interp, const char *name, const TControlChartCalc &chart) {
    Tcl_CmdInfo info;
    if (!Tcl_GetCommandInfo(interp, name, &info) || info.objClientData != &chart)
        return nullptr;
    const TRuleMeasure *found = nullptr;
    // The multi chart's variant is not in KRuleCommands, so it is compared separately.
    if (info.objProc == KMultiSecondOver.Proc)
        found = &KMultiSecondOver.Measure;
    for (const TRuleCommand &cmd : KRuleCommands)
        if (cmd.Proc == info.objProc)
            found = &cmd.Measure;
    return found && found->Shape != TRuleMeasure::None ? found : nullptr;
}

// Shows an answer as a command would read it when a script passes it on: through its text, with
// the same rounding and the same refusal of NaN as ReadFloat. Value may be used only if IsNumber
// is set; IsNANText serves the bounds that open on NAN.
TRuleFloatArgument RuleFloatArgument(double answer) {
    const std::string text = RuleFloatText(answer);
    TRuleFloatArgument a;
    a.IsNANText = text == "NAN";
    a.IsNumber = TryTextToFloat(text, a.Value) && !std::isnan(a.Value);
    return a;
}
