// The line graph: its settings in the screen document, the elements it compiles (one per array
// element, or the trend expression), the update that samples limits and values and lays out the
// runs of points, and the clipped drawing of the runs.
#include "web/viewer/model/shapes/CLineGrap.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/ConditionSelection.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/shapes/StyledLine.h"

#include <QPainter>
#include <QPainterPath>

#include <chrono>
#include <cmath>
#include <cstdio>

// Turns expressions into a plotted curve or a row of bars inside a box. Serialize fills the
// settings, BindExpressions compiles them into element programs and limits, and UpdateGraph
// evaluates those into FValues and lets Recompute rebuild the outline. Recompute and DrawLine
// share one layout: the runs' points lie back to back in the outline arrays, and FRunLengths says
// how many belong to each run. Binding has to come before updating, since the element count and
// the programs are set there. BeforeLine and AfterLineRestore bracket the drawing with a clip.
static CObject *CreateLineGrap() {
    return new CLineGrap;
}

const CRuntimeClass CLineGrap::classCLineGrap = {"CLineGrap", 100, &CBox::classCBox, CreateLineGrap};

namespace {

// Only differences of these ticks mean anything: the 32-bit count wraps after about 49.7 days, and
// unsigned subtraction still gives the right distance across the wrap.
uint32_t NowMs() {
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

// The tick starts one full step in the past, so a trend takes its first sample as soon as one more
// millisecond has gone by instead of waiting a whole step.
CLineGrap::CLineGrap() : FSettings(std::make_unique<LineGraphSettings>()), FLastShiftTick(NowMs() - TrendStepMs) {}

void CLineGrap::Serialize(CScreenArchive &ar) {
    // Below version 108 nothing is read or written here, not even the base's fields.
    if (ar.VersionBelow(108))
        return;
    CBox::Serialize(ar);
    if (ar.IsStoring()) {
        // A graph without settings still writes every field, from a default object, so the record
        // keeps its layout.
        const LineGraphSettings absent;
        const LineGraphSettings &s = FSettings ? *FSettings : absent;
        ar.WriteByte(s.FEnabled);
        // The trend mode has no field of its own; it travels as a leading "=" on the value text,
        // which reading strips again.
        ar.WriteString(s.FTimeTrend ? "=" + s.FValueText : s.FValueText);
        ar.WriteInt32(s.FElementCount);
        ar.WriteString(s.FLowText);
        ar.WriteString(s.FHighText);
        ar.WriteDouble(s.FGapValue);
        return;
    }
    auto s = std::make_unique<LineGraphSettings>();
    s->FEnabled = ar.ReadByte();
    s->FValueText = ar.ReadString();
    s->FElementCount = ar.ReadInt32();
    // The sign is kept because it selects bars, so both ends of the range are checked. This
    // happens before the count sizes any array.
    if (s->FElementCount < -MaxElements || s->FElementCount > MaxElements)
        throw EScreenFormat("line graph of " + std::to_string(s->FElementCount) + " values (at most " +
                            std::to_string(MaxElements) + ")");
    s->FLowText = ar.ReadString();
    s->FHighText = ar.ReadString();
    s->FGapValue = ar.ReadDouble();
    // All leading marks go, so "==a" becomes "a" and is stored again as "=a". For a text of
    // nothing but marks the search gives npos, and the whole text is erased.
    const size_t marks = s->FValueText.find_first_not_of('=');
    if (marks != 0) {
        s->FTimeTrend = true;
        s->FValueText.erase(0, marks == std::string::npos ? s->FValueText.size() : marks);
    }
    // Settings read as disabled are dropped, so the rest of the class treats a null FSettings as a
    // graph with nothing to evaluate.
    FSettings = s->FEnabled ? std::move(s) : nullptr;
}

// The pointers lead into FSettings and let callers edit the texts in place; they hold only as long
// as that object does. Without settings the list is empty and the callers' loops do nothing.
std::vector<std::string *> CLineGrap::SettingsTexts() {
    if (!FSettings)
        return {};
    return {&FSettings->FValueText, &FSettings->FLowText, &FSettings->FHighText};
}

void CLineGrap::ResetExpressions() {
    CBox::ResetExpressions();
    for (std::string *text : SettingsTexts())
        text->clear();
    if (FSettings) {
        FSettings->FCompiledValue.Ptr() = nullptr;
        FSettings->FCompiledLow.Ptr() = nullptr;
        FSettings->FCompiledHigh.Ptr() = nullptr;
    }
}

void CLineGrap::RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts,
                                     int mode, std::vector<std::string> *undo) {
    CBox::RenameAllExpressions(names, newParts, mode, undo);
    for (std::string *text : SettingsTexts())
        if (!text->empty())
            RenameInExpression(*text, names, newParts, mode, undo);
}

void CLineGrap::EnumerateExpressions(const std::function<void(std::string)> &visitor) {
    CBox::EnumerateExpressions(visitor);
    for (std::string *text : SettingsTexts())
        visitor(*text);
}

void CLineGrap::CollectExpressionTexts(std::vector<std::string> &texts) {
    CBox::CollectExpressionTexts(texts);
    // Unlike EnumerateExpressions, which hands over empty texts too, this adds only texts that
    // have content.
    if (FSettings && FSettings->FEnabled)
        for (std::string *text : SettingsTexts())
            if (!text->empty())
                texts.push_back(*text);
}

void CLineGrap::BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) {
    CBox::BindExpressions(tags, variables, force, mode, unused);
    if (!FSettings || !FSettings->FEnabled)
        return;
    LineGraphSettings &s = *FSettings;
    FElementCount = std::abs(s.FElementCount);
    FBarMode = s.FElementCount < 0 ? 1 : 0;
    // Recompute divides by the count less one, so a single element cannot be laid out. A count of
    // 0 also keeps UpdateGraph from allocating values.
    if (FElementCount <= 1) {
        FElementCount = 0;
    } else if (s.FTimeTrend) {
        if (FElements.empty())
            FElements.resize(1);
        FElements[0].Ptr() = nullptr;
        std::string copy = s.FValueText;
        CompileExpression(copy, FElements[0].Ptr(), tags, variables, mode);
        s.FValueText = copy;
    } else {
        if (FElements.empty())
            FElements.resize(static_cast<size_t>(FElementCount));
        // The array tag's elements are the tag's name with a four-digit index.
        const std::string base = s.FValueText.size() >= 2 ? s.FValueText.substr(1, s.FValueText.size() - 2) : "";
        // The programs are sized only once, so the loop is bounded by both the count and the
        // existing vector. For the value text "[Tank]", base is "Tank" and element 3 compiles
        // "[Tank:0003]".
        for (int32_t i = 0; i < FElementCount && i < static_cast<int32_t>(FElements.size()); ++i) {
            char index[16];
            std::snprintf(index, sizeof index, ":%04d]", static_cast<int>(i));
            std::string element = "[" + base + index;
            CompileExpression(element, FElements[static_cast<size_t>(i)].Ptr(), tags, variables, mode);
        }
    }
    CompileExpression(s.FLowText, s.FCompiledLow.Ptr(), tags, variables, mode);
    CompileExpression(s.FHighText, s.FCompiledHigh.Ptr(), tags, variables, mode);
}

int CLineGrap::UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                              int force, int flags, const std::string &screenPath) {
    const int result = CBox::UpdateContents(tags, variables, context, region, force, flags, screenPath);
    // The base's result is returned unchanged; the graph reports through NoteContentsChanged, on
    // each pass that leaves at least one run, even if no value moved.
    if (UpdateGraph(tags, variables, context, screenPath, NowMs()))
        NoteContentsChanged();
    return result;
}

bool CLineGrap::UpdateGraph(TagValueTable &tags, TagValueTable &variables, const ExprContext &context,
                            const std::string &screenPath, uint32_t now) {
    if (FObjectFlag == 1 || FUnitOutline.empty())
        return false;
    const TEvalScope scope{tags, variables, context, screenPath};
    bool changed = false;
    if (FElementCount >= 1 && FValues.empty()) {
        // The left edge and baseline must be taken before the outline is overwritten, because from
        // then on it holds the runs' points and no longer the box corners.
        FFrameLeft = FUnitOutline[0].X;
        FFrameBottom = FUnitOutline.size() > 2 ? FUnitOutline[2].Y : FUnitOutline[0].Y;
        changed = true;
        if (FOutlineCount != FElementCount || FRunLengths.empty()) {
            // Bars need two points per element, a line at most one, so twice the count is enough
            // for either mode.
            const size_t room = 2 * static_cast<size_t>(FElementCount);
            FUnitOutline.assign(room, TPoint{});
            FDeviceOutline.assign(room, TPoint{});
            FRunLengths.assign(room, 0);
            FOutlineCapacity = static_cast<int32_t>(room);
            FOutlineCount = FElementCount;
            FPreparedCount = FElementCount;
            FRunCount = 0;
        }
        // Every slot starts at the gap value, which Recompute does not plot, so nothing shows for
        // an element until it has been evaluated.
        FValues.assign(static_cast<size_t>(FElementCount), FSettings ? FSettings->FGapValue : 999.0);
    }
    if (FSettings) {
        double v;
        // A limit that cannot be evaluated keeps its last value.
        if (EvaluateToNumber(FSettings->FCompiledLow.get(), scope, v)) {
            changed = changed || v != FLow;
            FLow = v;
        }
        if (EvaluateToNumber(FSettings->FCompiledHigh.get(), scope, v)) {
            changed = changed || v != FHigh;
            FHigh = v;
        }
    }
    if (!FElements.empty() && !FValues.empty()) {
        if (FSettings && FSettings->FTimeTrend) {
            if (now - FLastShiftTick > TrendStepMs) {
                FLastShiftTick = now;
                changed = true;
                // Rotating brings the oldest sample to the end, where the new one replaces it: 1,
                // 2, 3 becomes 2, 3, 1 and then 2, 3, new. A failed evaluation stores a gap, so
                // the time axis still advances. One pass adds at most one sample, however late it
                // comes.
                std::rotate(FValues.begin(), FValues.begin() + 1, FValues.end());
                double v;
                FValues.back() = EvaluateToNumber(FElements[0].get(), scope, v) ? v : FSettings->FGapValue;
            }
        } else {
            for (size_t i = 0; i < FElements.size() && i < FValues.size(); ++i) {
                double v;
                // Here a failed evaluation leaves the element's previous value standing, unlike in
                // the trend.
                if (EvaluateToNumber(FElements[i].get(), scope, v) && v != FValues[i]) {
                    FValues[i] = v;
                    changed = true;
                }
            }
        }
    }
    // Equal limits would divide by zero in the vertical scale; the previous runs then stay as they
    // are.
    if (changed && FHigh != FLow && !FValues.empty())
        Recompute();
    return FRunCount >= 1;
}

void CLineGrap::Recompute() {
    const int width = FLocal.Corners[2].X - FLocal.Corners[0].X;
    const int height = FLocal.Corners[2].Y - FLocal.Corners[0].Y;
    const double gap = FSettings ? FSettings->FGapValue : 999.0;
    FRunCount = 0;
    FOutlineCount = 0;
    const auto point = [&](int i, double v) {
        // The product is formed in 64 bits so that index times width cannot overflow. With width
        // 100 and 4 elements, index 1 lies 33 to the right of the left edge.
        const int x = static_cast<int>(FFrameLeft + static_cast<int64_t>(i) * width / (FElementCount - 1) + 0.5);
        // The low limit lands on the baseline and the high limit one height above it. With
        // baseline 200, height 100 and limits 0 to 50, a value of 25 gives 150.5 before
        // truncation. Values beyond the limits fall outside the frame and are left to the clip.
        const int y = TruncCoordinate(FFrameBottom - (v - FLow) * height / (FHigh - FLow) + 0.5);
        return TPoint{x, y};
    };
    const auto append = [&](TPoint p) { FUnitOutline[static_cast<size_t>(FOutlineCount++)] = p; };
    int runStart = -1;
    // The end is exclusive, and a run of one point is dropped because it has no segment. With gap
    // 999, the values 1, 2, 999, 4, 999 give one run of two points; the lone 4 is not drawn.
    const auto closeRun = [&](int end) {
        if (runStart >= 0 && end - runStart >= 2) {
            for (int k = runStart; k < end; ++k)
                append(point(k, FValues[static_cast<size_t>(k)]));
            FRunLengths[static_cast<size_t>(FRunCount++)] = end - runStart;
        }
        runStart = -1;
    };
    for (int i = 0; i < FElementCount; ++i) {
        const double v = FValues[static_cast<size_t>(i)];
        // Anything at or above the gap value counts as missing, not just an exact match, and so
        // does NaN.
        const bool valid = v < gap;
        if (FBarMode) {
            if (valid) {
                // Each bar is a run of its own, from the value down to the baseline.
                const TPoint top = point(i, v);
                append(top);
                append({top.X, static_cast<int>(FFrameBottom + 0.5)});
                FRunLengths[static_cast<size_t>(FRunCount++)] = 2;
            }
        } else if (valid && runStart < 0) {
            runStart = i;
        } else if (!valid) {
            closeRun(i);
        }
    }
    // A run that reaches the last element meets no gap to end it, so it is closed here.
    if (!FBarMode)
        closeRun(FElementCount);
    MapToDevice(FOutlineCount, FUnitOutline.data(), FDeviceOutline.data(), true);
    FDevicePointCount = FOutlineCount;
    FPreparedCount = FOutlineCount;
}

void CLineGrap::BeforeLine(TCanvas &dc) {
    QPainter *p = dc.Painter();
    if (!p)
        return;
    // Paired with the restore in AfterLineRestore; both test for a painter, so the calls stay
    // balanced.
    p->save();
    const TPoint a = FLocal.Corners[0], b = FLocal.Corners[2];
    // The margin keeps half the pen's width from being cut at the frame's edge; a width of 3 gives
    // (1 + 1) * 16 = 32.
    const int grow = (FLineLook.FWidth / 2 + 1) * 16;
    const int left = std::min(a.X, b.X) - grow, right = std::max(a.X, b.X) + grow;
    const int top = std::min(a.Y, b.Y) - grow, bottom = std::max(a.Y, b.Y) + grow;
    const TPoint frame[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    TPoint display[4];
    // Mapping all four corners lets the clip follow the object's transform instead of staying an
    // upright rectangle.
    MapToDevice(4, frame, display, true);
    QPainterPath clip;
    clip.moveTo(display[0].X, display[0].Y);
    for (int i = 1; i < 4; ++i)
        clip.lineTo(display[i].X, display[i].Y);
    clip.closeSubpath();
    // Within the area being repainted.
    p->setClipPath(clip, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
}

void CLineGrap::AfterLineRestore(TCanvas &dc) {
    if (QPainter *p = dc.Painter())
        p->restore();
}

void CLineGrap::DrawLine(const TLineLook &look, TCanvas &dc, const TPoint *points, int phase) {
    if (FPreparedCount < 1)
        return;
    // A negative run count means no runs have been laid out, so the base draws the outline; zero
    // means laid out but empty, and nothing is drawn.
    if (FRunCount < 0) {
        CBox::DrawLine(look, dc, points, phase);
        return;
    }
    int offset = 0;
    for (int r = 0; r < FRunCount; ++r) {
        const int length = FRunLengths[static_cast<size_t>(r)];
        // Flat caps end a bar exactly at its value and baseline, where other caps would lengthen
        // it by part of the pen width.
        DrawStyledPolyline(&dc, points + offset, length, look.FColour, look.FStyle, look.FWidth, look.FFlags, phase,
                           FBarMode ? PenEndCapFlat : 0);
        offset += length;
    }
}
