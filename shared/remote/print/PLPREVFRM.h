// The preview window of the print page component: one page at a time as a scalable picture
// with frame and drop shadow, a tool bar for printing, printer set-up, paging and zoom, a
// status bar with page number and paper, and a menu for copying the page or the window.
#pragma once

#include <QPicture>
#include <QPointer>

#include "platform/ui/Form.h"

class QLabel;
class QMenu;
class QScrollArea;
class QStatusBar;
class QToolButton;
class TCustomplPrev;

// The page picture, painted scaled to its bounds.
class TPageImage : public QWidget {
    Q_OBJECT
public:
    explicit TPageImage(QWidget *parent);
    void SetPicture(const QPicture &picture, int viewWidth, int viewHeight);
    void Clear();
    const QPicture &Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPicture FPicture;
    int FViewWidth = 1, FViewHeight = 1;
};

class TplPrevForm : public TForm {
    Q_OBJECT
public:
    explicit TplPrevForm(QWidget *owner = nullptr);
    ~TplPrevForm() override;

    TCustomplPrev *plPrev() const { return FPrev; }
    void SetplPrev(TCustomplPrev *prev);
    // The component goes away without this window.
    void Unlink() { FPrev = nullptr; }
    void Show();
    int ShowModal();
    void DrawMetaImage();
    void ImageVisibleChanged();

    // Tool bar and menu actions, as the buttons and items run them.
    void PrintBtnClick();
    void PrinterSetBtnClick(bool fromButton = true);
    void FirstPageBtnClick();
    void PriorPageBtnClick();
    void NextPageBtnClick();
    void LastPageBtnClick();
    void ZoomDownBtnClick();
    void ZoomUpBtnClick();
    void PageWholeBtnClick();
    void PageWidthBtnClick();
    void CopyPage();   // N1
    void CopyWindow(); // N2
    void HardCopy();   // N3

    QToolButton *Button(const char *name) const;
    QScrollArea *ScrollBox() const { return ScrollBox1; }
    TPageImage *Image() const { return Image1; }
    QWidget *Frame() const { return Shape1; }
    QWidget *Shadow() const { return Shape2; }
    QStatusBar *StatusBar() const { return FStatusBar; }
    QString StatusText(int panel) const;
    QMenu *PopupMenu() const { return PopupMenu1; }
    QRect ImageBounds() const { return {ImgLeft, ImgTop, ImgWidth, ImgHeight}; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyLooks();
    // A window made with its component on it (owned by the window) shows that component; Qt
    // builds a window's own components after the window, so the search runs before it first shows.
    void AdoptOwnComponent();
    void LayoutButtons();
    void EnableButton(QToolButton *button, bool enabled);
    void ShowFirstPage();
    void PrepareFirstPage();
    void PlaceFrameAndShadow();
    void SetBounds(int left, int top, int width, int height);
    void SetScrollBars(bool visible);
    void UpdateContentSize();
    void ShowMenu(const QPoint &globalPos);
    bool ShowPrinterInfo(const char *text, const char *caption);

    TCustomplPrev *FPrev = nullptr;
    bool fgView = false, fgStart = false;
    int ImgTop = 15, ImgLeft = 15, ImgWidth = 0, ImgHeight = 0;
    int MouseDownX = 0, MouseDownY = 0;
    bool ImageDragFlag = false;
    QPoint FPlacedAt;
    bool FPlaced = false;

    QWidget *CoolBar1;
    std::vector<QToolButton *> FButtons;
    QWidget *DisplayPanel;
    QScrollArea *ScrollBox1;
    QWidget *FContent;
    QWidget *Shape2;
    TPageImage *Image1;
    QWidget *Shape1;
    QStatusBar *FStatusBar;
    QLabel *FPanel0, *FPanel1;
    QMenu *PopupMenu1;
};
