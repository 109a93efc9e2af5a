// The report window's core: the template's control texts and runs through the report core, its
// tables filled by the data loader, or in web mode from the web server's data-table streams; and
// whether a workbook is a report template at all.
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/core/DataManagerTarget.h"
#include "sheet/report/core/RepCore.h"
#include "sheet/report/data/DbLoader.h"
#include "sheet/report/window/ReportCoreLink.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/shapes/SheetDrawing.h"

namespace sheet {

namespace {

constexpr int RectangleShapeType = 1;
const char16_t *const InitParam = u"INIT_PARAM";

// The index of the active sheet's INIT_PARAM shape, 0 when it has none.
int InitParamObject(TExcelFile &workbook) {
    // Object indexes start at 1, which leaves 0 free to mean that no shape matched.
    for (int i = 1; i <= workbook.ObjectCount(); ++i) {
        if (workbook.ObjectNameAt(i) != InitParam)
            continue;
        auto properties = workbook.ObjectPropertiesAt(i, u"", true);
        // A shape without properties or shape options gets type -1 instead of being dereferenced.
        // The loop then goes on, so a later shape of the same name can still be found.
        const int type = properties && properties->ShapeOptions ? properties->ShapeOptions->ShapeType : -1;
        if (type == RectangleShapeType || type == TextBoxShapeType)
            return i;
    }
    return 0;
}

std::vector<std::string> Utf8Lines(const std::vector<std::u16string> &lines) {
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    for (const std::u16string &line : lines)
        texts.push_back(Utf16ToUtf8(line));
    return texts;
}

// The window's view of the report core, whose tables the data loader fills.
class TReportCoreLink : public IReportCore {
public:
    TReportCoreLink() {
        // The callback captures this, so the object must stay at its address once built;
        // NewReportCore keeps it on the heap behind a pointer. FWebNotify is looked up when a
        // table is asked for, not here, so SetWebNotify may come after construction, and setting
        // an empty function goes back to the data loader.
        FCore.fDataNotify = [this](const std::u16string &table, TRepType kind, TDateTime dt1, TDateTime dt2,
                                   const std::u16string &para, const std::vector<std::u16string> &definition,
                                   const std::vector<std::u16string> &columns, TDataManager &data,
                                   const TReportQuery &query) {
            if (FWebNotify) {
                const std::string stream = FWebNotify(Utf16ToUtf8(table), kind, dt1, dt2, Utf16ToUtf8(para),
                                                      Utf8Lines(definition), Utf8Lines(columns), query);
                // A web server that does not answer is said, never shown as an empty report.
                if (stream.empty())
                    throw EDataTableStreamError(u"The web server gave no data for the table \"" + table +
                                                u"\": it did not answer or sent nothing");
                // The reply's bytes are copied into a memory stream because the table manager
                // loads from a stream.
                TMemoryStream reply(TBytes(stream.begin(), stream.end()));
                try {
                    data.LoadFromStream(reply);
                } catch (const EDataTableStreamError &error) {
                    // Thrown again as the same type, so a handler for stream errors still catches
                    // it, now with the table's name in front of the reader's own message.
                    throw EDataTableStreamError(u"The web server's data of the table \"" + table + u"\" is damaged: " +
                                                error.Message());
                }
                return;
            }
            // Target and loader live for one table. The loader is handed the target, not the table
            // manager itself, so what it loads reaches data through that adapter.
            TDataManagerTarget target(data);
            TDbLoader loader;
            loader.DoNotify(Utf16ToUtf8(table), kind, dt1, dt2, Utf16ToUtf8(para), Utf8Lines(definition),
                            Utf8Lines(columns), target, query);
        };
    }

    void LoadFromStream(TStream &stream) override {
        // Rewound first, so a stream that was just written or partly read is still loaded from its
        // first byte.
        stream.Seek(0, 0);
        FCore.LoadFromStream(stream);
    }
    TRepType RepType() const override { return FCore.fRepType; }
    int RepOffset() const override { return FCore.fRepOffset; }
    std::string RepSaveFolder() const override { return Utf16ToUtf8(FCore.fRepSaveFolder); }
    bool RepSaveSeq() const override { return FCore.fbRepSaveSeq; }
    // This is the core's own definition, not a copy: what a caller changes in it applies to later
    // runs, and the reference is valid only as long as this object.
    TQueryDefinition &Query() override { return FCore.fQuery; }
    void SetWebNotify(TWebNotify notify) override { FWebNotify = std::move(notify); }
    void SetOnWarning(std::function<void(const std::string &text)> onWarning) override {
        // The core gets a callable wrapper even when onWarning is empty; the test inside then
        // drops the text instead of calling an empty function, which would throw.
        FCore.fOnWarning = [onWarning = std::move(onWarning)](const std::u16string &text) {
            if (onWarning)
                onWarning(Utf16ToUtf8(text));
        };
    }
    void ShowXls(TExcelFile &xls, TDateTime date1, TDateTime date2) override {
        // Without fsr the call does nothing, and xls stays as it was.
        if (FCore.fsr)
            FCore.ShowXls(xls, date1, date2, u"");
    }

private:
    TRyxRepCore FCore;
    TWebNotify FWebNotify;
};

} // namespace

std::unique_ptr<IReportCore> NewReportCore() {
    return std::make_unique<TReportCoreLink>();
}

bool IsReportTemplate(TExcelFile &workbook) {
    // InitParamObject looks at the active sheet only, so the search has to switch sheets and then
    // put the caller's sheet back. With the shape on sheet 2 of 3, the loop ends after sheet 2,
    // and the sheet that was active before is active again.
    const int active = workbook.ActiveSheet();
    bool found = false;
    for (int sheet = 1; sheet <= workbook.SheetCount() && !found; ++sheet) {
        workbook.SetActiveSheet(sheet);
        found = InitParamObject(workbook) != 0;
    }
    workbook.SetActiveSheet(active);
    return found;
}

} // namespace sheet
