// Notices of the file layers: problems a load or save survives, handed to the trace handler (built
// only while tracing has listeners). Each takes its message first and then its own fields.
#pragma once

#include <cstdint>
#include <string>

#include "sheet/model/values/Trace.h"

namespace sheet {

// Pairs an error code with a message and the details behind it, kept as public fields so that a
// handler need not take the text apart. Each constructor fixes the code, hands code and message to
// TZoduVerErrorInfo and moves the remaining arguments into its fields. Each class answers
// ClassName with its own name, so a handler that holds only the base type can tell them apart.
// Nothing here checks a value: an empty name or text is stored as it came. The two drawing notices
// compose their message from their fields; the others are given a finished one.
class TXlsTooManyPageBreaksError : public TZoduVerErrorInfo {
public:
    // Strings are taken by value and moved on: a temporary is not copied again, and a caller that
    // passes a variable keeps its own text.
    TXlsTooManyPageBreaksError(std::u16string message, std::u16string fileName)
        : TZoduVerErrorInfo(zeXlsTooManyPageBreaks, std::move(message)), FileName(std::move(fileName)) {}
    // Nothing ties this literal to the class name, so a rename has to change both.
    std::u16string ClassName() const override { return u"TXlsTooManyPageBreaksError"; }
    std::u16string FileName;
};

class TXlsxInvalidNameError : public TZoduVerErrorInfo {
public:
    // The four arguments share one type, so the compiler accepts them in any order: message, file
    // name, name and formula text must come in just this sequence.
    TXlsxInvalidNameError(std::u16string message, std::u16string fileName, std::u16string name,
                          std::u16string formulaText)
        : TZoduVerErrorInfo(zeXlsxInvalidName, std::move(message)), FileName(std::move(fileName)),
          Name(std::move(name)), FormulaText(std::move(formulaText)) {}
    std::u16string ClassName() const override { return u"TXlsxInvalidNameError"; }
    std::u16string FileName;
    std::u16string Name;
    std::u16string FormulaText;
};

class TXlsxMissingPartError : public TZoduVerErrorInfo {
public:
    // partName goes to its field only; the message shows it only if the caller has written it
    // there.
    TXlsxMissingPartError(std::u16string message, std::u16string fileName, std::u16string partName)
        : TZoduVerErrorInfo(zeXlsxMissingPart, std::move(message)), FileName(std::move(fileName)),
          PartName(std::move(partName)) {}
    std::u16string ClassName() const override { return u"TXlsxMissingPartError"; }
    std::u16string FileName;
    std::u16string PartName;
};

// A drawing part that cannot be read to its end: the sheet keeps what the part held before the
// fault. PartName is the part's name in the package ("xl/drawings/drawing1.xml"), Cause what is
// wrong with it.
class TXlsxDamagedDrawingError : public TZoduVerErrorInfo {
public:
    // The base class is constructed before the members, so partName and cause still hold their
    // text when the message is joined from them; the moves into PartName and Cause come after.
    // With "drawing1.xml" and "no end tag" the message reads: the drawing part "drawing1.xml" is
    // damaged: no end tag.
    TXlsxDamagedDrawingError(std::u16string fileName, std::u16string partName, std::u16string cause)
        : TZoduVerErrorInfo(zeXlsxDamagedDrawing, u"the drawing part \"" + partName + u"\" is damaged: " + cause),
          FileName(std::move(fileName)), PartName(std::move(partName)), Cause(std::move(cause)) {}
    std::u16string ClassName() const override { return u"TXlsxDamagedDrawingError"; }
    std::u16string FileName;
    std::u16string PartName;
    std::u16string Cause;
};

// An object of a drawing part that the sheet cannot take: the sheet goes without it.
class TXlsxDrawingObjectError : public TZoduVerErrorInfo {
public:
    // Joining with + copies the texts, so the moves that follow leave the message whole. The
    // object "Chart 1" of "drawing1.xml" with the cause "no anchor" gives: the object "Chart 1" of
    // the drawing part "drawing1.xml" is left out: no anchor. The file name is not in that text
    // and reaches a listener through FileName alone.
    TXlsxDrawingObjectError(std::u16string fileName, std::u16string partName, std::u16string objectName,
                            std::u16string cause)
        : TZoduVerErrorInfo(zeXlsxDrawingObject, u"the object \"" + objectName + u"\" of the drawing part \"" +
                                                     partName + u"\" is left out: " + cause),
          FileName(std::move(fileName)), PartName(std::move(partName)), ObjectName(std::move(objectName)),
          Cause(std::move(cause)) {}
    std::u16string ClassName() const override { return u"TXlsxDrawingObjectError"; }
    std::u16string FileName;
    std::u16string PartName;
    std::u16string ObjectName;
    std::u16string Cause;
};

class TRenderMetafileError : public TZoduVerErrorInfo {
public:
    // With a single argument this would also be a conversion; explicit keeps a bare string from
    // silently becoming a notice.
    explicit TRenderMetafileError(std::u16string message) : TZoduVerErrorInfo(zeRenderMetafile, std::move(message)) {}
    std::u16string ClassName() const override { return u"TRenderMetafileError"; }
};

class TRenderGenericPreviewError : public TZoduVerErrorInfo {
public:
    TRenderGenericPreviewError(std::u16string message, std::u16string text)
        : TZoduVerErrorInfo(zeRenderGenericPreview, std::move(message)), Text(std::move(text)) {}
    std::u16string ClassName() const override { return u"TRenderGenericPreviewError"; }
    std::u16string Text;
};

class TPdfGlyphNotInFontError : public TZoduVerErrorInfo {
public:
    TPdfGlyphNotInFontError(std::u16string message, std::u16string fontName, std::int64_t character)
        : TZoduVerErrorInfo(zePdfGlyphNotInFont, std::move(message)), FontName(std::move(fontName)),
          Character(character) {}
    std::u16string ClassName() const override { return u"TPdfGlyphNotInFontError"; }
    std::u16string FontName;
    // Signed 64 bits take a code above 65535, which one char16_t cannot hold: U+1F600 is 128512.
    std::int64_t Character;
};

class TPdfUsedFallbackFontError : public TZoduVerErrorInfo {
public:
    // fontName comes before fallbackFontName; swapped arguments still compile and would report the
    // replacement as the font it stands in for.
    TPdfUsedFallbackFontError(std::u16string message, std::u16string fontName, std::u16string fallbackFontName)
        : TZoduVerErrorInfo(zePdfUsedFallbackFont, std::move(message)), FontName(std::move(fontName)),
          FallbackFontName(std::move(fallbackFontName)) {}
    std::u16string ClassName() const override { return u"TPdfUsedFallbackFontError"; }
    std::u16string FontName;
    std::u16string FallbackFontName;
};

class TPdfFauxBoldOrItalicsError : public TZoduVerErrorInfo {
public:
    TPdfFauxBoldOrItalicsError(std::u16string message, std::u16string fontName, std::uint8_t style)
        : TZoduVerErrorInfo(zePdfFauxBoldOrItalics, std::move(message)), FontName(std::move(fontName)),
          Style(style) {}
    std::u16string ClassName() const override { return u"TPdfFauxBoldOrItalicsError"; }
    std::u16string FontName;
    // Kept as the raw byte passed in. A wider value is cut to its low eight bits before the
    // constructor sees it: 256 arrives as 0.
    std::uint8_t Style;
};

class TPdfCorruptFontInFontFolderError : public TZoduVerErrorInfo {
public:
    // The detail here is the name of a file, not of a font, hence FontFileName where the other
    // font notices have FontName.
    TPdfCorruptFontInFontFolderError(std::u16string message, std::u16string fontFileName)
        : TZoduVerErrorInfo(zePdfCorruptFontInFontFolder, std::move(message)), FontFileName(std::move(fontFileName)) {}
    std::u16string ClassName() const override { return u"TPdfCorruptFontInFontFolderError"; }
    std::u16string FontFileName;
};

class TPdfFontLicenseDoesntAllowEmbeddingError : public TZoduVerErrorInfo {
public:
    TPdfFontLicenseDoesntAllowEmbeddingError(std::u16string message, std::u16string fontName)
        : TZoduVerErrorInfo(zePdfFontLicenseDoesntAllowEmbedding, std::move(message)), FontName(std::move(fontName)) {}
    std::u16string ClassName() const override { return u"TPdfFontLicenseDoesntAllowEmbeddingError"; }
    std::u16string FontName;
};

class THtmlSaveSharingViolationError : public TZoduVerErrorInfo {
public:
    THtmlSaveSharingViolationError(std::u16string message, std::u16string fileName)
        : TZoduVerErrorInfo(zeHtmlSaveSharingViolation, std::move(message)), FileName(std::move(fileName)) {}
    std::u16string ClassName() const override { return u"THtmlSaveSharingViolationError"; }
    std::u16string FileName;
};

class TRecoveryInvalidNameError : public TZoduVerErrorInfo {
public:
    // nameIndex is stored unchecked, so the caller does the counting from 1: entry 0 of a
    // zero-based array is passed as 1.
    TRecoveryInvalidNameError(std::u16string message, std::u16string fileName, int nameIndex, std::u16string errorText)
        : TZoduVerErrorInfo(zeRecoveryInvalidName, std::move(message)), FileName(std::move(fileName)),
          NameIndex(nameIndex), ErrorText(std::move(errorText)) {}
    std::u16string ClassName() const override { return u"TRecoveryInvalidNameError"; }
    std::u16string FileName;
    int NameIndex; // 1-based
    std::u16string ErrorText;
};

class TRecoveryInvalidFormulaTokens : public TZoduVerErrorInfo {
public:
    TRecoveryInvalidFormulaTokens(std::u16string message, std::u16string fileName)
        : TZoduVerErrorInfo(zeRecoveryInvalidFormulaTokens, std::move(message)), FileName(std::move(fileName)) {}
    std::u16string ClassName() const override { return u"TRecoveryInvalidFormulaTokens"; }
    std::u16string FileName;
};

class TRecoveryInvalidFormat : public TZoduVerErrorInfo {
public:
    TRecoveryInvalidFormat(std::u16string message, std::u16string fileName, std::u16string formatString)
        : TZoduVerErrorInfo(zeRecoveryInvalidFormat, std::move(message)), FileName(std::move(fileName)),
          FormatString(std::move(formatString)) {}
    std::u16string ClassName() const override { return u"TRecoveryInvalidFormat"; }
    std::u16string FileName;
    std::u16string FormatString;
};

// A hyperlink record that ends before the parts its flags announce: the link keeps what was read
// and its record is written back as it came.
class TRecoveryInvalidHyperlink : public TZoduVerErrorInfo {
public:
    // An empty cellRange is a regular value, so whoever reads CellRange must test for it before
    // taking a range out of it.
    TRecoveryInvalidHyperlink(std::u16string message, std::u16string cellRange, std::u16string errorText)
        : TZoduVerErrorInfo(zeRecoveryInvalidHyperlink, std::move(message)), CellRange(std::move(cellRange)),
          ErrorText(std::move(errorText)) {}
    std::u16string ClassName() const override { return u"TRecoveryInvalidHyperlink"; }
    std::u16string CellRange; // empty when the record is too short to hold one
    std::u16string ErrorText;
};

// A theme package that cannot be read: the workbook shows the default theme and saves the theme
// record as it came.
class TRecoveryInvalidTheme : public TZoduVerErrorInfo {
public:
    // There is no file name field, just as in the hyperlink notice above; a listener can learn the
    // file only from the message or from its own context.
    TRecoveryInvalidTheme(std::u16string message, std::u16string errorText)
        : TZoduVerErrorInfo(zeRecoveryInvalidTheme, std::move(message)), ErrorText(std::move(errorText)) {}
    std::u16string ClassName() const override { return u"TRecoveryInvalidTheme"; }
    std::u16string ErrorText;
};

} // namespace sheet
