// The ellipse family of screen shapes: CCircle (a full ellipse), CBow (a circular segment closed
// by its chord), CArc (an open arc) and CArch (a ring segment). Their outlines live in the unit
// square -1000..1000; the bow, arc and arch can take their angles (and the arch its thickness)
// from expressions over live values.
#pragma once

#include "web/viewer/model/shapes/CPicture.h"

class CCircle : public CPicture {
public:
    static const CRuntimeClass classCCircle;
    // Most points of a flattened ellipse or arc.
    static constexpr int MaxOutlinePoints = 1023;
    static constexpr int UnitRadius = 1000;

    const CRuntimeClass *GetRuntimeClass() const override { return &classCCircle; }
    void Serialize(CScreenArchive &ar) override;
    // The unit ellipse, unless the shape already has an outline.
    virtual void PrepareOutline();

    int32_t FCenterX = 0;
    int32_t FCenterY = 0;
    int32_t FRadiusX = 0;
    int32_t FRadiusY = 0;
};

class CBow : public CCircle {
public:
    static const CRuntimeClass classCBow;

    CBow();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCBow; }
    void Serialize(CScreenArchive &ar) override;

    // The flattened arc from the end angle back to the start angle, then CloseOutline.
    virtual void BuildOutline();
    // The bow closes along its chord.
    virtual void CloseOutline();
    // Takes over the dynamic geometry of another shape of the family and rebuilds the outline.
    void CopyGeometryFrom(const CBow &other);
    // Angles (and thickness) from the expressions; 1 when the outline changed.
    virtual int UpdateDynamicGeometry(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                                      const std::string &screenPath);
    int GeometryExpressionCount() const { return FExpressionCount; }
    int GetLevelPolygon(std::vector<TPoint> &points) override;

    int UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                       int force, int flags, const std::string &screenPath) override;
    void ResetExpressions() override;
    void RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts, int mode,
                              std::vector<std::string> *undo) override;
    void EnumerateExpressions(const std::function<void(std::string)> &visitor) override;
    void BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) override;
    void CollectExpressionTexts(std::vector<std::string> &texts) override;

    int32_t FDynamicEnabled = 0;
    int32_t FExpressionCount = 2;
    double FStartAngle = 0; // radians, from +x towards +y
    double FEndAngle = 0;   // absolute, not a sweep
    double FThicknessRatio = 0;
    std::string FStartExpr;     // degrees
    std::string FSweepExpr;     // degrees
    std::string FThicknessExpr; // percent
    CompiledSlot FCompiledStart;
    CompiledSlot FCompiledSweep;
    CompiledSlot FCompiledThickness;

protected:
    // The three geometry expressions with their compiled forms.
    std::array<std::pair<std::string *, CompiledSlot *>, 3> GeometryExpressions();
    // Evaluates an expression into value; false for a missing or failed one or an invalid
    // number, which leave value as it is.
    static bool Evaluate(const CompiledSlot &compiled, double &value, TagValueTable &tags, TagValueTable &variables,
                         ExprContext &context, const std::string &screenPath);
    // New start and end angles from the start and sweep expressions; an angle without a value
    // keeps its stored form.
    void EvaluateAngles(double &start, double &end, TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                        const std::string &screenPath);
    // The own fields of the bow and the arc, after the circle's.
    void SerializeBowFields(CScreenArchive &ar);
};

class CArc : public CBow {
public:
    static const CRuntimeClass classCArc;

    const CRuntimeClass *GetRuntimeClass() const override { return &classCArc; }
    void CloseOutline() override {}
    bool HasPartialLine() override { return true; }
    // An arc has no fill.
    TColor GetFillColor(int) const override { return -1; }
};

class CArch : public CBow {
public:
    static const CRuntimeClass classCArch;
    // A sweep of 2 pi gives 64 steps and 129 points; the buffers keep a little spare room.
    static constexpr int FullRingPoints = 129;
    static constexpr int BufferPoints = 133;

    CArch();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCArch; }
    void Serialize(CScreenArchive &ar) override;
    void PrepareOutline() override;
    void BuildOutline() override;
    int UpdateDynamicGeometry(TagValueTable &tags, TagValueTable &variables, ExprContext &context,
                              const std::string &screenPath) override;
};
