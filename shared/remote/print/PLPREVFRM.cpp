// The preview window: tool bar, scroll box with the page picture, its frame and shadow,
// status bar and context menu; the layouts (whole page, page width, zoom), paging, dragging,
// printing through the print dialog, printer set-up and the copy commands.
#include "shared/remote/print/PLPREVFRM.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "shared/remote/print/PrintDialog.h"
#include "shared/remote/print/plPrev.h"

namespace {

// One tool button. Name is the object name that Button() searches for, Option the bit that
// LayoutButtons tests, and the texts are UTF-8 and must be decoded as such.
struct TButtonDef {
    const char *Name, *Caption, *Hint;
    TplPrevBtnOption Option;
    QStyle::StandardPixmap Glyph;
};

// The row order is the order on screen. The constructor fills FButtons in this order and
// LayoutButtons pairs FButtons[i] with kButtons[i], so the two must stay in step. The first two
// rows also get the wider button size.
const TButtonDef kButtons[] = {
    {"PrintBtn", "印刷 (&P)", "印刷", boPrintBtn, QStyle::SP_DialogSaveButton},
    {"PrinterSetBtn", "プリンタ設定", "プリンタと用紙の設定保存", boPrinterSetBtn, QStyle::SP_FileDialogDetailedView},
    {"FirstPageBtn", "先頭頁", "先頭頁", boFirstPageBtn, QStyle::SP_MediaSkipBackward},
    {"PriorPageBtn", "前頁", "前頁", boPriorPageBtn, QStyle::SP_MediaSeekBackward},
    {"NextPageBtn", "次頁", "次頁", boNextPageBtn, QStyle::SP_MediaSeekForward},
    {"LastPageBtn", "最終頁", "最終頁", boLastPageBtn, QStyle::SP_MediaSkipForward},
    {"ZoomDownBtn", "縮小", "縮小", boZoomDownBtn, QStyle::SP_ArrowDown},
    {"ZoomUpBtn", "拡大", "拡大", boZoomUpBtn, QStyle::SP_ArrowUp},
    {"PageWholeBtn", "全体", "全体表示", boPageWholeBtn, QStyle::SP_TitleBarNormalButton},
    {"PageWidthBtn", "頁幅", "横幅基準表示", boPageWidthBtn, QStyle::SP_TitleBarMaxButton},
    {"HelpBtn", "ヘルプ", "ヘルプ", boHelpBtn, QStyle::SP_DialogHelpButton},
    {"InfoBtn", "情報", "バージョン情報", boInfoBtn, QStyle::SP_MessageBoxInformation},
    {"CloseBtn", "閉じる", "閉じる", boCloseBtn, QStyle::SP_DialogCloseButton},
};

const QColor kShadow(0x74, 0x74, 0x74); // 7631988 in blue-green-red

} // namespace

namespace {

// The frame and the shadow around the page picture: an outline or a filled rectangle.
class TShape : public QWidget {
public:
    TShape(QWidget *parent, bool filled, QColor color) : QWidget(parent), FFilled(filled), FColor(color) {
        // The frame lies on top of the page picture, so presses must pass through it or they would
        // not reach Image1, where dragging and the menu start.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        if (FFilled)
            p.fillRect(rect(), FColor);
        else {
            // Width 0 is a cosmetic pen: one pixel wide whatever the painter's scale.
            p.setPen(QPen(FColor, 0));
            // An outline drawn with a one-pixel pen covers one pixel more than its rectangle. In a
            // widget 100 wide the rectangle is made 99 wide and fills columns 0 to 99; without the
            // adjustment the right and bottom edges would be clipped.
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    bool FFilled;
    QColor FColor;
};

} // namespace

TPageImage::TPageImage(QWidget *parent) : QWidget(parent) {
    // Qt does not erase the background before painting, which avoids flicker. It relies on
    // paintEvent filling the whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The view size is the extent of the picture's own coordinates, not its size on screen. It is kept
// at 1 or more because paintEvent divides by it.
void TPageImage::SetPicture(const QPicture &picture, int viewWidth, int viewHeight) {
    FPicture = picture;
    FViewWidth = std::max(1, viewWidth);
    FViewHeight = std::max(1, viewHeight);
    update();
}

// The view size stays as it was; the next paint gives an empty white page.
void TPageImage::Clear() {
    FPicture = QPicture();
    update();
}

void TPageImage::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The picture is replayed at the widget's present size, so zooming only has to resize the
    // widget. With a view width of 2400 and a widget 600 wide the horizontal factor is 0.25; the
    // vertical one is worked out separately.
    p.scale(double(width()) / FViewWidth, double(height()) / FViewHeight);
    p.drawPicture(0, 0, FPicture);
}

// Builds the window without a component. FPrev is linked later by SetplPrev or AdoptOwnComponent,
// which is why most handlers return at once while it is null.
TplPrevForm::TplPrevForm(QWidget *owner) : TForm(owner) {
    setObjectName(QStringLiteral("plPrevForm"));
    QFont uiFont = font();
    uiFont.setPixelSize(12);
    setFont(uiFont);
    resize(878, 521);
    setMinimumSize(350, 350);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setFixedHeight(54);
    CoolBar1->setAutoFillBackground(true);
    for (const TButtonDef &def : kButtons) {
        auto *b = new QToolButton(CoolBar1);
        b->setObjectName(QString::fromLatin1(def.Name));
        b->setText(QString::fromUtf8(def.Caption));
        b->setToolTip(QString::fromUtf8(def.Hint));
        b->setIcon(style()->standardIcon(def.Glyph));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        // size() counts the buttons made so far, so the first two are 80 wide and the rest 52.
        b->setFixedSize(FButtons.size() < 2 ? 80 : 52, 50);
        // A provisional place; LayoutButtons sets the real one once the component's options are
        // known.
        b->move(2, 2);
        // Closing must work before there is a page. DrawMetaImage enables the print, paging and
        // zoom buttons according to the page number.
        b->setEnabled(def.Option == boCloseBtn);
        FButtons.push_back(b);
    }
    layout->addWidget(CoolBar1);
    // The result of Button() is used unchecked here and below, so each name must match a row of
    // kButtons.
    connect(Button("PrintBtn"), &QToolButton::clicked, this, [this] { PrintBtnClick(); });
    connect(Button("PrinterSetBtn"), &QToolButton::clicked, this, [this] { PrinterSetBtnClick(true); });
    connect(Button("FirstPageBtn"), &QToolButton::clicked, this, [this] { FirstPageBtnClick(); });
    connect(Button("PriorPageBtn"), &QToolButton::clicked, this, [this] { PriorPageBtnClick(); });
    connect(Button("NextPageBtn"), &QToolButton::clicked, this, [this] { NextPageBtnClick(); });
    connect(Button("LastPageBtn"), &QToolButton::clicked, this, [this] { LastPageBtnClick(); });
    connect(Button("ZoomDownBtn"), &QToolButton::clicked, this, [this] { ZoomDownBtnClick(); });
    connect(Button("ZoomUpBtn"), &QToolButton::clicked, this, [this] { ZoomUpBtnClick(); });
    connect(Button("PageWholeBtn"), &QToolButton::clicked, this, [this] { PageWholeBtnClick(); });
    connect(Button("PageWidthBtn"), &QToolButton::clicked, this, [this] { PageWidthBtnClick(); });
    connect(Button("CloseBtn"), &QToolButton::clicked, this, [this] { close(); });

    DisplayPanel = new QWidget(this);
    DisplayPanel->setObjectName(QStringLiteral("DisplayPanel"));
    auto *panelLayout = new QVBoxLayout(DisplayPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    ScrollBox1 = new QScrollArea(DisplayPanel);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The content widget is sized by UpdateContentSize; a resizable scroll area would override
    // that size.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setBackgroundRole(QPalette::Button);
    FContent = new QWidget;
    FContent->setObjectName(QStringLiteral("ScrollContent"));
    // The content stays unfilled so that the viewport colour set in ApplyLooks shows around the
    // page.
    FContent->setAutoFillBackground(false);
    ScrollBox1->setWidget(FContent);
    // Wheel turns and presses beside the page arrive at the viewport, those on the page at Image1;
    // eventFilter handles both.
    ScrollBox1->viewport()->installEventFilter(this);
    panelLayout->addWidget(ScrollBox1);
    layout->addWidget(DisplayPanel, 1);

    // Later siblings lie above earlier ones, so creating shadow, picture and frame in this order
    // gives the right stacking.
    Shape2 = new TShape(FContent, true, kShadow);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    Image1 = new TPageImage(FContent);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->installEventFilter(this);
    Shape1 = new TShape(FContent, false, Qt::black);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    // Image1's hidden state also serves as a switch: DrawMetaImage and PlaceFrameAndShadow do
    // nothing while it is set.
    for (QWidget *w : {static_cast<QWidget *>(Image1), Shape1, Shape2})
        w->hide();

    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName(QStringLiteral("StatusBar"));
    FPanel0 = new QLabel(FStatusBar);
    FPanel0->setFixedWidth(300);
    FPanel1 = new QLabel(FStatusBar);
    FPanel1->setMinimumWidth(50);
    FStatusBar->addWidget(FPanel0);
    FStatusBar->addWidget(FPanel1, 1);
    layout->addWidget(FStatusBar);

    // ShowMenu reaches the second and third entries by index, so keep the order of the actions in
    // line with it.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("現在の頁をコピー"), this, [this] { CopyPage(); })->setObjectName("N1");
    PopupMenu1->addAction(QStringLiteral("画面をコピー"), this, [this] { CopyWindow(); })->setObjectName("N2");
    PopupMenu1->addAction(QStringLiteral("画面ハードコピー"), this, [this] { HardCopy(); })->setObjectName("N3");
    // No handler is needed: choosing the entry just closes the menu.
    PopupMenu1->addAction(QStringLiteral("キャンセル"))->setObjectName("N4");
}

// The component is told and its pointer to this window cleared, so that it does not keep a
// dangling one. When closeEvent has already released the component, FPrev is null and
// OnFormDestroy does not run a second time.
TplPrevForm::~TplPrevForm() {
    if (FPrev) {
        if (FPrev->OnFormDestroy)
            FPrev->OnFormDestroy(FPrev);
        if (FPrev->Form() == this)
            FPrev->SetForm(nullptr);
    }
}

// Returns null for an unknown name.
QToolButton *TplPrevForm::Button(const char *name) const {
    for (QToolButton *b : FButtons)
        if (b->objectName() == QLatin1String(name))
            return b;
    return nullptr;
}

QString TplPrevForm::StatusText(int panel) const {
    return panel == 0 ? FPanel0->text() : FPanel1->text();
}

// Links window and component in both directions; null leaves an existing link alone. The looks are
// applied only to a hidden window, since changing the window flags of a visible one would hide it.
void TplPrevForm::SetplPrev(TCustomplPrev *prev) {
    if (!prev)
        return;
    FPrev = prev;
    prev->SetForm(this);
    if (!isVisible())
        ApplyLooks();
}

// Needs FPrev set. The order matters: size and position come first, then the window state that may
// override them, and last the size is fixed if resizing is not allowed.
void TplPrevForm::ApplyLooks() {
    TCustomplPrev &p = *FPrev;
    if (p.Title.empty())
        p.Title = "印刷プレビュー";
    SetCaption(p.Title);
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (p.FormBorderIcons & biSystemMenu)
        flags |= Qt::WindowSystemMenuHint;
    if (p.FormBorderIcons & biMinimize)
        flags |= Qt::WindowMinimizeButtonHint;
    if (p.FormBorderIcons & biMaximize)
        flags |= Qt::WindowMaximizeButtonHint;
    setWindowFlags(flags);
    FStatusBar->setVisible(p.FormStatusBar);
    CoolBar1->setVisible(p.FormIconBar);
    if (!p.FormIcon.isNull())
        setWindowIcon(p.FormIcon);
    SetBorderStyle(p.FormBorderStyle);
    // The requested size counts only if both values are positive, and each is raised to the
    // minimum of 350: 200 by 600 becomes 350 by 600.
    if (p.FormWidth > 0 && p.FormHeight > 0)
        resize(std::max(350, p.FormWidth), std::max(350, p.FormHeight));
    move(p.FormLeft, p.FormTop);
    if (ScrollBox1->palette().color(QPalette::Window) ==
            ScrollBox1->style()->standardPalette().color(QPalette::Button) ||
        p.FormColor != clBtnFace) {
        QPalette pal = ScrollBox1->palette();
        pal.setColor(QPalette::Window, ToQColor(p.FormColor));
        ScrollBox1->setPalette(pal);
        ScrollBox1->viewport()->setPalette(pal);
        ScrollBox1->viewport()->setAutoFillBackground(true);
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    // The work area and full screen cases replace the geometry set above with the primary
    // screen's; with no screen that geometry stays. FormPosition is used only in the normal state.
    switch (p.FormWindowState) {
    case fwWorkArea:
        if (screen)
            setGeometry(screen->availableGeometry());
        break;
    case fwFullScreen:
        SetBorderStyle(bsSingle);
        if (screen)
            setGeometry(0, 0, screen->size().width(), screen->size().height());
        break;
    case fwMinimized:
        setWindowState(Qt::WindowMinimized);
        break;
    case fwMaximized:
        setWindowState(Qt::WindowMaximized);
        break;
    case fwNormal:
        Position = p.FormPosition;
        break;
    }
    FStatusBar->setSizeGripEnabled(p.FormCanResize);
    // Freezes the size reached by now, so any geometry change belongs before this line.
    if (!p.FormCanResize)
        setFixedSize(size());
    LayoutButtons();
}

// Packs the visible buttons from the left with one pixel between them, so hidden ones leave no
// gap. With all shown, the first is at 2, the second at 2 + 80 + 1 = 83 and the third at 164; with
// the second hidden, the third moves to 83.
void TplPrevForm::LayoutButtons() {
    int x = Button("PrintBtn")->x();
    x = 2;
    for (size_t i = 0; i < FButtons.size(); ++i) {
        bool visible = FPrev->BtnOptions & BtnBit(kButtons[i].Option);
        // This draw type hides the printer set-up button even when its option bit is set.
        if (kButtons[i].Option == boPrinterSetBtn && FPrev->DrawType() == dtCont)
            visible = false;
        FButtons[i]->setVisible(visible);
        if (!visible)
            continue;
        FButtons[i]->move(x, 2);
        x += FButtons[i]->width() + 1;
    }
}

void TplPrevForm::EnableButton(QToolButton *button, bool enabled) {
    if (enabled)
        button->raise();
    else
        button->lower();
    button->setEnabled(enabled);
}

// The first page is prepared before show(), so showEvent normally finds fgView set and only fits
// the page again to the final size.
void TplPrevForm::Show() {
    PrepareFirstPage();
    show();
    raise();
}

int TplPrevForm::ShowModal() {
    PrepareFirstPage();
    return TForm::ShowModal();
}

// For a window shown without SetplPrev: takes the first component that the window owns, links it
// both ways and has it make its pages before the first one is drawn.
void TplPrevForm::AdoptOwnComponent() {
    TCustomplPrev *prev = TCustomplPrev::FirstOwnedBy(this);
    if (!prev)
        return;
    prev->SetFormName(objectName().toStdString());
    FPrev = prev;
    prev->SetForm(this);
    prev->MakePages();
    if (!isVisible())
        ApplyLooks();
}

// Runs once for each opening: ShowFirstPage sets fgView and closeEvent clears it again.
void TplPrevForm::PrepareFirstPage() {
    if (!FPrev)
        AdoptOwnComponent();
    if (!FPrev || fgView)
        return;
    if (FPrev->FormParent() && parentWidget() != FPrev->FormParent()) {
        // Docked into the program's control, filling it.
        setParent(FPrev->FormParent(), Qt::Widget);
        setGeometry(FPrev->FormParent()->rect());
    }
    // The window is laid out before it shows, so that it opens on its first page.
    ensurePolished();
    // Layouts are otherwise worked out later in the event loop. Activating now gives the scroll
    // box its real size, which the fitting code measures.
    if (layout())
        layout()->activate();
    ShowFirstPage();
}

void TplPrevForm::showEvent(QShowEvent *event) {
    // A drag cut short when the window was last hidden must not go on.
    ImageDragFlag = false;
    TForm::showEvent(event);
    if (FPrev && FPrev->OnFormShow)
        FPrev->OnFormShow(FPrev);
    if (!FPrev) {
        fgView = true;
        return;
    }
    if (layout())
        layout()->activate();
    // fgView is still false when the window was shown by a plain show(). Otherwise the page is
    // already drawn and only the two fitted layouts are computed again; a zoom chosen by hand is
    // kept.
    if (!fgView)
        ShowFirstPage();
    else if (FPrev->ZoomType == ztWholePage)
        PageWholeBtnClick(); // laid out before the window had its final size
    else if (FPrev->ZoomType == ztPageWidth)
        PageWidthBtnClick();
    update();
}

void TplPrevForm::ShowFirstPage() {
    // Set before any drawing, because resizeEvent and ImageVisibleChanged act only once it is
    // true.
    fgView = true;
    SetCaption(FPrev->Title);
    QPicture *picture = FPrev->GetMetaImage(FPrev->PageNumber());
    if (!picture)
        return;
    fgStart = true;
    // Must precede the layout call and DrawMetaImage, which skip their work while Image1 is
    // hidden.
    Image1->setVisible(FPrev->ImageVisible());
    // Any other zoom type, ztOther included, opens as a whole page.
    if (FPrev->ZoomType == ztPageWidth)
        PageWidthBtnClick();
    else
        PageWholeBtnClick();
    DrawMetaImage();
    update();
    fgStart = false;
}

// The common last step of every page change: shows the component's current page and brings frame,
// buttons and status bar in line with it. The size on screen is not changed here; the layout and
// zoom methods do that.
void TplPrevForm::DrawMetaImage() {
    // isHidden() tells whether the picture was explicitly hidden. It is false for a shown picture
    // in a window not yet on screen, so the first page can be prepared before the window shows.
    if (!FPrev || Image1->isHidden())
        return;
    update();
    int page = FPrev->PageNumber();
    // If the component has no picture for this page, the one shown before stays.
    if (QPicture *picture = FPrev->GetMetaImage(page))
        Image1->SetPicture(*picture, FPrev->ViewWidth(), FPrev->ViewHeight());
    Shape1->show();
    Shape2->setVisible(FPrev->ImageShade);
    PlaceFrameAndShadow();
    if (FPrev->OnAfterView)
        FPrev->OnAfterView(FPrev, page);
    update();
    // Page number 0 keeps these off. It also turns PrintBtn and PrinterSetBtn on again after their
    // click handlers switched them off.
    for (const char *name : {"PrintBtn", "PrinterSetBtn", "PageWholeBtn", "PageWidthBtn", "ZoomDownBtn", "ZoomUpBtn"})
        EnableButton(Button(name), page > 0);
    // On page 1 of 3 the two backward buttons are off and the two forward ones on; on page 3 it is
    // the reverse.
    EnableButton(Button("FirstPageBtn"), page > 1);
    EnableButton(Button("PriorPageBtn"), page > 1);
    EnableButton(Button("NextPageBtn"), page < FPrev->PageCount());
    EnableButton(Button("LastPageBtn"), page < FPrev->PageCount());
    // Without a printer there is no current paper to ask for, so the stored name is shown.
    std::string paper = FPrev->NoPrinter() ? FPrev->StoredPaperName() : FPrev->plSetPrinter()->PaperName();
    FPanel0->setText(QString::fromStdString(" Page  " + std::to_string(page) + "/" +
                                            std::to_string(FPrev->PageCount()) + "  " + paper));
    // An empty text leaves the panel as it was; it does not clear it.
    if (!FPrev->StatusBarText.empty())
        FPanel1->setText(QString::fromStdString(FPrev->StatusBarText));
}

// The picture is drawn again on becoming visible, since DrawMetaImage skipped any page changes
// made while it was hidden.
void TplPrevForm::ImageVisibleChanged() {
    if (!FPrev)
        return;
    bool visible = FPrev->ImageVisible();
    Image1->setVisible(visible);
    Shape1->setVisible(visible);
    Shape2->setVisible(visible && FPrev->ImageShade);
    if (visible && fgView)
        DrawMetaImage();
}

void TplPrevForm::PlaceFrameAndShadow() {
    if (Image1->isHidden())
        return;
    // For a picture at 15, 15 of 100 by 140 the shadow starts at 17, 17 and the frame at 14, 14,
    // both 102 by 142. The shadow thus sticks out by three pixels at the right and bottom.
    Shape2->setGeometry(ImgLeft + 2, ImgTop + 2, ImgWidth + 2, ImgHeight + 2);
    Shape1->setGeometry(ImgLeft - 1, ImgTop - 1, ImgWidth + 2, ImgHeight + 2);
    Shape2->lower();
    Shape1->raise();
    UpdateContentSize();
    if (FPrev && FPrev->OnResize)
        FPrev->OnResize(FPrev, FPrev->PageNumber());
}

// The Img fields hold the picture's place and size, from which zooming, dragging, frame and shadow
// are worked out, so moves must go through here. Frame and shadow do not follow by themselves:
// call PlaceFrameAndShadow afterwards.
void TplPrevForm::SetBounds(int left, int top, int width, int height) {
    ImgLeft = left, ImgTop = top, ImgWidth = width, ImgHeight = height;
    Image1->setGeometry(left, top, width, height);
    UpdateContentSize();
}

void TplPrevForm::UpdateContentSize() {
    QSize view = ScrollBox1->viewport()->size();
    // SetScrollBars gives both bars the same policy, so testing one is enough.
    bool scroll = ScrollBox1->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
    // With scroll bars the content reaches 15 pixels past the picture, matching the left and top
    // margin: a picture at 15 and 1000 wide needs 1030. Without them it equals the viewport and
    // nothing can scroll.
    int w = scroll ? std::max(view.width(), ImgLeft + ImgWidth + 15) : view.width();
    int h = scroll ? std::max(view.height(), ImgTop + ImgHeight + 15) : view.height();
    FContent->resize(w, h);
}

void TplPrevForm::SetScrollBars(bool visible) {
    Qt::ScrollBarPolicy policy = visible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    ScrollBox1->setHorizontalScrollBarPolicy(policy);
    ScrollBox1->setVerticalScrollBarPolicy(policy);
}

void TplPrevForm::PageWholeBtnClick() {
    if (!FPrev)
        return;
    FPrev->ZoomType = ztWholePage;
    // Comes before measuring, because a visible bar would make the viewport smaller.
    SetScrollBars(false);
    QSize box = ScrollBox1->viewport()->size();
    int wb = box.width(), hb = box.height();
    double r = FPrev->ViewPaperRatio();
    int left, top, width, height;
    // r is height divided by width. In a box of 800 by 600 (0.75), paper of 0.5 is limited by the
    // width: 770 by 385, top (600 - 385) / 2 = 107. Paper of 1.4 is limited by the height: 570
    // high, 407 wide, left 196. The test of wb avoids dividing by zero.
    if (wb > 0 && r <= double(hb) / wb) {
        left = 15;
        width = wb - 30;
        height = int(r * width);
        top = (hb - height) / 2;
    } else {
        top = 15;
        height = hb - 30;
        width = int(height / r);
        left = (wb - width) / 2;
    }
    // A box smaller than the two margins would give a negative size, hence the lower limit of 1.
    SetBounds(left, top, std::max(1, width), std::max(1, height));
    PlaceFrameAndShadow();
    update();
    // An earlier zoom step may have switched one of these off at its limit; the new size makes
    // both usable again.
    if (FPrev->ImageVisible()) {
        EnableButton(Button("ZoomDownBtn"), true);
        EnableButton(Button("ZoomUpBtn"), true);
    }
}

void TplPrevForm::PageWidthBtnClick() {
    if (!FPrev)
        return;
    FPrev->ZoomType = ztPageWidth;
    SetScrollBars(true);
    // Starts at the top left corner, so the page top is in view whatever was scrolled before.
    ScrollBox1->horizontalScrollBar()->setValue(0);
    ScrollBox1->verticalScrollBar()->setValue(0);
    double r = FPrev->ViewPaperRatio();
    int width = ScrollBox1->viewport()->width() - 30;
    SetBounds(15, 15, std::max(1, width), std::max(1, int(r * width)));
    UpdateContentSize();
    // The new height may have brought up the vertical bar, which narrows the viewport, so the
    // width is taken again. With a viewport of 800 the first pass gives 770; a bar 17 wide leaves
    // 783, and the second pass gives 753.
    if (ScrollBox1->verticalScrollBar()->isVisible()) {
        width = ScrollBox1->viewport()->width() - 30;
        SetBounds(15, 15, std::max(1, width), std::max(1, int(r * width)));
    }
    PlaceFrameAndShadow();
    update();
    if (FPrev->ImageVisible()) {
        EnableButton(Button("ZoomDownBtn"), true);
        EnableButton(Button("ZoomUpBtn"), true);
    }
}

void TplPrevForm::ZoomDownBtnClick() {
    if (!FPrev)
        return;
    FPrev->ZoomType = ztOther;
    SetScrollBars(true);
    // The limit is tested before shrinking, so the last step may end below 100: 101 becomes 90.
    // Only the click after that switches the button off.
    if (ImgWidth > 100) {
        // Integer steps of a tenth: 770, 693, 623. Zooming up from 623 gives 692, so the steps are
        // not exact inverses. The height is derived from the paper ratio each time, which keeps
        // rounding from distorting the page.
        int width = ImgWidth * 90 / 100;
        SetBounds(ImgLeft, ImgTop, width, int(FPrev->ViewPaperRatio() * width));
        PlaceFrameAndShadow();
        update();
        EnableButton(Button("ZoomDownBtn"), true);
        EnableButton(Button("ZoomUpBtn"), true);
    } else {
        EnableButton(Button("ZoomDownBtn"), false);
        EnableButton(Button("ZoomUpBtn"), true);
    }
}

void TplPrevForm::ZoomUpBtnClick() {
    if (!FPrev)
        return;
    FPrev->ZoomType = ztOther;
    SetScrollBars(true);
    // The fixed size stands in when there is no primary screen.
    QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(1024, 768);
    // Tested before growing, so the result may pass the limit by one step: on a screen 1920 wide a
    // picture of 3839 still grows to 4265.
    if (ImgWidth < 2 * screen.width() && ImgHeight < 3 * screen.height()) {
        int width = ImgWidth * 100 / 90;
        SetBounds(ImgLeft, ImgTop, width, int(FPrev->ViewPaperRatio() * width));
        PlaceFrameAndShadow();
        update();
    } else {
        EnableButton(Button("ZoomUpBtn"), false);
    }
    EnableButton(Button("ZoomDownBtn"), true);
}

void TplPrevForm::resizeEvent(QResizeEvent *event) {
    TForm::resizeEvent(event);
    // Resizes also come from the constructor and ApplyLooks, before there is a page to fit.
    if (!FPrev || !fgView)
        return;
    if (layout())
        layout()->activate();
    // ztOther matches neither case, so a zoom chosen by hand keeps its size.
    if (FPrev->ZoomType == ztWholePage)
        PageWholeBtnClick();
    else if (FPrev->ZoomType == ztPageWidth)
        PageWidthBtnClick();
}

void TplPrevForm::moveEvent(QMoveEvent *event) {
    TForm::moveEvent(event);
    if (FPrev && !FPrev->FormCanMove && isVisible()) {
        // The first move seen while visible fixes the place, and later ones are undone. The move()
        // below may raise this event again, but the position then equals FPlacedAt and the
        // recursion ends.
        if (!FPlaced) {
            FPlacedAt = pos();
            FPlaced = true;
        } else if (pos() != FPlacedAt) {
            move(FPlacedAt);
        }
    }
}

void TplPrevForm::FirstPageBtnClick() {
    if (!FPrev || FPrev->PageNumber() == 1)
        return;
    // The paging handlers switch their buttons off until the new page is drawn; DrawMetaImage then
    // sets them by the new page number.
    EnableButton(Button("FirstPageBtn"), false);
    EnableButton(Button("PriorPageBtn"), false);
    FPrev->SetPageNumber(1);
    DrawMetaImage();
}

void TplPrevForm::PriorPageBtnClick() {
    if (!FPrev || FPrev->PageNumber() <= 1)
        return;
    EnableButton(Button("PriorPageBtn"), false);
    FPrev->SetPageNumber(FPrev->PageNumber() - 1);
    DrawMetaImage();
}

void TplPrevForm::NextPageBtnClick() {
    // A page count of 0 also ends here, so the page number is not raised past the count.
    if (!FPrev || FPrev->PageNumber() >= FPrev->PageCount())
        return;
    EnableButton(Button("NextPageBtn"), false);
    FPrev->SetPageNumber(FPrev->PageNumber() + 1);
    DrawMetaImage();
}

void TplPrevForm::LastPageBtnClick() {
    if (!FPrev || FPrev->PageNumber() >= FPrev->PageCount())
        return;
    EnableButton(Button("NextPageBtn"), false);
    EnableButton(Button("LastPageBtn"), false);
    FPrev->SetPageNumber(FPrev->PageCount());
    DrawMetaImage();
}

bool TplPrevForm::eventFilter(QObject *watched, QEvent *event) {
    if (!FPrev)
        return TForm::eventFilter(watched, event);
    if (watched == ScrollBox1->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        QScrollBar *bar = ScrollBox1->verticalScrollBar();
        // A usual wheel notch is 120 units, giving 24 pixels. Turning away from the user is
        // positive and scrolls up, hence the minus. Returning true keeps the scroll area from
        // scrolling a second time.
        bar->setValue(bar->value() - wheel->angleDelta().y() / 5);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && (watched == Image1 || watched == ScrollBox1->viewport())) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            ShowMenu(mouse->globalPosition().toPoint());
            return true;
        }
        // Dragging starts only on the page itself; a left press beside it goes on to the default
        // handling.
        if (watched == Image1 && mouse->button() == Qt::LeftButton && FPrev->ImageDrag && FPrev->ImageVisible()) {
            // The pressed point is kept in the picture's own coordinates, which the drag step
            // below relies on.
            MouseDownX = int(mouse->position().x());
            MouseDownY = int(mouse->position().y());
            // Gives the content room to grow, so that a page dragged beyond the right or bottom
            // edge can still be scrolled to.
            SetScrollBars(true);
            ImageDragFlag = true;
            return true;
        }
    }
    if (watched == Image1 && ImageDragFlag &&
        (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Positions are relative to Image1, which moves along, so the pressed point is not
        // updated. Pressed at 50 and now at 60, the picture moves right by 10 and the pointer is
        // at 50 of it again. The release applies its last offset too, then ends the drag.
        int dx = int(mouse->position().x()) - MouseDownX, dy = int(mouse->position().y()) - MouseDownY;
        SetBounds(ImgLeft + dx, ImgTop + dy, ImgWidth, ImgHeight);
        PlaceFrameAndShadow();
        ScrollBox1->viewport()->update();
        if (event->type() == QEvent::MouseButtonRelease)
            ImageDragFlag = false;
        return true;
    }
    return TForm::eventFilter(watched, event);
}

void TplPrevForm::ShowMenu(const QPoint &globalPos) {
    // Only the second and third entries depend on a printer; copying the page and cancelling stay
    // available.
    bool printer = FPrev && !FPrev->NoPrinter();
    PopupMenu1->actions()[1]->setEnabled(printer);
    PopupMenu1->actions()[2]->setEnabled(printer);
    PopupMenu1->popup(globalPos);
}

bool TplPrevForm::ShowPrinterInfo(const char *text, const char *caption) {
    QMessageBox::information(this, QString::fromUtf8(caption), QString::fromUtf8(text));
    return false;
}

void TplPrevForm::PrintBtnClick() {
    if (!FPrev)
        return;
    bool canPrint = !FPrev->NoPrinter();
    // The handler can refuse through canPrint. The message below appears only when the printer is
    // missing, so a refusal by the program stays silent.
    if (FPrev->OnPrintButtonClick)
        FPrev->OnPrintButtonClick(FPrev, canPrint);
    if (!canPrint) {
        if (FPrev->NoPrinter())
            ShowPrinterInfo("プリンタがインストールされていないので印刷できません．　　", "　印刷");
        return;
    }
    int page = FPrev->PageNumber();
    // Clears the range of an earlier print. It is set again below only for all pages or a page
    // range; any other choice in the dialog leaves it at 0, 0.
    FPrev->SetPrintRange(0, 0);
    TPrintDialog dialog(this, 1, FPrev->PageCount(), page, page);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Printing runs inside this call, so the window is repainted at once to show the button
    // switched off. DrawMetaImage enables it again.
    EnableButton(Button("PrintBtn"), false);
    repaint();
    // Errors become a message here, so the restoring steps below run whether printing succeeded or
    // not.
    try {
        FPrev->plSetPrinter()->GetPrinterInfo(false);
        if (dialog.PrintRange() == prAllPages)
            FPrev->SetPrintRange(1, FPrev->PageCount());
        else if (dialog.PrintRange() == prPageNums)
            FPrev->SetPrintRange(dialog.FromPage(), dialog.ToPage());
        FPrev->Print();
    } catch (const std::exception &e) {
        QMessageBox::warning(this, QStringLiteral("　印刷"), QString::fromStdString(e.what()));
    }
    // The printer chosen in the dialog does not stick.
    FPrev->RestorePrinterFromText(FPrev->SavedPrinterText());
    // Returns to the page that was on view before printing.
    FPrev->SetPageNumber(page);
    DrawMetaImage();
    unsetCursor();
    repaint();
}

// With fromButton false the set-up dialog is skipped and the printer's present settings are
// applied as they are.
void TplPrevForm::PrinterSetBtnClick(bool fromButton) {
    if (!FPrev)
        return;
    if (FPrev->NoPrinter()) {
        ShowPrinterInfo("プリンタがインストールされていないので設定できません．　　", "　プリンタと用紙の設定");
        return;
    }
    if (fromButton && !FPrev->plSetPrinter()->ShowSetupDialog(this))
        return;
    EnableButton(Button("PrinterSetBtn"), false);
    // The settings are read first, then the paper geometry is computed, and the view size is taken
    // from it. DrawMetaImage hands that size to the picture, so it must come after all of these.
    FPrev->plSetPrinter()->GetPrinterInfo(false);
    FPrev->SaveSettingsText();
    FPrev->CalcPaperGeometry();
    FPrev->SetViewSize(FPrev->PaperWidth(), FPrev->PaperHeight());
    if (FPrev->OnPrinterSetupDialog)
        FPrev->OnPrinterSetupDialog(FPrev);
    // Holds back painting so that the new page and its new layout appear in one step. The window
    // ends in the whole page layout, whichever was used before.
    setUpdatesEnabled(false);
    DrawMetaImage();
    PageWholeBtnClick();
    setUpdatesEnabled(true);
}

void TplPrevForm::CopyPage() {
    // After Clear the picture is empty; leaving here keeps what is on the clipboard.
    if (!FPrev || Image1->Picture().size() == 0)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The page is rendered anew, so the zoom on screen does not matter. The width is half the view
    // width but at least 800: 4200 gives 2100, 1000 gives 800.
    clipboard->setImage(FPrev->RenderPage(FPrev->PageNumber(), std::max(800, FPrev->ViewWidth() / 2)));
}

void TplPrevForm::CopyWindow() {
    // The window is grabbed directly; no keystrokes are faked to the desktop.
    QGuiApplication::clipboard()->setImage(grab().toImage());
    QCoreApplication::processEvents();
}

void TplPrevForm::HardCopy() {
    if (!FPrev)
        return;
    // Taken before the dialog opens, so the print shows the window as it was when the command was
    // chosen.
    QImage shot = grab().toImage();
    try {
        TPrintDialog dialog(this, 1, 1, 1, 1);
        if (dialog.exec() == QDialog::Accepted && !shot.isNull()) {
            FPrev->plSetPrinter()->GetPrinterInfo(false);
            if (!FPrev->AcrobatOut()) {
                TPrinter &printer = Printer();
                printer.BeginDoc(FPrev->Title);
                // The margin is a tenth of the page width at the sides and half that at the top.
                // With a page width of 5000 the image is 4000 wide, starting at 500, 250; a window
                // of 800 by 600 then gets a height of 3000, keeping its proportions.
                int wp = printer.PageWidth(), m = wp / 10;
                int height = int(std::lround(double(wp - 2 * m) * shot.height() / shot.width()));
                printer.Canvas()->drawImage(QRect(m, m / 2, wp - 2 * m, height), shot);
                printer.EndDoc();
            }
        }
    } catch (const std::exception &e) {
        Printer().Abort();
        QMessageBox::warning(this, QStringLiteral("画面ハードコピー"), QString::fromStdString(e.what()));
    }
    // Reached on cancel and after an error too, so the printer chosen in this dialog is dropped in
    // each case.
    FPrev->RestorePrinterFromText(FPrev->SavedPrinterText());
    DrawMetaImage();
    QCoreApplication::processEvents();
}

// The component's handlers run in a fixed order: OnFormCloseQuery, which may refuse, then
// OnFormClose, and for a window about to be deleted OnFormDestroy.
void TplPrevForm::closeEvent(QCloseEvent *event) {
    if (FPrev) {
        bool canClose = true;
        if (FPrev->OnFormCloseQuery)
            FPrev->OnFormCloseQuery(FPrev, canClose);
        // A refusal leaves before anything is cleared, so the window goes on showing its page.
        if (!canClose) {
            event->ignore();
            return;
        }
        FPrev->SetViewSize(0, 0);
        if (FPrev->OnFormClose)
            FPrev->OnFormClose(FPrev);
        Shape1->hide();
        Shape2->hide();
        Image1->Clear();
        // Lets the next Show or ShowModal prepare the first page again, and stops resizeEvent from
        // fitting a cleared picture.
        fgView = false;
        FPrev->SetPrevFormShow(false);
        // A modal window is not deleted here, since ShowModal is still running on it.
        if (FPrev->AutoCreateForm() && !isModal()) {
            // A modeless window the component made goes with its closing.
            TCustomplPrev *prev = FPrev;
            if (prev->OnFormDestroy)
                prev->OnFormDestroy(prev);
            prev->SetForm(nullptr);
            prev->SetFormName("");
            // Cleared before the window is deleted, so that the destructor neither calls
            // OnFormDestroy again nor touches the component, which may be gone by then.
            FPrev = nullptr;
            setAttribute(Qt::WA_DeleteOnClose);
        }
    }
    TForm::closeEvent(event);
}
