// CChar: the text shape, a box that shows text in its frame. The text is chosen from a text
// list by conditions over live values or is the formatted value of an expression (a numeric
// display); its colour is chosen from a value list. The picture base draws it with the
// attributes held here.
#pragma once

#include "web/viewer/model/ConditionLists.h"
#include "web/viewer/model/shapes/CBox.h"

// Labels that documents older than 101 get for their value and text entry actions.
extern const char *const NumberEntryLabel;
extern const char *const TextEntryLabel;

class CChar : public CBox {
public:
    static const CRuntimeClass classCChar;

    CChar();
    const CRuntimeClass *GetRuntimeClass() const override { return &classCChar; }
    void Serialize(CScreenArchive &ar) override;

    void ResetExpressions() override;
    void RenameAllExpressions(const std::vector<std::string> &names, const std::vector<std::string> &newParts, int mode,
                              std::vector<std::string> *undo) override;
    bool HasTextList() const { return FTextList.FEnabled != 0; }
    bool HasValueList() const { return FValueList.FEnabled != 0; }
    void GetValueFormat(uint8_t &fixedText, uint8_t &digits, uint8_t &decimals) const;
    void EnumerateExpressions(const std::function<void(std::string)> &visitor) override;
    // Re-evaluates the value and text lists; 1 when the text or the colour changed.
    int UpdateText(TagValueTable &tags, TagValueTable &variables, ExprContext &context, const std::string &screenPath);
    int UpdateContents(TagValueTable &tags, TagValueTable &variables, ExprContext &context, UpdateRegion &region,
                       int force, int flags, const std::string &screenPath) override;
    void BindExpressions(TagValueTable &tags, TagValueTable &variables, int force, int mode, int unused) override;
    void CollectExpressionTexts(std::vector<std::string> &texts) override;
    // The display text of the numeric display for a value, by the text list's number kind.
    std::string FormatValue(double x, const std::string &candidate) const;

    bool HasText() override { return true; }
    bool HasBorder() override { return true; }
    int GetTextColorValue() override { return FCurrentColor; }
    void SetTextColorValue(int value) override;
    int GetTextAlignment() override { return FAlignment; }
    void SetTextAlignment(int code) override { FAlignment = static_cast<uint8_t>(code); }
    int GetTextFlag(int index) override;
    void SetTextFlag(int index, bool on) override;
    int GetDisplayText(std::string &text) override;
    void SetDisplayText(const std::string &text) override;
    int GetTextFontInfo(std::string &face, int &bold, int &italic, int &width, int &height,
                        const TTextSubstitution *substitution) override;
    void SetTextFontInfo(const std::string &face, int bold, int italic, int width, int height) override;
    void GetValueList(ValueList &out) const { out = FValueList; }
    void SetValueList(const ValueList &list);
    void GetTextList(TextList &out) const { out = FTextList; }
    void SetTextList(const TextList &list);
    int GetTextFlags() override { return FTextFlags; }
    void SetTextFlags(uint8_t flags) override { FTextFlags = flags; }
    int GetBaseEdges(double &x, double &y) override;
    int GetBorderStyle() override { return FBorderStyle; }
    void SetBorderStyle(int code) override { FBorderStyle = static_cast<uint8_t>(code); }
    void CollectTextKeys(std::map<std::string, int> &keys) override;
    void CollectFontNames(std::map<std::string, int> &names) override { names.emplace(FFontFace, 0); }
    void ExternalizeTexts(std::vector<std::string> &collected, std::vector<std::string> &replacements) override;
    int GetTextEffect(int kind) override;
    void SetTextEffect(int kind, int value) override;
    bool GetTextFrame(std::array<TPoint, 5> &points, double angle) override;

    ValueList FValueList;
    int32_t FCurrentColor = 0;
    TextList FTextList;
    std::string FCurrentText;
    std::string FFontFace;
    uint8_t FBold = 0;
    uint8_t FItalic = 0;
    uint16_t FFontWidth = 0;
    uint16_t FFontHeight = 0;
    uint8_t FAlignment = 3;
    uint8_t FTextFlags = 0;
    uint16_t FBaseEdgeX = 0;
    uint16_t FBaseEdgeY = 0;
    uint8_t FBorderStyle = 0;
    uint8_t FEffectBits = 0;
    uint8_t FEffectDepth = 0;
    int32_t FEffectColor = 0;
    int32_t FLastColorIndex = NotSet;

private:
    // The current text and colour from the lists' selected entries.
    void TakeCurrentText();
    void TakeCurrentColor();
    // The text list is disabled when it is a numeric display without an expression.
    void DisableEmptyNumericDisplay();
    void AdjustAfterLoad(CScreenArchive &ar);
    void RecordBaseEdges();
};
