// The workbook theme: its colour scheme and its heading and body fonts, kept in the THEME record
// of the globals and read from the theme package the record carries. A theme read from the file
// is written back as read until it changes; a changed one is saved as a new package.
#include "sheet/file/XlsFile.h"

#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/workbook/styles/ThemeRecord.h"
#include "sheet/workbook/document/Workbook.h"
#include "sheet/workbook/drawing/XlsxDrawingWriter.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/xlsx/reader/XlsxThemeReader.h"

namespace sheet {

namespace {

// 256 to 259 name the base colours by their text and background roles.
int ThemeColorPosition(int themeColor) {
    return themeColor >= 256 && themeColor <= 259 ? themeColor - 256 : themeColor;
}

class TThemePackageWriter : public IThemePackageWriter {
public:
    TBytes WriteThemePackage(const TThemeRecord &theme) override {
        TMemoryStream stream;
        {
            TOpenXmlWriter writer(&stream, OpenXmlNamespaceTable(false), true);
            TXlsxDrawingWriter drawing(writer, 0);
            drawing.WriteThemeManagerPart();
            const TThemeKeptXml kept{theme.ColorSchemeElements.get(), theme.MajorFontElements.get(),
                                     theme.MinorFontElements.get(), theme.FontSchemeElements.get(),
                                     theme.ThemeElementsElements.get(), theme.ThemeElements.get()};
            drawing.WriteThemePart(true, *theme.Theme, kept, 0);
            writer.Close();
        }
        return stream.Data();
    }
};

} // namespace

TThemeRecord &TXlsFile::ThemeRecord() const {
    RequireWorkbook();
    TWorkbookGlobals &globals = FWorkbook->Globals();
    TBaseRecord *kept = globals.SingleRecord(gsTheme);
    if (auto *theme = dynamic_cast<TThemeRecord *>(kept))
        return *theme;
    // The record as the loader kept it is read once; its bytes stay until the theme changes.
    std::unique_ptr<TThemeRecord> theme;
    if (auto *raw = dynamic_cast<TxBaseRecord *>(kept)) {
        TXlsxThemePackageReader reader;
        theme = ReadThemeRecord(raw->Data, raw->DetachContinue(), &reader);
    }
    else
        theme = NewWorkbookThemeRecord();
    globals.Place(gsTheme, std::move(theme));
    return *dynamic_cast<TThemeRecord *>(globals.SingleRecord(gsTheme));
}

void TXlsFile::PrepareThemeForSave() {
    if (auto *theme = dynamic_cast<TThemeRecord *>(FWorkbook->Globals().SingleRecord(gsTheme))) {
        TThemePackageWriter writer;
        theme->PrepareForSave(&writer);
    }
}

void TXlsFile::SetThemeColorDefinition(int themeColor, const TDrawingColor &color) {
    SetThemeColorDefinitionAt(ThemeColorPosition(themeColor), color);
}

void TXlsFile::SetThemeColorDefinitionAt(int position, const TDrawingColor &color) {
    TThemeRecord &theme = ThemeRecord();
    theme.Theme->Elements()->ColorScheme()->SetColor(position, color);
    theme.MarkCustom();
}

TDrawingColor TXlsFile::ThemeColorDefinition(int themeColor) {
    return ThemeColorDefinitionAt(ThemeColorPosition(themeColor));
}

TDrawingColor TXlsFile::ThemeColorDefinitionAt(int position) {
    return ThemeRecord().Theme->Elements()->ColorScheme()->GetColor(position);
}

TUIColor TXlsFile::ThemeColorToRgb(const TExcelColor &color, double &tint) {
    tint = color.Tint;
    return DrawingColorToRgb(ThemeColorDefinition(ExcelColorTheme(color)), this);
}

std::shared_ptr<TThemeFont> TXlsFile::ThemeFont(int fontSchemeKind) {
    const TThemeFontScheme &fonts = *ThemeRecord().Theme->Elements()->FontScheme();
    if (fontSchemeKind == fsMinor)
        return fonts.MinorFont().Clone();
    if (fontSchemeKind == fsMajor)
        return fonts.MajorFont().Clone();
    return nullptr;
}

void TXlsFile::SetThemeFont(int fontSchemeKind, std::shared_ptr<TThemeFont> font) {
    if (fontSchemeKind != fsMinor && fontSchemeKind != fsMajor)
        return;
    TThemeRecord &theme = ThemeRecord();
    TThemeFontScheme &fonts = *theme.Theme->Elements()->FontScheme();
    if (fontSchemeKind == fsMinor)
        fonts.SetMinorFont(font ? font->Clone() : nullptr);
    else
        fonts.SetMajorFont(font ? font->Clone() : nullptr);
    theme.MarkCustom();
}

TThemePtr TXlsFile::ThemeCopy() { return ThemeRecord().Theme->Clone(); }

TThemePtr TXlsFile::ThemeForReading() { return ThemeRecord().Theme; }

TThemePtr TXlsFile::ThemeForChange() {
    TThemeRecord &theme = ThemeRecord();
    theme.MarkCustom();
    return theme.Theme;
}

void TXlsFile::SetTheme(TThemePtr theme) {
    TThemeRecord &record = ThemeRecord();
    if (!theme)
        theme = NewWorkbookThemeRecord()->Theme;
    if (theme != record.Theme) {
        // What the old package held beyond the model belongs to the old theme.
        record.Theme = std::move(theme);
        record.ThemeElements = record.ThemeElementsElements = record.ColorSchemeElements = record.FontSchemeElements =
            record.MajorFontElements = record.MinorFontElements = nullptr;
    }
    record.MarkCustom();
}

} // namespace sheet
