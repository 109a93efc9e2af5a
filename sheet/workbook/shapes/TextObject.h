// The text of a text box, a comment box or any shape with text: the TXO record after the
// MSODRAWING that ends with the shape's client text box atom, with its characters and formatting
// runs in the CONTINUE records after it, and the atom that owns it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "sheet/model/values/FontRuns.h"
#include "sheet/model/values/RichString.h"
#include "sheet/workbook/shapes/ShapeRecords.h"

namespace sheet {

constexpr int TxoFixedSize = 16;
// Characters of one CONTINUE record after its flag byte: even, so no 16-bit character is split.
constexpr int TxoCharsPerRecord = 8222;

class TTXO : public TBaseClientData {
public:
    TTXO() = default;
    // A TXO with its CONTINUE records; fonts resolves the run fonts (nil: the default font).
    // Adapter error 14 when the records end before the fixed fields, the characters or the runs.
    static std::unique_ptr<TTXO> Read(TBiffRecordRead txo, IWorkbookFonts *fonts);
    // The copy keeps options, rotation, text, the empty-text font and the link formula; its
    // control information is zero and the records kept after the runs stay behind.
    std::unique_ptr<TBaseClientData> CloneObj() const override;
    void WriteObj(IDataStream &stream, TSaveData *saveData) override;
    std::int64_t ByteSize() const override;
    int ClientKind() const override { return ckText; }
    // The fonts of the workbook the box now belongs to; its run fonts are registered there.
    void UseFonts(IWorkbookFonts *fonts) override;

    // The text to show: with a workbook, a box linked to one cell shows that cell's text, which then
    // becomes the stored text. The sheet (1-based) is the one the cell lies on: the box's own, or
    // the one a reference with a sheet name names, as the drawing resolves it.
    TRichString DisplayText(const IFormatsWorkbook *workbook, int sheet);
    // Stores the text and registers its run fonts.
    void SetText(const TRichString &text);
    void RegisterFonts();
    bool HasLinkFormula() const { return LinkFormula && !LinkFormula->Tokens.empty(); }
    const TBytes &LinkTokens() const { return LinkFormula->Tokens; }
    void SetLinkFormula(TBytes tokens);

    // Cell alignment codes: 1 left, 2 center, 3 right, 5 justify, 7 distributed; 0 top, 1 center,
    // 2 bottom, 3 justify, 4 distributed.
    int HAlign() const;
    void SetHAlign(int align);
    int VAlign() const;
    void SetVAlign(int align);
    // Paragraph alignment of drawing text for the horizontal alignment.
    int ParagraphAlignment() const;
    // 0 none, 1 turned counterclockwise, 2 turned clockwise, 3 stacked.
    int TextRotation() const;
    void SetTextRotation(int rotation);
    bool TextLocked() const { return (Options & 0x0200) != 0; }
    void SetTextLocked(bool locked);

    std::uint16_t Options = 0x0212;
    std::uint16_t Rotation = 0;
    TBytes ControlInfo = TBytes(6, 0);
    TRichString Text;
    TZvFont EmptyFont;
    std::optional<TObjFormula> LinkFormula;
    // CONTINUE records after the runs (or all of them for an empty text); not written back.
    std::vector<TBytes> RemainingData;
    IWorkbookFonts *Fonts = nullptr;

private:
    // Runs up to the text's end, with entries added at 0 and at the end where the text lacks them.
    std::vector<TRTFRun> RunEntries() const;
    bool WideText() const;
    std::int64_t CharBytes() const { return static_cast<std::int64_t>(Text.Text.size()) * (WideText() ? 2 : 1); }
};

class TEscherClientTextBoxRecord : public TEscherClientDataRecord {
public:
    using TEscherClientDataRecord::TEscherClientDataRecord;
    std::u16string ClassName() const override { return u"TEscherClientTextBoxRecord"; }
    // An empty atom for a new text box, holding an empty text object.
    static std::unique_ptr<TEscherClientTextBoxRecord> CreateEmpty(TEscherDwgGroupCache *groupCache,
                                                                   TEscherContainerRecord *parent,
                                                                   TEscherDwgCache *dwgCache);
    TEscherRecordPtr ShallowCopy() const override;
    int NeedsClientData() const override { return ckText; }
    TTXO *Txo() const { return dynamic_cast<TTXO *>(ClientData.get()); }

    TRichString GetText(const IFormatsWorkbook *workbook, int sheet) const;
    void SetText(const TRichString &text);
    bool TextLocked() const { return Txo() && Txo()->TextLocked(); }
    void SetTextLocked(bool locked);
    int HAlign() const { return Txo() ? Txo()->HAlign() : 1; }
    void SetHAlign(int align);
    int VAlign() const { return Txo() ? Txo()->VAlign() : 0; }
    void SetVAlign(int align);
    int TextRotation() const { return Txo() ? Txo()->TextRotation() : 0; }
    void SetTextRotation(int rotation);

private:
    TEscherClientTextBoxRecord(const TEscherClientTextBoxRecord &other) : TEscherClientDataRecord(other) {}
    TTXO &EnsureTxo();
};

} // namespace sheet
