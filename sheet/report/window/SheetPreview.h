// The page preview of the report window: the printed pages of a workbook's active sheet one
// under the other, at a zoom the user sets or that a fit mode chooses for the view's size.
#pragma once

#include <QScrollArea>
#include <functional>
#include <memory>

namespace sheet {

class TExcelFile;
class TSheetPages;

enum TPreviewFit { fitNone, fitWidth, fitHeight, fitPage };

class TSheetPreview : public QScrollArea {
public:
    explicit TSheetPreview(QWidget *parent = nullptr);
    ~TSheetPreview() override;

    // The workbook shown; nil shows nothing. Refresh after it changed.
    void SetWorkbook(TExcelFile *workbook);
    void Refresh();
    int PageCount() const;

    double Zoom() const { return FZoom; }
    void SetZoom(double zoom); // 1 is 100 %; ends any fit mode
    TPreviewFit Fit() const { return FFit; }
    void SetFit(TPreviewFit fit);
    // After every change of the zoom, whatever made it.
    std::function<void()> OnZoomChanged;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class TPageView;
    void ApplyFit();
    void ChangeZoom(double zoom);
    void Layout();

    TExcelFile *FWorkbook = nullptr;
    std::unique_ptr<TSheetPages> FPages;
    TPageView *FView;
    double FZoom = 1;
    TPreviewFit FFit = fitNone;
};

} // namespace sheet
