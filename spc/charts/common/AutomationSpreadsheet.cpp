// The running spreadsheet application reached by automation.
#include "spc/charts/common/SpreadsheetSink.h"

#include "platform/com/ObjectLoader.h"
#include "platform/ui/Bitmap.h"
#include "platform/ui/Clipboard.h"

#include <stdexcept>

namespace {

// Drives Excel through COM automation. The constructor obtains the application object or throws,
// and every method then works through it. Text and pictures travel over the clipboard, replacing
// what it held, and are pasted at the active sheet's selection. So a caller makes sure of a
// workbook and selects a cell before it pastes.
class TAutomationSpreadsheet : public TSpreadsheetSink {
public:
    TAutomationSpreadsheet() {
        std::string error;
        if (!Succeeded(TryCreateObject("Excel.Application", FApp, error)))
            throw std::runtime_error("Excel.Application: " + error);
    }
    void EnsureWorkbook() override {
        TAutoPtr<TAutoObject> books = FApp->Get("Workbooks").AsObject();
        if (books->Get("Count").AsInt32() == 0) {
            books->Call("Add");
            FApp->Call("Worksheets", TVariant(int32_t(1))).AsObject()->Call("Activate");
        }
    }
    void SelectCell(int row, int col) override {
        FApp->Call("Range", TVariant(SpreadsheetColumnName(col) + std::to_string(row))).AsObject()->Call("Select");
    }
    void PasteText(const std::string &text) override {
        Clipboard().SetAsText(text);
        FApp->Get("ActiveSheet").AsObject()->Call("Paste");
    }
    void PastePicture(const QImage &picture, double scaleWidth, double scaleHeight, int top) override {
        TBitmap bitmap;
        bitmap.Assign(picture);
        Clipboard().Assign(bitmap);
        FApp->Get("ActiveSheet").AsObject()->Call("Paste");
        // A paste leaves the new picture selected, so the selection's ShapeRange is the shape to
        // scale and move.
        TAutoPtr<TAutoObject> shape = FApp->Get("Selection").AsObject()->Get("ShapeRange").AsObject();
        shape->Call("ScaleWidth", TVariant(scaleWidth), TVariant(int32_t(0)));
        shape->Call("ScaleHeight", TVariant(scaleHeight), TVariant(int32_t(0)));
        shape->Put("Top", TVariant(int32_t(top)));
    }

private:
    TAutoPtr<TAutoObject> FApp;
};

} // namespace

std::unique_ptr<TSpreadsheetSink> OpenAutomationSpreadsheet() {
    return std::make_unique<TAutomationSpreadsheet>();
}


std::string SpreadsheetColumnName(int col) {
    std::string name;
    // Column numbers start at 1 and have no zero digit, hence the col - 1. For 28 the loop puts
    // 'B', then 27 / 26 = 1 puts 'A' in front: "AB". Zero or less gives "".
    for (; col > 0; col = (col - 1) / 26)
        name.insert(name.begin(), static_cast<char>('A' + (col - 1) % 26));
    return name;
}
