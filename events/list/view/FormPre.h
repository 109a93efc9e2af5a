// The print preview form of the event grid: the grid printed as a ruled table with the date
// and page number under each page, on the printer whose settings the user last chose, which
// are kept in the user registry ("SoftWare\Ryx\Korvane\EvGrid00", value "Printer").
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Graphics.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;
class TplDBGridPrev;
class TplSetPrinter;

class TFormPre {
public:
    // Text of grid cell (col, row), header texts with the filter marks.
    using TGetText = std::function<std::string(int ACol, int ARow)>;
    using TGetColor = std::function<void(int ACol, int ARow, TColor &cf, TColor &cb)>;

    // What the preview needs of the grid: column count and widths (column 0 is not printed),
    // row count with the header row, and the font.
    struct TGridShape {
        int ColCount = 0;
        int RowCount = 0;
        std::vector<int> ColWidths;
        TFont Font;
    };

    explicit TFormPre(QWidget *owner = nullptr);
    ~TFormPre();
    TFormPre(const TFormPre &) = delete;
    TFormPre &operator=(const TFormPre &) = delete;

    std::unique_ptr<TplDBGridPrev> plDBGridPrev1;
    std::unique_ptr<TplSetPrinter> plSetPrinter1;
    TGetText fGet;
    TGetColor fGetColor;
    // The clock of the print date under each page.
    std::function<double()> fNow;

    // Restores the stored printer settings; with bSetup runs the printer set-up dialog and
    // stores what was chosen. True when settings were restored or stored.
    bool Setup(bool bSetup);
    void DoPreview(const TGridShape &grid, TGetText getc, TGetColor getColor);
    // The data list as DoPreview hands it to the preview: header texts, then the rows.
    static std::vector<std::string> DataList(const TGridShape &grid, const TGetText &getc);
    void plDBGridPrev1BeforeView(int page);

private:
    QWidget *fOwner;
};
