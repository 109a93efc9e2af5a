// The page-break side of the platform's rendering engine, as the workbook object reaches it: one
// process-wide slot that the platform (or a test) fills. Page layout is the engine's business.
#pragma once

#include <memory>

namespace sheet {

class TExcelFile;
struct TPaperDimensions;

class TRenderEngine {
public:
    virtual ~TRenderEngine() = default;
    // Adds manual page breaks to the workbook's sheets where its pages end: a page is only broken
    // once percentOfUsedSheet percent of it is used, and pageScale percent of the page counts as its
    // real size. page, when given, replaces the sheet's paper. Answers the number of breaks added.
    virtual int InsertAutoPageBreaks(TExcelFile &workbook, int percentOfUsedSheet, int pageScale,
                                     const TPaperDimensions *page) = 0;
};

class TRenderEngineFactory {
public:
    // A plain exception while no engine is installed.
    static std::shared_ptr<TRenderEngine> Engine();
    // None empties the slot.
    static void Install(std::shared_ptr<TRenderEngine> engine);
};

} // namespace sheet
