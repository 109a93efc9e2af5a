// The document host: record, the choice of component by document extension, switching
// between components and the picture and placeholder drawing.
#include "web/viewer/controls/CKvCtlKv.h"

#include "platform/com/ComRegistration.h"
#include "platform/system/DebugLog.h"
#include "platform/ui/Canvas.h"
#include "web/viewer/controls/BaViewerBridge.h"
#include "web/viewer/controls/ControlMessages.h"
#include "web/viewer/controls/HostKinds.h"
#include "web/viewer/model/ScreenArchive.h"
#include "web/viewer/model/expr/LoadParameters.h"
#include "web/viewer/model/shapes/PictureLoader.h"

#include <QPainter>

#include <algorithm>
#include <cstdio>

// Shows one document out of a list of entries and swaps the component under it when the chosen
// entry changes. CreateHostedWindow only notes the parent and a building-automation point, if
// there is one; the work happens in OnValueUpdate, which chooses an entry, compares its document
// and parameter with the current ones, drops the old component and builds the next. FWindow is the
// window now on show and stays null for pictures and points, which Draw paints itself. A point
// skips the entries: Draw stores its state and rectangle, and hit testing, clicks and value
// updates work from those.
static CObject *CreateKv() {
    return new CKvCtlKv;
}

const CRuntimeClass CKvCtlKv::classCKvCtlKv = {"CKvCtlKv", 100, &CKvCtl2::classCKvCtl2, CreateKv};

namespace {

// Prefix is compared with the start of the document's extension, so ".xls" also takes ".xlsx".
struct TExtensionMode {
    const char *Prefix;
    int Mode;
};

// A later row wins over an earlier one.
constexpr TExtensionMode ExtensionModes[] = {
    {".jpg", ModePicture}, {".jpeg", ModePicture},  {".bmp", ModePicture},  {".kda", ModeScreen},
    {".kcam", ModeCamera}, {".kgr", ModeEventList}, {".kemsm", ModeEnergy}, {".kvgr", ModeGrid},
    {".kdt", ModeTrend},   {".kvgnt", ModeGantt},   {".xls", ModeReport},
};

struct TComponentWindow {
    const char *Name;
    int FixedId; // 0: the host's control id
};

// Indexed by mode minus ModeEventList, so the rows must keep the order of TDocumentMode: ModeGrid
// is 6 - 5 = 1, "KvGrid" with id 9999. A new suite mode needs a row here and a slot in
// FComponents.
constexpr TComponentWindow ComponentWindows[] = {
    {"KvTREND", 0}, {"KvGrid", 9999}, {"EMS", 0}, {"TREND", 0}, {"GANTT", 0}, {"EXCEL", 9998},
};

// The size test comes first because the subtraction below would otherwise step before the start of
// text. The casts matter too: tolower is undefined for negative char values.
bool EndsWithNoCase(const std::string &text, const std::string &end) {
    if (text.size() < end.size())
        return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

// One handler shared by all hosts. It is read when a camera document is shown, so setting it later
// does not alter a placeholder already on screen.
static TCameraPanelHandler CameraPanel = nullptr;

void SetCameraPanelHandler(TCameraPanelHandler handler) {
    CameraPanel = handler;
}

// An empty path counts as a nested screen, while an extension without a row gives ModeNothing,
// which leaves the host without a window.
int DocumentModeOf(const std::string &document) {
    if (document.empty())
        return ModeScreen;
    const std::string extension = DocumentExtension(document);
    int mode = ModeNothing;
    for (const TExtensionMode &row : ExtensionModes)
        if (!extension.empty() && extension.rfind(row.Prefix, 0) == 0)
            mode = row.Mode;
    return mode;
}

CKvCtlKv::CKvCtlKv() : CKvCtl2(4) {
    char line[64];
    std::snprintf(line, sizeof line, "DEBUG2017 CKvCtlKv::CKvCtlKv() this=%zx\n", reinterpret_cast<size_t>(this));
    DebugTrace(line);
}

// The selection is a shared pointer to the host whose point is selected; it has to be cleared here
// or the next paint would compare and use a dead object.
CKvCtlKv::~CKvCtlKv() {
    for (THostedControl &c : FComponents)
        c.Release();
    FNested.Release();
    delete FStandIn.data();
    DebugTrace("DEBUG207b CKvCtlKv::~CKvCtlKv()\n");
    if (SelectedBaPoint() == this)
        SelectedBaPoint() = nullptr;
}

// Entries are groups of four strings, the last being the parameter handed to a nested screen. On
// loading, strings 3, 7, 11 and so on are rewritten with the load parameters in force, before any
// update reads them.
void CKvCtlKv::Serialize(CScreenArchive &ar) {
    CKvCtl::Serialize(ar);
    SerializeEntries(ar);
    if (ar.IsLoading())
        if (LoadParameterSet *parameters = CurrentLoadParameters())
            for (size_t i = 3; i < FEntries.size(); i += 4)
                if (!FEntries[i].empty())
                    RewriteNestedParameters(FEntries[i], 3, parameters->FPairs);
}

// Creates no window yet, since the component depends on the entry the first value update picks.
// The visibility is kept for that moment.
void CKvCtlKv::CreateHostedWindow(QWidget *parent, bool visible, bool, const TRect &) {
    FParentWnd = parent;
    FDisplayModeKv = ModeNothing;
    // "BA:P1:2" gives point "P1" with option "2"; "BA:P1" gives an empty option. A non-empty
    // FBaPointName is what the other methods test to tell a point from a document.
    if (FEntries.size() > 1 && FEntries[1].rfind("BA:", 0) == 0) {
        FDisplayModeKv = ModeBaPoint;
        const std::string point = FEntries[1].substr(3);
        const size_t colon = point.find(':');
        FBaPointName = point.substr(0, colon);
        FBaPointOption = colon == std::string::npos ? std::string() : point.substr(colon + 1);
        return;
    }
    FHostedVisible = visible;
}

// The bounds are in screen document coordinates; child windows of the parent need them less its
// scroll position.
TRect CKvCtlKv::TargetRect() const {
    const TPoint scroll = ParentScroll(FParentWnd.data());
    return OffsetRect(FBounds, -scroll.X, -scroll.Y);
}

// The request lives on the stack and the parent fills it in during the call, so the answer must be
// there when ControlMessage returns. A parent that is no IControlParent leaves LocalFile empty,
// which callers treat as no cached copy.
std::string CKvCtlKv::FetchDocument(const std::string &document) const {
    TFetchDocumentRequest request{document, {}};
    if (auto *parent = dynamic_cast<IControlParent *>(FParentWnd.data()))
        parent->ControlMessage(WM_FETCH_DOCUMENT, FControlId, reinterpret_cast<intptr_t>(&request));
    return request.LocalFile;
}

// Must run while FWindow still holds the old window, because that is how the component on show is
// recognised; OnValueUpdate clears FWindow only afterwards. The nested screen survives a change
// from one screen document to another.
void CKvCtlKv::DropComponents(int newMode) {
    FPictureBitmap = QImage();
    delete FStandIn.data();
    FStandIn = nullptr;
    if (newMode != ModeScreen)
        FNested.Release();
    for (int mode = ModeEventList; mode <= ModeReport; ++mode) {
        THostedControl &c = Component(mode);
        const bool current = c.Widget() && FWindow == c.Widget();
        if (mode == ModeEventList || mode == ModeTrend || current)
            c.Release();
    }
}

// The placeholder goes into the slot the camera panel uses too, so whatever was there is deleted
// first.
void CKvCtlKv::ShowStandIn(const TRect &rect) {
    delete FStandIn.data();
    FStandIn = CreateStandInWindow(FParentWnd, rect, FControlId, true, false);
    FWindow = FStandIn;
}

// Returns true when a new document was put on show, even if only as a placeholder, and false when
// nothing changed or a point is shown. The mode is cleared at the start, so the old one is kept in
// previous to be put back.
bool CKvCtlKv::OnValueUpdate(TagValueTable &tags, TagValueTable &variables, ExprContext &context, int,
                             const std::string &screenPath) {
    const int previous = FDisplayModeKv;
    bool changed = false;
    FDisplayModeKv = ModeNothing;
    if (!FBaPointName.empty()) {
        FDisplayModeKv = ModeBaPoint;
        if (BaBridge::AskConnection() == 0)
            return false;
        FollowBaPoint(*this, FBaPointName, FPointState.data(), FLastDirty, FPointRect);
        return false;
    }
    if (FEntries.empty())
        return false;
    const int i = ChooseEntry(tags, variables, context, screenPath);
    if (i < 0)
        return false;
    // Entry i covers strings 4i to 4i + 3, so entry 1 needs at least 8 strings. An incomplete
    // entry is taken as an empty document and parameter.
    const bool complete = FEntries.size() > static_cast<size_t>(4 * i + 3);
    const std::string document = complete ? EntryString(i, 2) : std::string();
    const std::string parameter = complete ? EntryString(i, 3) : std::string();
    if (document != FCurrentSource || parameter != FCurrentParameter) {
        changed = true;
        FCurrentSource = document;
        FCurrentParameter = parameter;
        DebugTrace("DEBUG2019w file=>" + document + "<\n");
        // Same document and parameter but another entry: a picture is loaded and drawn again,
        // whereas other components are left running.
        FDisplayModeKv = DocumentModeOf(document);
    } else if (previous == ModePicture && i != FLastEntry) {
        FDisplayModeKv = ModePicture;
        changed = true;
    }
    FLastEntry = i;
    if (!changed) {
        FDisplayModeKv = previous;
        return false;
    }
    if (!FParentWnd)
        return false;
    DropComponents(FDisplayModeKv);
    FWindow = nullptr;
    const TRect target = TargetRect();
    switch (FDisplayModeKv) {
    case ModeScreen: {
        // The class is looked up with a fixed .kda name because this mode also serves an empty
        // path, which has no extension to look up.
        std::string classId, error;
        if (!TryClassIdOfDocument("screen.kda", "", classId, error) ||
            !FNested.Create(classId, FParentWnd, target, "CKvGWHelp", FControlId, error)) {
            DebugTrace("KvWebScreen document host: " + error + "\n");
            ShowStandIn(target);
            return true;
        }
        FNested.SetClientSite(FClientSite);
        FWindow = FNested.Widget();
        // A failed load is only traced. The nested window already exists and is shown regardless,
        // so one bad document does not stop the update of the screen.
        try {
            FNested.Object()->Call("LoadKdaFile", FCurrentSource, FCurrentParameter, int32_t(-1));
        } catch (const std::exception &failure) {
            DebugTrace(std::string("KvWebScreen document host: ") + failure.what() + "\n");
        }
        FWindow->setVisible(FHostedVisible);
        FWindow->setEnabled(true);
        return true;
    }
    case ModeCamera:
        // The handler gets the slot by reference and DropComponents has just emptied it, so it
        // makes a new panel there. Without a cached copy it is given the document's own path.
        if (CameraPanel) {
            const std::string local = FetchDocument(FCurrentSource);
            CameraPanel(FStandIn, FControlId, target, FParentWnd, local.empty() ? FCurrentSource : local);
            FWindow = FStandIn;
            return true;
        }
        // The camera panel is not built here: the document is fetched and a placeholder shown.
        FetchDocument(FCurrentSource);
        ShowStandIn(target);
        return true;
    case ModePicture: {
        // A picture has no window; the parent is told to repaint the area and Draw paints the
        // bitmap. If the fetch or the load fails the bitmap is null and Draw goes on to the
        // entry's preview.
        const std::string local = FetchDocument(FCurrentSource);
        int w = 0, h = 0;
        FPictureBitmap = local.empty() ? QImage() : LoadPictureBitmap(local, w, h, false);
        FPictureSize[0] = w;
        FPictureSize[1] = h;
        FWindow = nullptr;
        if (FParentWnd)
            FParentWnd->update(target.Left, target.Top, target.Width(), target.Height());
        return true;
    }
    case ModeEventList:
    case ModeGrid:
    case ModeEnergy:
    case ModeTrend:
    case ModeGantt:
    case ModeReport: {
        THostedControl &c = Component(FDisplayModeKv);
        const TComponentWindow &window = ComponentWindows[FDisplayModeKv - ModeEventList];
        // The class comes from the document's own extension. If it is not registered or cannot be
        // created, the placeholder takes its place and SRC is not set.
        if (!c.Exists()) {
            std::string classId, error;
            if (!TryClassIdOfDocument(FCurrentSource, "", classId, error) ||
                !c.Create(classId, FParentWnd, target, window.Name, window.FixedId ? window.FixedId : FControlId,
                          error)) {
                DebugTrace("KvWebScreen document host: " + error + "\n");
                ShowStandIn(target);
                return true;
            }
        }
        c.SetClientSite(FClientSite);
        FWindow = c.Widget();
        FWindow->setGeometry(target.Left, target.Top, target.Width(), target.Height());
        FWindow->setVisible(FHostedVisible);
        FWindow->setEnabled(true);
        c.Put("SRC", TVariant(FCurrentSource));
        return true;
    }
    default:
        FWindow = nullptr;
        return false;
    }
}

// Tries, in order, the loaded picture, the preview image of the first entry, and the point. A
// hosted window paints itself and is only resized here.
void CKvCtlKv::Draw(TCanvas &dc, const TPictureDrawArgs &args) {
    const TRect bounds = Normalized(FBounds);
    if (FWindow) {
        // Height and width packed into one number, so the window is resized only when the size
        // differs: 300 by 200 gives 200 * 65536 + 300 = 13107500.
        const int32_t size = (bounds.Height() & 0xFFFF) << 16 | (bounds.Width() & 0xFFFF);
        if (size != FLastSize) {
            FWindow->resize(bounds.Width(), bounds.Height());
            FLastSize = size;
        }
    }
    QPainter *q = dc.Painter();
    if (!q)
        return;
    if (!FPictureBitmap.isNull()) {
        q->drawImage(QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height()), FPictureBitmap);
        return;
    }
    if (FBaPointName.empty()) {
        // The second string of the first entry may name an image to show while no picture document
        // is loaded. It is loaded on each paint and not kept in the host.
        if (FEntries.size() >= 3) {
            const std::string &preview = FEntries[1];
            for (const char *end : {".JPG", ".JPEG", ".BMP", ".GIF"})
                if (EndsWithNoCase(preview, end)) {
                    int w = 0, h = 0;
                    const QImage image = LoadPictureBitmap(preview, w, h, false);
                    if (!image.isNull())
                        q->drawImage(QRect(bounds.Left, bounds.Top, bounds.Width(), bounds.Height()), image);
                    break;
                }
        }
        return;
    }
    const TRect drawing = NormalizedScreenRect();
    if (BaBridge::AskConnection() != 0) {
        // With a connection the point is not drawn in the front pass. Without one this test is not
        // reached, and the placeholder is drawn in that pass as well.
        if (args.Pass == PassFront)
            return;
        // Starts as an empty rectangle at the top left corner; DrawPoint gets it to report the
        // area the point covers. The QRect built from two corner points includes both, so Left 10
        // and Right 20 make it 11 pixels wide.
        int32_t out[4] = {drawing.Left, drawing.Top, drawing.Left, drawing.Top};
        const int result =
            BaBridge::DrawPoint(*q, QRect(QPoint(drawing.Left, drawing.Top), QPoint(drawing.Right, drawing.Bottom)),
                                FBaPointName, FBaPointOption, out, FPointState.data());
        // A result of 0 counts as drawn only if the state's first byte is set; otherwise, and for
        // a negative result, the name is drawn in a frame.
        if (result > 0 || (result == 0 && FPointState[0] != 0)) {
            FLastDirty = result;
            FPointRect = {out[0], out[1], out[2], out[3]};
            if (SelectedBaPoint() == this)
                DrawBaSelection(dc, FPointRect);
            return;
        }
    }
    // No BA viewer library, no connection or an unknown point: its name in a frame.
    CreateControlFont();
    DrawBaPlaceholder(dc, drawing, FBaPointName, Font());
}

CData *CKvCtlKv::HitTestByPixel(TCanvas &dc, int x, int y, CData **out) {
    if (FBaPointName.empty())
        return CKvCtl2::HitTestByPixel(dc, x, y, out);
    const TRect drawing = NormalizedScreenRect();
    // FPointRect dates from the last successful draw. Comparing its corner with the present
    // position rejects a point that has not been drawn yet or has moved since; the right and
    // bottom edges count as inside.
    const bool hit = !FWindow && FPointRect.Left == drawing.Left && FPointRect.Top == drawing.Top &&
                     !FPointRect.IsEmpty() && x >= FPointRect.Left && x <= FPointRect.Right && y >= FPointRect.Top &&
                     y <= FPointRect.Bottom;
    if (out)
        *out = hit ? this : nullptr;
    return hit ? this : nullptr;
}

int CKvCtlKv::HandlePointer(int flags, int x, int y, int button) {
    if (FBaPointName.empty())
        return CKvCtl2::HandlePointer(flags, x, y, button);
    return ClickBaPoint(*this, FBaPointName, FPointState.data(), flags);
}
