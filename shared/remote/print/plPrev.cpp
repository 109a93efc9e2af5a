// The print page component's life: paper geometry from the settings component, recording
// pages as pictures in 0.1 mm, composing a page for display or print, finding or making the
// preview window, printing a page range, and its streamed values.
#include "shared/remote/print/plPrev.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>

#include <cmath>

#include "shared/remote/print/PLPREVFRM.h"

namespace {

// Handlers of waiting events run inside this call, so component state may have changed when it
// returns. The preview methods keep fgDisplay false while they work, which turns away preview and
// Display calls arriving this way.
void ProcessMessages() {
    QCoreApplication::processEvents();
}

void InfoBox(QWidget *parent, const char *text, const char *caption, bool warning = false) {
    if (warning)
        QMessageBox::warning(parent, QString::fromUtf8(caption), QString::fromUtf8(text));
    else
        QMessageBox::information(parent, QString::fromUtf8(caption), QString::fromUtf8(text));
}

const char kComponentCaption[] = "印刷プレビュー制御コンポーネント";
const char kNoPrinterPrint[] = "プリンタがインストールされていないので印刷できません．　　";

} // namespace

// Rounds halves away from zero, because the cast to int only cuts off the fraction: 2.5 gives 3,
// and -2.5 becomes -3.0 and gives -3.
int TCustomplPrev::Roundoff(double x) {
    return int(x >= 0 ? x + 0.5 : x - 0.5);
}

namespace {

// Live components in creation order, for the preview window's search of its own.
std::vector<TCustomplPrev *> &LiveComponents() {
    // Being local to the function, the list is built on first use, so a component constructed
    // during static initialization already finds it.
    static std::vector<TCustomplPrev *> live;
    return live;
}

} // namespace

// With several components on one owner the oldest wins. A null owner matches nothing, even though
// components may have been made without an owner.
TCustomplPrev *TCustomplPrev::FirstOwnedBy(const QWidget *owner) {
    for (TCustomplPrev *prev : LiveComponents())
        if (owner && prev->FOwner == owner)
            return prev;
    return nullptr;
}

// FTempSetPrinter and FNoPrinter must be set before SetplSetPrinter runs at the end, since that
// call falls back on the first and tests the second.
TCustomplPrev::TCustomplPrev(QWidget *owner) : FOwner(owner) {
    LiveComponents().push_back(this);
    FTempSetPrinter = std::make_unique<TplSetPrinter>();
    FTempSetPrinter->Name = "Default";
    FNoPrinter = FTempSetPrinter->PrintersCount() == 0;
    if (!FNoPrinter)
        FTempSetPrinter->SetPrinterName(Printer().CurrentName());
    Title = "印刷プレビュー";
    // Without a GUI application there is no screen to measure, and the window size keeps its
    // initial value. A 1920 x 1080 screen gives 1280 x 720.
    if (QGuiApplication::primaryScreen()) {
        QSize screen = QGuiApplication::primaryScreen()->size();
        FormWidth = screen.width() * 2 / 3;
        FormHeight = screen.height() * 2 / 3;
    }
    BtnOptions = BtnBit(boPrintBtn) | BtnBit(boFirstPageBtn) | BtnBit(boPriorPageBtn) | BtnBit(boNextPageBtn) |
                 BtnBit(boLastPageBtn) | BtnBit(boZoomDownBtn) | BtnBit(boZoomUpBtn) | BtnBit(boPageWholeBtn) |
                 BtnBit(boPageWidthBtn) | BtnBit(boCloseBtn);
    SetplSetPrinter(nullptr);
}

// The canvas is closed while FMetaImage still exists, because a painter has to end before the
// picture it records into is destroyed. The window is unlinked before it may be deleted, and it is
// deleted only if FindPrevForm created it; any other window belongs to the program.
TCustomplPrev::~TCustomplPrev() {
    std::erase(LiveComponents(), this);
    CloseCanvas();
    if (auto *form = qobject_cast<TplPrevForm *>(FForm))
        form->Unlink();
    if (FAutoCreateForm && FForm)
        delete FForm;
}

// Null selects the component's own settings object, as does any value when there is no printer.
// Zeroing the view size makes the next StartPagePicture take it from the new paper.
void TCustomplPrev::SetplSetPrinter(TplSetPrinter *value) {
    FplSetPrinter = (!value || FNoPrinter) ? FTempSetPrinter.get() : value;
    FViewWidth = FViewHeight = 0;
    CalcPaperGeometry();
}

// Only the settings component in use matters; dropping it at once keeps FplSetPrinter from
// pointing to a destroyed object.
void TCustomplPrev::PrinterDestroyed(TplSetPrinter *printer) {
    if (printer == FplSetPrinter)
        SetplSetPrinter(nullptr);
}

// Index 1 is top, 2 bottom, 3 left, 4 right, 5 header and 6 footer. Other indexes are ignored, and
// the null at position 0 only makes the numbering start at 1.
void TCustomplPrev::SetMargin(int index, int value) {
    int *fields[] = {nullptr, &FTopMargin, &FBottomMargin, &FLeftMargin, &FRightMargin, &FHeaderMargin, &FFooterMargin};
    if (index >= 1 && index <= 6)
        *fields[index] = value;
}

// Sizes are given for portrait; CalcPaperGeometry swaps them for landscape and uses them only in
// dtStat mode. A pair containing a zero leaves the earlier size in place.
void TCustomplPrev::DesignedPaperSize(int w, int h) {
    if (w * h != 0)
        FDesignedPaperWidth = w, FDesignedPaperHeight = h;
}

bool TCustomplPrev::AcrobatOut() {
    if (FNoPrinter)
        return false;
    std::string name = FplSetPrinter->PrinterName();
    // The cast to uint8_t is needed because toupper is undefined for negative values, which the
    // bytes of a non-ASCII printer name can be where char is signed.
    for (char &c : name)
        c = char(std::toupper(uint8_t(c)));
    return name.find("ACROBAT") != std::string::npos;
}

// Converts the printer's pixel measures to 0.1 mm and keeps both sets, since PreparePrinterCanvas
// needs their ratio. Without a printer the sizes already held, such as those from ReadState, stay
// in force. It has to run again whenever the printer settings change.
void TCustomplPrev::CalcPaperGeometry() {
    if (!FNoPrinter) {
        TplSetPrinter &sp = *FplSetPrinter;
        int pw = sp.PaperWidth(), ph = sp.PaperHeight(), hr = sp.PageWidth(), vr = sp.PageHeight();
        int offX = sp.LeftOffset(), offY = sp.TopOffset();
        FXResolution = sp.XResolution();
        FYResolution = sp.YResolution();
        FplPaperWidth = pw, FplPaperHeight = ph, FplPageWidth = hr, FplPageHeight = vr;
        // A page turned by 180 degrees has its unprintable strips on the opposite sides, so left
        // and right, and top and bottom, change places.
        if (InversePrint) {
            PaperLO = pw - (offX + hr), PaperTO = ph - (offY + vr), PaperRO = offX, PaperBO = offY;
        } else {
            PaperLO = offX, PaperTO = offY, PaperRO = pw - (offX + hr), PaperBO = ph - (offY + vr);
        }
        // A resolution of zero would divide by zero below; the earlier 0.1 mm sizes then remain.
        if (FXResolution > 0 && FYResolution > 0) {
            auto x = [&](int px) { return px * 254.0 / FXResolution; };
            auto y = [&](int px) { return px * 254.0 / FYResolution; };
            FPaperWidth = int(x(pw));
            FPaperHeight = int(y(ph));
            // Left and top offsets are rounded up, so the printable area never starts before the
            // real one: 100 pixels at 600 dpi are 42.33 units and give 43. Right and bottom
            // offsets are positions measured from the left and top paper edges, not strip widths.
            FLeftOffset = int(std::ceil(x(PaperLO)));
            FTopOffset = int(std::ceil(y(PaperTO)));
            FRightOffset = FPaperWidth - int(x(PaperRO));
            FBottomOffset = FPaperHeight - int(y(PaperBO));
            // A designed paper size replaces the printer's, but the unprintable strips still come
            // from the printer. The page size must therefore be derived from the offsets here
            // instead of from the printer's printable area.
            if (FDesignedPaperWidth > 0 && FDesignedPaperHeight > 0 && FDrawType == dtStat) {
                bool landscape = sp.Orientation() == poLandscape;
                FPaperWidth = landscape ? FDesignedPaperHeight : FDesignedPaperWidth;
                FPaperHeight = landscape ? FDesignedPaperWidth : FDesignedPaperHeight;
                FRightOffset = FPaperWidth - int(x(PaperRO));
                FBottomOffset = FPaperHeight - int(y(PaperBO));
                FPageWidth = FRightOffset - FLeftOffset;
                FPageHeight = FBottomOffset - FTopOffset;
            } else {
                FPageWidth = int(x(hr));
                FPageHeight = int(y(vr));
            }
        }
    }
    // A nonzero size is needed because the ratio below and the scale in PreparePrinterCanvas
    // divide by it.
    if (FPaperWidth == 0)
        FPaperWidth = 100;
    if (FPaperHeight == 0)
        FPaperHeight = 100;
    FPaperRatio = double(FPaperHeight) / FPaperWidth;
}

// At most one recording is open at a time; opening another ends the previous one. The picture must
// stay alive until CloseCanvas.
void TCustomplPrev::OpenCanvas(QPicture &picture) {
    CloseCanvas();
    FPainter = std::make_unique<QPainter>();
    FPainter->begin(&picture);
    FCanvas = std::make_unique<TCanvas>(FPainter.get());
    FCanvas->Font.PixelsPerInch = 254; // logical units are 0.1 mm
    FCanvas->Font.Color = clBlack;
}

// FCanvas draws through FPainter, so it goes first. Ending the painter completes the picture,
// which may be copied or played only after that. With nothing open the call has no effect.
void TCustomplPrev::CloseCanvas() {
    FCanvas.reset();
    if (FPainter) {
        FPainter->end();
        FPainter.reset();
    }
}

// A view size that is already set is kept, so the paper size is taken over only after something
// has reset it to zero, as SetplSetPrinter and PreviewModal do.
void TCustomplPrev::StartPagePicture(bool newPage) {
    if (newPage) {
        CloseCanvas();
        FMetaImage = QPicture();
        if (FViewWidth == 0)
            FViewWidth = FPaperWidth;
        if (FViewHeight == 0)
            FViewHeight = FPaperHeight;
    }
    FViewPaperRatio =
        (FViewWidth > 0 && FViewHeight > 0) ? double(FViewHeight) / FViewWidth : double(FPaperHeight) / FPaperWidth;
    MetaW = FViewWidth;
    MetaH = FViewHeight;
    OpenCanvas(FMetaImage);
    // The height becomes -37 units of 0.1 mm. Each picture started here begins with it; NextPage
    // does not pass through here and carries the current font over instead.
    FCanvas->Font.Height = -Roundoff(37.041666666666664);
    ProcessMessages();
}

// The paper is painted before the clip is set, so its colour also covers the unprintable edges.
// The clear brush comes last because PaintPaper leaves a solid one, which would put a filled
// background behind text and shapes.
void TCustomplPrev::PrepareCanvas(bool paintPaper) {
    if (!FCanvas)
        return;
    if (paintPaper)
        PaintPaper();
    if (ViewClip)
        FCanvas->SetClipRect({FLeftOffset, FTopOffset, FRightOffset, FBottomOffset});
    FCanvas->Brush.Style = bsClear;
}

// Does nothing during printing, so the paper colour, the tractor holes and whatever OnNoPrintDraw
// draws appear in the preview only.
void TCustomplPrev::PaintPaper() {
    if (FPrinting || !FCanvas)
        return;
    TCanvas &c = *FCanvas;
    c.Brush = {PaperColor, bsSolid};
    c.FillRect({0, 0, FViewWidth, FViewHeight});
    if (OnNoPrintDraw)
        OnNoPrintDraw(this, FPageNumber);
    if (!FNoPrinter)
        FBinName = FplSetPrinter->BinName();
    if (ToZenkaku(FBinName).find("トラクタ") != std::string::npos) {
        // Tractor-feed paper: sprocket holes every 12.7 mm and the perforation lines.
        TPen keep = c.Pen;
        c.Pen = {clSilver, 0, psSolid};
        c.Brush = {clBtnFace, bsSolid};
        // The end test follows the drawing, so the column of holes runs past the lower edge: on a
        // height of 2970 the last ones start at 2961 and 3088, the latter being off the paper.
        for (int y = 40;; y += 127) {
            c.Ellipse(40, y, 80, y + 40);
            c.Ellipse(FViewWidth - 80, y, FViewWidth - 40, y + 40);
            if (y >= FViewHeight)
                break;
        }
        c.Pen.Style = psDot;
        c.MoveTo(127, 0);
        c.LineTo(127, FViewHeight);
        c.MoveTo(FViewWidth - 127, 0);
        c.LineTo(FViewWidth - 127, FViewHeight);
        c.Pen = keep;
    }
    c.Brush.Color = PaperColor;
}

// Qt stacks override cursors, and FCursorSet ensures that each one set is removed once. Calls do
// not nest: the first false restores the cursor however many times true was passed before. Without
// a QApplication there is no cursor to change.
void TCustomplPrev::SetCursorShape(bool busy) {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (busy && !FCursorSet) {
        QApplication::setOverrideCursor(Cursor);
        FCursorSet = true;
    } else if (!busy && FCursorSet) {
        QApplication::restoreOverrideCursor();
        FCursorSet = false;
    }
}

// Starts recording in dtCont mode and discards earlier pages. The caller then draws on the canvas,
// calls NextPage between pages and finishes with EndDraw, which stores the last page. Printer
// settings are brought up to date first because the paper geometry is computed from them.
void TCustomplPrev::BeginDraw() {
    SetCursorShape(true);
    if (!FNoPrinter) {
        if (UseOriginPaperSize) {
            FplSetPrinter->SetPaperNumberValue(FPaperNumber);
            FplSetPrinter->SetOrientationValue(FOrientation == 1 ? poLandscape : poPortrait);
        } else if (FplSetPrinter->Name != "Default") {
            FplSetPrinter->CallSetting();
        } else {
            FplSetPrinter->GetPrinterInfo(false);
        }
    }
    // The settings are written to text and read back at once, which also runs their Loaded step.
    // Empty text means that writing failed, and the settings are then left alone.
    FSavePrinterNameStr = SavePrinterToText();
    if (!FSavePrinterNameStr.empty())
        RestorePrinterFromText(FSavePrinterNameStr);
    CalcPaperGeometry();
    BtnOptions &= ~BtnBit(boPrinterSetBtn);
    MetaImageList.clear();
    FDrawType = dtCont;
    FPageNumber = FPageCount = 1;
    FPrintFromPage = 1;
    StartPagePicture(true);
    // Recorded pages hold no paper, as GetMetaImage adds it underneath for viewing and omits it
    // for printing.
    PrepareCanvas(false);
}

// Each page has its own picture and canvas, so the font, pen, brush and copy mode are carried over
// by hand; without that a page would begin with default attributes. Before BeginDraw and after
// EndDraw the call is ignored.
void TCustomplPrev::NextPage() {
    if (FDrawType != dtCont || !FCanvas)
        return;
    TFont font = FCanvas->Font;
    TPen pen = FCanvas->Pen;
    TBrush brush = FCanvas->Brush;
    TCopyMode copyMode = FCanvas->CopyMode;
    CloseCanvas();
    MetaImageList.push_back(FMetaImage);
    ++FPageNumber;
    FMetaImage = QPicture();
    OpenCanvas(FMetaImage);
    FCanvas->Font = font;
    FCanvas->Pen = pen;
    FCanvas->Brush = brush;
    FCanvas->CopyMode = copyMode;
    PrepareCanvas(false);
}

// Stores the page still open, which NextPage has not done. After two NextPage calls FPageNumber is
// 3, so the count and the print range end at 3, and the current page returns to 1.
void TCustomplPrev::EndDraw() {
    if (FDrawType != dtCont || !FCanvas)
        return;
    CloseCanvas();
    MetaImageList.push_back(FMetaImage);
    FPageCount = FPageNumber;
    FPageNumber = 1;
    FPrintToPage = FPageCount;
    SetCursorShape(false);
}

// The base has no pages of its own to make. Descendants override this to record them, and Print
// and the preview methods call it before showing or printing.
bool TCustomplPrev::MakePages() {
    return true;
}

// Returns the shared FMetaImage, which the component owns and the next call overwrites. In dtCont
// mode a stored page is composed; in dtStat mode the page is drawn afresh through FProcName. Null
// means there is nothing to show. Page numbers are clamped, so 7 of 3 gives page 3.
QPicture *TCustomplPrev::GetMetaImage(int page) {
    if (FDrawType == dtCont) {
        if (MetaImageList.empty())
            return nullptr;
        page = std::clamp(page, 1, int(MetaImageList.size()));
        CloseCanvas();
        FMetaImage = QPicture();
        OpenCanvas(FMetaImage);
        PrepareCanvas(!FPrinting);
        // The layers are paper, recorded page, then whatever OnBeforeView adds on top. The stored
        // picture itself is not changed, so additions do not pile up over repeated calls.
        FPainter->drawPicture(0, 0, MetaImageList[size_t(page - 1)]);
        if (OnBeforeView)
            OnBeforeView(this, page);
        CloseCanvas();
        return &FMetaImage;
    }
    if (FDrawType == dtStat) {
        // Set before FProcName runs, as that callback gets no argument and can learn the page only
        // from here. The inner max keeps the clamp's upper bound from falling below its lower one.
        FPageNumber = std::clamp(page, 1, std::max(1, FPageCount));
        SetCursorShape(true);
        try {
            CalcPaperGeometry();
            StartPagePicture(true);
            PrepareCanvas(true);
            ProcessMessages();
            if (FProcName)
                FProcName();
        } catch (...) {
            // The painter must be ended and the cursor restored even when the callback throws, or
            // both would stay active.
            CloseCanvas();
            SetCursorShape(false);
            throw;
        }
        CloseCanvas();
        SetCursorShape(false);
        return &FMetaImage;
    }
    return nullptr;
}

// The height follows from the view's proportions: width 600 with a view of 2100 x 2970 gives
// 848.57, rounded to 849. Each axis is then scaled from the rounded size, so the page fills the
// image exactly. Without a picture the image stays white.
QImage TCustomplPrev::RenderPage(int page, int width) {
    QPicture *picture = GetMetaImage(page);
    int vw = std::max(1, FViewWidth), vh = std::max(1, FViewHeight);
    QImage image(std::max(1, width), std::max(1, int(std::lround(double(width) * vh / vw))), QImage::Format_RGB32);
    image.fill(Qt::white);
    if (picture) {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.scale(double(image.width()) / vw, double(image.height()) / vh);
        p.drawPicture(0, 0, *picture);
    }
    return image;
}

// Maps 0.1 mm measured from the paper corner to printer pixels. The device origin is the corner of
// the printable area, hence the shift by the unprintable strip. Print offsets follow the scaling
// and so are in 0.1 mm.
void TCustomplPrev::PreparePrinterCanvas(QPainter &painter) {
    double sx = double(FplPaperWidth) / FPaperWidth, sy = double(FplPaperHeight) / FPaperHeight;
    if (InversePrint) {
        // PaperLO was computed for the turned page as paper width - (offset + page width), so this
        // sum comes to minus the printer's own left offset; the vertical one works alike. The
        // print offsets change sign because Print turns the picture afterwards.
        painter.translate(FplPageWidth + PaperLO - FplPaperWidth, FplPageHeight + PaperTO - FplPaperHeight);
        painter.scale(sx, sy);
        painter.translate(-PrintOffsetX, -PrintOffsetY);
    } else {
        painter.translate(-PaperLO, -PaperTO);
        painter.scale(sx, sy);
        painter.translate(PrintOffsetX, PrintOffsetY);
    }
}

// Pages are made first unless a visible preview window already has them. The mode is tested only
// after that, since MakePages is what may leave dtNone.
void TCustomplPrev::Print() {
    if (!FForm || !FForm->isVisible())
        MakePages();
    if (FDrawType == dtNone) {
        InfoBox(FForm, "Canvasへの描画コードが見つかりません．　　", kComponentCaption, true);
        return;
    }
    if (FNoPrinter) {
        InfoBox(FForm, kNoPrinterPrint, " 印刷");
        return;
    }
    CalcPaperGeometry();
    // The limits may be in either order and are cut to the page count: 5 to 2 with three pages
    // prints 2 and 3. A limit of zero or less means the first or last page, so 0 to 0 prints
    // everything.
    int first = std::min(FPrintFromPage, FPrintToPage), last = std::max(FPrintFromPage, FPrintToPage);
    first = std::min(first, FPageCount);
    last = std::min(last, FPageCount);
    if (first <= 0)
        first = 1;
    if (last <= 0)
        last = FPageCount;
    std::string title = Title;
    if (title.empty())
        title = QCoreApplication::applicationName().toStdString() + "印刷";
    TPrinter &printer = Printer();
    printer.BeginDoc(title);
    // Must be set before the first GetMetaImage call, which otherwise paints the paper into the
    // page.
    FPrinting = true;
    SetCursorShape(true);
    auto cleanUp = [&] {
        FPrinting = false;
        SetCursorShape(false);
    };
    try {
        QPainter &canvas = *printer.Canvas();
        // Every page starts again from this transform; otherwise the shifts and scales of
        // successive pages would add up.
        const QTransform base = canvas.transform();
        for (int page = first; page <= last; ++page) {
            canvas.setTransform(base);
            PreparePrinterCanvas(canvas);
            if (QPicture *picture = GetMetaImage(page)) {
                // The half turn moves the origin to the far corner and reverses both axes. Save
                // and restore confine it to the picture, so OnPrint draws without it.
                canvas.save();
                if (InversePrint) {
                    canvas.translate(FViewWidth, FViewHeight);
                    canvas.scale(-1, -1);
                }
                canvas.drawPicture(0, 0, *picture);
                canvas.restore();
            }
            ProcessMessages();
            if (OnPrint)
                OnPrint(this, page);
            // Skipped after the last page, where it would eject an empty sheet.
            if (page < last)
                printer.NewPage();
        }
        canvas.setTransform(base);
    } catch (...) {
        // The job is aborted before the flags are reset and the exception passed on, so no
        // half-finished document is left open.
        printer.Abort();
        cleanUp();
        throw;
    }
    printer.EndDoc();
    ProcessMessages();
    cleanUp();
}

// Looks for a window by FFormName, then takes FForm as set, and creates one only if both are
// absent. When a name is given but not found, Custom is returned with FForm unchanged, possibly
// null, so callers have to test it.
TCustomplPrev::EFormKind TCustomplPrev::FindPrevForm() {
    FAutoCreateForm = false;
    if (!FFormName.empty()) {
        QString wanted = QString::fromStdString(FFormName);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            QList<QWidget *> candidates = top->findChildren<QWidget *>();
            // findChildren leaves out the widget it is called on, so the top-level window is added
            // by hand.
            candidates.prepend(top);
            for (QWidget *w : candidates)
                if (w->isWindow() && w->objectName().compare(wanted, Qt::CaseInsensitive) == 0) {
                    FForm = w;
                    if (auto *prev = qobject_cast<TplPrevForm *>(w)) {
                        prev->SetplPrev(this);
                        return EFormKind::Own;
                    }
                    return EFormKind::Custom;
                }
        }
        return EFormKind::Custom;
    }
    if (FForm) {
        FFormName = FForm->objectName().toStdString();
        if (auto *prev = qobject_cast<TplPrevForm *>(FForm)) {
            prev->SetplPrev(this);
            return EFormKind::Own;
        }
        return EFormKind::Custom;
    }
    auto *form = new TplPrevForm(FOwner);
    form->setObjectName(QStringLiteral("plPrevForm"));
    // The component's name is appended to tell the windows of several components apart: plPrev1
    // gives plPrevForm__plPrev1.
    FFormName = form->objectName().toStdString() + "__" + Name;
    form->setObjectName(QString::fromStdString(FFormName));
    FForm = form;
    form->SetplPrev(this);
    FAutoCreateForm = true;
    return EFormKind::Own;
}

// Returns at once if a preview is already being opened. The window is found before the pages are
// made, and fgDisplay is set back on each way out, including exceptions; left false, it would
// block every later preview.
void TCustomplPrev::PreviewModal() {
    if (!fgDisplay)
        return;
    if (AcrobatOut()) {
        // A PDF writer prints at once; pages a descendant makes on request are made by Print.
        if (FDrawType != dtStat)
            Print();
        return;
    }
    if (FIsPrevFormShow) {
        InfoBox(FForm, "表示中のフォームをモーダル表示で開くことはできません(矛盾)．　　", kComponentCaption, true);
        return;
    }
    fgDisplay = false;
    try {
        EFormKind kind = FindPrevForm();
        if (kind == EFormKind::Own) {
            MakePages();
            FIsPrevFormShow = true;
            auto *form = static_cast<TplPrevForm *>(FForm);
            form->ShowModal();
            // The name must go with the window. If it stayed, the next FindPrevForm would search
            // for a window that no longer exists and return Custom instead of creating a new one.
            if (FAutoCreateForm) {
                delete FForm;
                FForm = nullptr;
                FAutoCreateForm = false;
                FFormName.clear();
            }
        } else if (FForm) {
            bool made = true;
            try {
                MakePages();
                FIsPrevFormShow = true;
            } catch (...) {
                // For a window of the program's own, a failure in MakePages only means that it is
                // not shown. With the component's own window the exception reaches the caller.
                made = false;
            }
            if (made) {
                // A dialog blocks until it is closed; any other widget is merely shown, and the
                // call goes on at once.
                if (auto *dialog = qobject_cast<QDialog *>(FForm))
                    dialog->exec();
                else
                    FForm->show();
            }
            FViewWidth = FViewHeight = 0;
            FIsPrevFormShow = false;
        }
    } catch (...) {
        fgDisplay = true;
        throw;
    }
    FIsPrevFormShow = false;
    fgDisplay = true;
}

// Unlike the modal call, this returns with the window still open, so a window created here lives
// on until the destructor or a later modal preview deletes it.
void TCustomplPrev::PreviewModeless() {
    if (!fgDisplay)
        return;
    if (AcrobatOut()) {
        // A PDF writer prints at once; pages a descendant makes on request are made by Print.
        if (FDrawType != dtStat)
            Print();
        return;
    }
    // A preview already open is brought to the front with its present pages; MakePages is not run
    // again.
    if (FIsPrevFormShow) {
        if (auto *prev = qobject_cast<TplPrevForm *>(FForm)) {
            prev->show();
            prev->raise();
            prev->activateWindow();
        }
        return;
    }
    fgDisplay = false;
    try {
        if (FindPrevForm() == EFormKind::Own) {
            MakePages();
            static_cast<TplPrevForm *>(FForm)->Show();
            FIsPrevFormShow = true;
        }
    } catch (...) {
        fgDisplay = true;
        throw;
    }
    fgDisplay = true;
}

void TCustomplPrev::PrintViaForm() {
    if (auto *prev = qobject_cast<TplPrevForm *>(FForm))
        prev->PrintBtnClick();
}

// Out-of-range pages are refused here, not clamped as in GetMetaImage. fgDisplay is false while
// drawing, so a nested call made during the redraw returns false.
bool TCustomplPrev::Display(int page) {
    auto *prev = qobject_cast<TplPrevForm *>(FForm);
    if (!prev || !prev->isVisible() || !fgDisplay || page < 1 || page > FPageCount)
        return false;
    fgDisplay = false;
    FPageNumber = page;
    prev->DrawMetaImage();
    fgDisplay = true;
    return true;
}

void TCustomplPrev::Close() {
    if (AcrobatOut())
        return;
    if (FForm)
        FForm->close();
}

void TCustomplPrev::SetImageVisible(bool value) {
    FImageVisible = value;
    if (auto *prev = qobject_cast<TplPrevForm *>(FForm))
        prev->ImageVisibleChanged();
}

// Callers take an empty result as having no settings to restore, so a failing printer does not
// interrupt recording or loading.
std::string TCustomplPrev::SavePrinterToText() {
    try {
        return ComponentToText(FplSetPrinter->WriteState());
    } catch (const std::exception &) {
        return "";
    }
}

// Text that cannot be parsed is ignored before anything is changed. Loaded has to follow
// ReadState.
void TCustomplPrev::RestorePrinterFromText(const std::string &text) {
    TStreamedComponent c;
    if (text.empty() || !TryTextToComponent(text, c))
        return;
    try {
        FplSetPrinter->ReadState(c);
        FplSetPrinter->Loaded();
    } catch (const EPrinterError &) {
        // The printer of the saved settings is gone; the settings in use stay valid.
    }
}

// The property names and value kinds must match those ReadState tests, as it skips whatever it
// does not recognize.
TStreamedComponent TCustomplPrev::WriteState() {
    TStreamedComponent c;
    c.ClassName = "TplPrev";
    c.Name = Name;
    c.Add("BottomMargin", TStreamValue::Integer(FBottomMargin));
    c.Add("BtnOptions", TStreamValue::Integer(int32_t(BtnOptions)));
    c.Add("FooterMargin", TStreamValue::Integer(FFooterMargin));
    c.Add("HeaderMargin", TStreamValue::Integer(FHeaderMargin));
    c.Add("InversePrint", TStreamValue::Boolean(InversePrint));
    c.Add("LeftMargin", TStreamValue::Integer(FLeftMargin));
    c.Add("PaperColor", TStreamValue::Integer(PaperColor));
    c.Add("PrintOffsetX", TStreamValue::Integer(PrintOffsetX));
    c.Add("PrintOffsetY", TStreamValue::Integer(PrintOffsetY));
    c.Add("RightMargin", TStreamValue::Integer(FRightMargin));
    c.Add("Title", TStreamValue::String(Title));
    c.Add("TopMargin", TStreamValue::Integer(FTopMargin));
    c.Add("ViewClip", TStreamValue::Boolean(ViewClip));
    c.Add("ZoomType", TStreamValue::Integer(ZoomType));
    // Refreshes the stored printer details as a side effect. Without a printer the values read
    // earlier are written out again, so saving on such a machine does not lose them.
    if (!FNoPrinter) {
        FPrinterName = FplSetPrinter->PrinterName();
        FPaperName = FplSetPrinter->PaperName();
        FBinName = FplSetPrinter->BinName();
        FOrientation = FplSetPrinter->Orientation() == poLandscape ? 1 : 0;
        FPaperNumber = FplSetPrinter->PaperNumber();
    }
    // The list is positional: three strings, then ten integers, in the order of the two pointer
    // arrays in ReadState. An entry inserted in the middle would shift all later ones.
    c.Add("DesignPaperValue",
          TStreamValue::MakeList({TStreamValue::String(FPrinterName), TStreamValue::String(FPaperName),
                                  TStreamValue::String(FBinName), TStreamValue::Integer(FPaperWidth),
                                  TStreamValue::Integer(FPaperHeight), TStreamValue::Integer(FXResolution),
                                  TStreamValue::Integer(FYResolution), TStreamValue::Integer(FOrientation),
                                  TStreamValue::Integer(FLeftOffset), TStreamValue::Integer(FRightOffset),
                                  TStreamValue::Integer(FTopOffset), TStreamValue::Integer(FBottomOffset),
                                  TStreamValue::Integer(FPaperNumber)}));
    // This is the component's own settings object, even when FplSetPrinter points to another one.
    c.Add("PrinterData", TStreamValue::Binary(WriteComponent(FTempSetPrinter->WriteState())));
    return c;
}

// Properties may come in any order or be absent. One with an unknown name or the wrong kind is
// passed over, and its field keeps the present value.
void TCustomplPrev::ReadState(const TStreamedComponent &c) {
    Name = c.Name;
    for (const auto &property : c.Properties) {
        // References, not a structured binding: clang before 16 cannot capture one in a lambda.
        const std::string &name = property.first;
        const TStreamValue &v = property.second;
        auto integer = [&](int &field) {
            if (v.Kind == TStreamValue::vaInt32)
                field = v.Int;
        };
        auto boolean = [&](bool &field) {
            if (v.Kind == TStreamValue::vaTrue || v.Kind == TStreamValue::vaFalse)
                field = v.Kind == TStreamValue::vaTrue;
        };
        if (name == "BottomMargin")
            integer(FBottomMargin);
        else if (name == "BtnOptions" && v.Kind == TStreamValue::vaInt32)
            BtnOptions = TplPrevBtnOptions(v.Int);
        else if (name == "FooterMargin")
            integer(FFooterMargin);
        else if (name == "HeaderMargin")
            integer(FHeaderMargin);
        else if (name == "InversePrint")
            boolean(InversePrint);
        else if (name == "LeftMargin")
            integer(FLeftMargin);
        else if (name == "PaperColor")
            integer(PaperColor);
        else if (name == "PrintOffsetX")
            integer(PrintOffsetX);
        else if (name == "PrintOffsetY")
            integer(PrintOffsetY);
        else if (name == "RightMargin")
            integer(FRightMargin);
        else if (name == "Title" && v.Kind == TStreamValue::vaUTF8String)
            Title = v.Bytes;
        else if (name == "TopMargin")
            integer(FTopMargin);
        else if (name == "ViewClip")
            boolean(ViewClip);
        else if (name == "ZoomType" && v.Kind == TStreamValue::vaInt32 && v.Int >= ztWholePage && v.Int <= ztOther)
            ZoomType = TplPrevZoomType(v.Int);
        else if (name == "DesignPaperValue" && v.Kind == TStreamValue::vaList) {
            // Values are stored as far as they are well-formed.
            const auto &l = v.List;
            std::string *strings[] = {&FPrinterName, &FPaperName, &FBinName};
            int *ints[] = {&FPaperWidth, &FPaperHeight, &FXResolution, &FYResolution,  &FOrientation,
                           &FLeftOffset, &FRightOffset, &FTopOffset,   &FBottomOffset, &FPaperNumber};
            // Reading stops at the first entry of the wrong kind and keeps those before it: a
            // string at index 4 leaves FPaperWidth, from index 3, updated and FPaperHeight and all
            // later fields as they were.
            for (size_t i = 0; i < l.size() && i < 13; ++i) {
                if (i < 3 && l[i].Kind == TStreamValue::vaUTF8String)
                    *strings[i] = l[i].Bytes;
                else if (i >= 3 && l[i].Kind == TStreamValue::vaInt32)
                    *ints[i - 3] = l[i].Int;
                else
                    break;
            }
        } else if (name == "PrinterData" && v.Kind == TStreamValue::vaBinary && !v.Bytes.empty()) {
            TStreamedComponent printer;
            if (TryReadComponent(v.Bytes, printer)) {
                // A stream may name a printer that this machine lacks; the error is dropped so
                // that the remaining properties still load.
                try {
                    FTempSetPrinter->ReadState(printer);
                    FTempSetPrinter->Loaded();
                } catch (const EPrinterError &) {
                }
            }
        }
    }
}

// Runs after ReadState, so the saved text reflects the settings that were just loaded.
void TCustomplPrev::Loaded() {
    FSavePrinterNameStr = SavePrinterToText();
}
