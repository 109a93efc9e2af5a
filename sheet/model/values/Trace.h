// The channel through which readers and writers report problems they recover from (a missing
// package part, an invalid name, too many page breaks) without failing the operation.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

// ZoduVerError codes; the high byte groups them (1 files, 2 rendering, 3 PDF, 4 HTML, 6 recovery).
enum ZoduVerError : int {
    zeXlsTooManyPageBreaks = 256,
    zeXlsxInvalidName = 258,
    zeXlsxMissingPart = 259,
    zeXlsxDamagedDrawing = 260,
    zeXlsxDrawingObject = 261,
    zeRenderMetafile = 512,
    zeRenderCorruptImage = 513,
    zeRenderGenericPreview = 515,
    zePdfFontNotFound = 768,
    zePdfGlyphNotInFont = 769,
    zePdfUsedFallbackFont = 770,
    zePdfFauxBoldOrItalics = 771,
    zePdfCorruptFontInFontFolder = 772,
    zePdfFontLicenseDoesntAllowEmbedding = 773,
    zeHtmlSaveSharingViolation = 1024,
    zeRecoveryInvalidName = 1536,
    zeRecoveryInvalidFormulaTokens = 1537,
    zeRecoveryInvalidFormat = 1538,
    zeRecoveryInvalidHyperlink = 1539,
    zeRecoveryInvalidTheme = 1540
};

class TZoduVerErrorInfo : public TZoduVerObject {
public:
    TZoduVerErrorInfo(int errorKind, std::u16string message) : ErrorKind(errorKind), Message(std::move(message)) {}
    std::u16string ClassName() const override { return u"TZoduVerErrorInfo"; }
    int ErrorKind;
    std::u16string Message;
};

class TPdfFontNotFoundError : public TZoduVerErrorInfo {
public:
    TPdfFontNotFoundError(std::u16string message, std::u16string substitutedFontName, std::u16string requestedFontName)
        : TZoduVerErrorInfo(zePdfFontNotFound, std::move(message)), SubstitutedFontName(std::move(substitutedFontName)),
          RequestedFontName(std::move(requestedFontName)) {}
    std::u16string ClassName() const override { return u"TPdfFontNotFoundError"; }
    std::u16string SubstitutedFontName;
    std::u16string RequestedFontName;
};

// Process-wide: enabled from start-up, no handler unless one is installed. Notices also go to the
// collectors alive on the writing thread.
class TZoduVerTrace {
public:
    using THandler = std::function<void(const TZoduVerErrorInfo &)>;
    static bool Enabled();
    static void SetEnabled(bool enabled);
    static void SetOnError(THandler handler);
    static bool HasListeners();
    // Takes ownership; the info is freed afterwards in every case, also when the handler raises.
    static void Write(std::unique_ptr<TZoduVerErrorInfo> info);
};

// While it lives, keeps every notice written on its thread (an inner collector takes them from an
// outer one), so that a caller learns what one load survived whatever the handler.
class TZoduVerNoticeCollector {
public:
    TZoduVerNoticeCollector();
    ~TZoduVerNoticeCollector();
    TZoduVerNoticeCollector(const TZoduVerNoticeCollector &) = delete;
    TZoduVerNoticeCollector &operator=(const TZoduVerNoticeCollector &) = delete;

    const std::vector<std::unique_ptr<TZoduVerErrorInfo>> &Notices() const { return FNotices; }
    // The first notice of the kind; none without one.
    const TZoduVerErrorInfo *First(int errorKind) const;

private:
    friend class TZoduVerTrace;
    std::vector<std::unique_ptr<TZoduVerErrorInfo>> FNotices;
    TZoduVerNoticeCollector *FOuter;
};

} // namespace sheet
