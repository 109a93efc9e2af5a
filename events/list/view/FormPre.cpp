// The event grid's print preview: list-mode grid printing with the form's fixed page layout,
// and the printer settings streamed to and from the registry.
#include "events/list/view/FormPre.h"

#include "platform/registry/Registry.h"
#include "platform/system/DateTime.h"
#include "shared/remote/print/plDBGridPrev.h"
#include "shared/remote/print/plSetPrinter.h"

#include <cstdio>

namespace {

const char *const PrinterKey = "\\SoftWare\\Ryx\\Korvane\\EvGrid00";
const char *const PrinterValue = "Printer";
// A stored value larger than this is ignored, as an empty one is, and the printer settings stay as
// they were.
constexpr size_t PrinterMax = 128 * 1024;

} // namespace

TFormPre::TFormPre(QWidget *owner)
    : plDBGridPrev1(std::make_unique<TplDBGridPrev>(owner)), plSetPrinter1(std::make_unique<TplSetPrinter>()),
      fNow([] { return Now(); }), fOwner(owner) {
    TplDBGridPrev &p = *plDBGridPrev1;
    p.Name = "plDBGridPrev1";
    plSetPrinter1->Name = "plSetPrinter1";
    p.SetplSetPrinter(plSetPrinter1.get());
    p.SetMargin(3, 51);
    p.SetMargin(1, 150);
    p.SetMargin(4, 50);
    p.SetMargin(2, 150);
    p.SetMargin(5, 0);
    p.SetMargin(6, 150);
    p.Title = "Korvane";
    p.BtnOptions = BtnBit(boPrintBtn) | BtnBit(boFirstPageBtn) | BtnBit(boPriorPageBtn) | BtnBit(boNextPageBtn) |
                   BtnBit(boLastPageBtn) | BtnBit(boZoomUpBtn) | BtnBit(boPageWholeBtn) | BtnBit(boPageWidthBtn) |
                   BtnBit(boCloseBtn);
    p.FormLeft = 20;
    p.FormTop = 20;
    p.FormWidth = 853;
    p.FormHeight = 682;
    p.FormBorderStyle = bsSizeable;
    p.FormWindowState = fwWorkArea;
    p.FormStatusBar = true;
    p.ZoomType = ztWholePage;
    // 56 rows at a height of 47 take 2632 units of the page; change one with the other, or the
    // rows may no longer fit between the margins.
    p.SetCellHeight(47);
    p.SetRowCount(56);
    TPen frame, cell;
    frame.Width = 4;
    cell.Width = 2;
    p.SetLine(1, &frame);
    p.SetLine(2, &frame);
    p.SetLine(3, &cell);
    p.SetLine(4, &cell);
    p.OnBeforeView = [this](TCustomplPrev *, int page) { plDBGridPrev1BeforeView(page); };
}

TFormPre::~TFormPre() {
    // Cuts the link while both objects still exist, so the preview holds no pointer to the printer
    // settings when the members are destroyed in turn.
    plDBGridPrev1->SetplSetPrinter(nullptr);
}

// True means that stored settings were loaded or the user confirmed the dialog. With bSetup false
// nothing is shown and nothing is written.
bool TFormPre::Setup(bool bSetup) {
    TRegistry registry(THive::HKCU);
    if (!registry.OpenKey(PrinterKey, true))
        return false;
    bool done = false;
    std::vector<uint8_t> stored;
    if (registry.TryReadBinary(PrinterValue, stored) && !stored.empty() && stored.size() <= PrinterMax)
        done = LoadSetPrinterFromStream(*plSetPrinter1, std::string(stored.begin(), stored.end()));
    // The stored settings are loaded before this, so the dialog opens with the last choice. If it
    // is cancelled, the registry keeps its old value and the result tells whether loading worked.
    if (bSetup && plSetPrinter1->ShowSetupDialog(fOwner)) {
        plSetPrinter1->GetPrinterInfo(false);
        const std::string bytes = SaveSetPrinterToStream(*plSetPrinter1);
        registry.WriteBinary(PrinterValue, std::vector<uint8_t>(bytes.begin(), bytes.end()));
        done = true;
    }
    return done;
}

// Lists the texts row by row without column 0. With 4 columns each row adds 3 texts, so column 2
// of row 1 is at index 1 * 3 + 1 = 4.
std::vector<std::string> TFormPre::DataList(const TGridShape &grid, const TGetText &getc) {
    std::vector<std::string> list;
    for (int row = 0; row < grid.RowCount; ++row)
        for (int col = 1; col < grid.ColCount; ++col)
            list.push_back(getc(col, row));
    return list;
}

void TFormPre::DoPreview(const TGridShape &grid, TGetText getc, TGetColor getColor) {
    // Loads the saved printer settings without a dialog; the result is not needed, since the
    // preview also opens with the present ones.
    Setup(false);
    fGet = std::move(getc);
    fGetColor = std::move(getColor);
    TplDrawGrid shape;
    shape.ColCount = grid.ColCount;
    shape.ColWidths = grid.ColWidths;
    shape.Font = grid.Font;
    TplDBGridPrev &p = *plDBGridPrev1;
    // The preview gets the address of a local, so the pointer is set back to null before this
    // method returns.
    p.FGrid = &shape;
    p.fGridColor = [this](TplDBGridPrev *, int aCol, int aRow, TColor &clf, TColor &clb) {
        if (fGetColor)
            fGetColor(aCol, aRow, clf, clb);
    };
    // All texts are fetched before the preview opens, while colours are asked for through the
    // callback when the preview wants them.
    p.FDataList = DataList(grid, fGet);
    p.Preview();
    p.FDataList.clear();
    p.FGrid = nullptr;
}

void TFormPre::plDBGridPrev1BeforeView(int page) {
    TplDBGridPrev &p = *plDBGridPrev1;
    p.FontSize(10);
    // The footer line lies 50 units below the edge of the bottom margin, inside the margin and so
    // clear of the rows. Page 2 of 7 is written there as "2/7".
    const int y = p.PaperHeight() - p.BottomMargin() + 50;
    p.TextOutRT(p.PaperWidth() - p.LeftMargin() - 30, y, DateTimeToText(fNow()));
    char pages[32];
    std::snprintf(pages, sizeof pages, "%d/%d", page, p.PageCount());
    p.TextOutCC(p.PaperWidth() / 2, y, pages);
}
