// CLineGrap: a small live chart inside a box. It plots the elements of an array tag, or the
// values of one expression sampled at most once a second, as a polyline or as vertical bars
// between a low and a high limit, clipped to the box; values at or above the gap value leave
// gaps. The points are recomputed only when a limit or a value changed.
#pragma once

#include "web/viewer/model/shapes/CBox.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct LineGraphSettings {
    uint8_t FEnabled = 0;
    std::string FValueText; // an expression (time trend) or a bracketed array tag
    std::string FLowText = "0";
    std::string FHighText = "100";
    CompiledSlot FCompiledValue; // kept for the record; the elements are compiled instead
    CompiledSlot FCompiledLow;
    CompiledSlot FCompiledHigh;
    double FGapValue = 999.0;
    int32_t FElementCount = 2; // negative: bars
    bool FTimeTrend = false;   // the stored value text began with "="
};

class CLineGrap : public TNeverFilled<CBox> {
public:
    static const CRuntimeClass classCLineGrap;
    // Milliseconds between two steps of a time trend.
    static constexpr uint32_t TrendStepMs = 1000;
    // More values than a screen has pixels across are refused when read.
    static constexpr int32_t MaxElements = 65536;

    CLineGrap();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCLineGrap; }
    // Nothing at all in documents older than 108; else the box, then the settings.
    void Serialize(CScreenArchive &ar) override;
    void ResetExpressions() override;
    void RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts, int mode,
                              std::vector<std::string> *undo) override;
    void EnumerateExpressions(const std::function<void(std::string)> &visitor) override;
    void BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) override;
    void CollectExpressionTexts(std::vector<std::string> &texts) override;
    int UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                       int force, int flags, const std::string &screenPath) override;
    bool IsOpenLine() override { return false; }

    // One update cycle at the tick (milliseconds): limits and values, and the points when any
    // of them changed; true when the graph has a run to draw.
    bool UpdateGraph(TagValueTable &tags, TagValueTable &variables, const ExprContext &context,
                     const std::string &screenPath, uint32_t now);

    std::unique_ptr<LineGraphSettings> FSettings;
    std::vector<double> FValues;
    std::vector<CompiledSlot> FElements;
    int32_t FElementCount = 0;
    int32_t FBarMode = 0;
    uint32_t FLastShiftTick;
    std::vector<int32_t> FRunLengths;
    int32_t FRunCount = -1; // no computation yet
    int32_t FFrameLeft = 0;
    int32_t FFrameBottom = 0;
    double FLow = 0;
    double FHigh = 0;

protected:
    // The clip to the frame, grown by half the line width and a pixel.
    void BeforeLine(TCanvas &dc) override;
    void AfterLineRestore(TCanvas &dc) override;
    void DrawLine(const TLineLook &look, TCanvas &dc, const TPoint *points, int phase) override;

private:
    // The settings' three texts, when there are settings.
    std::vector<std::string *> SettingsTexts();
    void Recompute();
};
