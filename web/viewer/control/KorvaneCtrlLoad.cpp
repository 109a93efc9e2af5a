// Loading a screen document into the control: the request with its rename list, the document
// name made complete (CurrentDir, http), the download's tries, the read, the tag tables of the new
// screen, its live windows, timers and session. A document that cannot be had or read leaves
// the screen shown before it in place and says why.
#include "web/viewer/control/KorvaneCtrl.h"

#include "platform/com/ClientSite.h"
#include "platform/net/HttpClient.h"
#include "platform/registry/Registry.h"
#include "platform/system/DebugLog.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/net/UrlUtil.h"
#include "web/viewer/control/BrowserNavigation.h"
#include "web/viewer/control/LinkPackets.h"
#include "web/viewer/control/LinkSettings.h"
#include "web/viewer/control/PageServices.h"
#include "web/viewer/control/ScreenDocument.h"
#include "web/viewer/control/ScreenView.h"
#include "web/viewer/control/ServerLink.h"
#include "web/viewer/controls/CKvCtl.h"
#include "web/viewer/controls/CKvCtl2.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/model/CStrObject.h"
#include "web/viewer/model/ScreenError.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/expr/LoadParameters.h"
#include "web/viewer/model/expr/TagValueTable.h"
#include "web/viewer/model/shapes/CGroup.h"
#include "web/viewer/model/shapes/CPixmaps.h"
#include "web/viewer/model/shapes/HotKeyTable.h"

#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <strings.h>
#include <thread>
#include <unistd.h>

namespace {

// Stands in when DEBUG_FILE_RETRY is absent, unreadable or not positive.
constexpr int DefaultTries = 3;
// The wait between two downloads blocks the calling thread; none follows the last try of a round.
constexpr int RetryPauseMs = 1000;
constexpr int AnimationMs = 250;
// Used when the document gives no positive blink time.
constexpr int DefaultBlinkMs = 1000;
// A download that stalls this long counts as failed.
constexpr int DownloadTimeoutMs = 600000;

bool IsHttp(const std::string &path) {
    return path.size() >= 7 && std::equal(path.begin(), path.begin() + 7, "http://", [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           });
}

// The registry's DWORD value of the viewer's key, or the default when it is absent.
int ViewerSetting(const char *name, int fallback) {
    // A key that does not open, a missing value and a registry error all end at the fallback. A
    // value that is read comes back as it is, zero and negative ones included, so the range is the
    // caller's to check.
    try {
        TRegistry reg(THive::HKLM);
        int32_t value = 0;
        if (reg.OpenKeyReadOnly(ViewerSettingsKey) && reg.TryReadInteger(name, value))
            return value;
    } catch (const ERegistryError &) {
    }
    return fallback;
}

// The result is at least 1, which the download loops rely on: a stored 0 or -2 gives 3 tries, a
// stored 5 gives 5.
int DownloadTries() {
    const int tries = ViewerSetting("DEBUG_FILE_RETRY", DefaultTries);
    return tries > 0 ? tries : DefaultTries;
}

// The format must take two ints and a string, in that order. The first snprintf only measures, and
// one byte is added for the terminator, which is dropped at the end: "Download FAIL 1/3 x" needs
// 20 bytes and is returned as 19 characters.
std::string Printed(const char *format, int a, int b, const std::string &path) {
    std::string text(std::snprintf(nullptr, 0, format, a, b, path.c_str()) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, a, b, path.c_str());
    text.pop_back();
    return text;
}

// One GET of the URL into a new temporary file of the system's temporary folder (TMPDIR when
// set); false with the cause when no document came.
bool DownloadOnce(const std::string &url, std::string &temporary, std::string &why) {
    TUrlInfo info;
    if (!CrackUrl(url, info)) {
        why = "the address does not parse";
        return false;
    }
    THttpRequest request;
    // The last argument turns on for port 443 as well as for the https scheme.
    if (!request.Send(info.HostName, info.port, "GET", info.UrlPath, "", nullptr, 0, DownloadTimeoutMs,
                      info.port == 443 || strcasecmp(info.Scheme.c_str(), "https") == 0)) {
        why = "the server does not answer";
        return false;
    }
    // Any status but 200 is a failure, so an error page is not stored as if it were the document.
    if (request.Status() != 200) {
        why = "the server answers HTTP " + std::to_string(request.Status());
        return false;
    }
    std::string body;
    if (!ReadBodyWithin(request, MaxReplyBytes, body)) {
        why = ReplyTooLongText(info.HostName + ":" + std::to_string(info.port), MaxReplyBytes);
        return false;
    }
    // A reply cut short is refused here, before a partial document can reach the reader. The
    // expected length is named only when the server gave one; a negative ContentLength leaves it
    // out.
    if (!request.BodyWhole()) {
        why = "the server's reply was cut after " + std::to_string(body.size()) +
              (request.ContentLength() >= 0 ? " of " + std::to_string(request.ContentLength()) : std::string()) +
              " bytes";
        return false;
    }
    std::string name = (std::filesystem::temp_directory_path() / "KoXXXXXX").string();
    // mkstemp replaces the six X in place and creates the file, so the name is already taken when
    // the descriptor is closed and the stream opens it again by name.
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        why = "there is no temporary file for it";
        return false;
    }
    close(fd);
    // The name is handed out before the body is written, so that the caller can remove the file
    // when the write fails.
    temporary = name;
    std::ofstream out(name, std::ios::binary);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    if (!out) {
        why = "its download cannot be stored";
        return false;
    }
    return true;
}

// Clearing the name makes a second call do nothing, so the failure paths may call this whether or
// not a file was made.
void RemoveTemporary(std::string &temporary) {
    if (temporary.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    temporary.clear();
}

// Visits a group before its members, to any depth. RecomputeGeometry depends on this order. Member
// must give an object for every index below MemberCount, as the result is dereferenced unchecked.
void ForEachObject(CData &object, const std::function<void(CData &)> &visit) {
    visit(object);
    if (auto *group = dynamic_cast<CGroup *>(&object))
        for (int i = 0; i < group->MemberCount(); ++i)
            ForEachObject(*group->Member(i), visit);
}

} // namespace

// Null while no document is loaded; the group belongs to FDocument and goes with it in
// ReleaseDocument.
CGroup *CKorvaneCtrl::RootGroup() const {
    return FDocument ? FDocument->Root.get() : nullptr;
}

// Asking again for the same path and rename list returns false without loading, also when the
// earlier request failed. A request with both empty is not held back by this test. The lists are
// compared untrimmed, so a trailing blank makes a new request.
bool CKorvaneCtrl::LoadKdaFile(const std::string &path, const std::string &rename, int32_t scroll) {
    if ((!path.empty() || !rename.empty()) && FLastLoadRequest == std::make_pair(path, rename))
        return false;
    FLastLoadRequest = {path, rename};
    LoadParameterSet parameters;
    std::string trimmed = rename;
    while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back())))
        trimmed.pop_back();
    // The current parameters are a global pointer that is about to aim at a local of this call. It
    // must be put back on the normal way out and on an exception, or it would dangle. A blank
    // rename list leaves the previous set in force during the load.
    LoadParameterSet *previous = CurrentLoadParameters();
    if (!trimmed.empty()) {
        ParseLoadParameters(trimmed, parameters.FPairs, parameters.FPrecision);
        SetCurrentLoadParameters(&parameters);
    }
    bool loaded = false;
    try {
        loaded = InternalLoadKdaFile(path, std::string(), scroll);
    } catch (...) {
        SetCurrentLoadParameters(previous);
        throw;
    }
    SetCurrentLoadParameters(previous);
    return loaded;
}

// An empty path loads FFilename again, and a negative mode takes the document's own display mode.
// A nonzero FLoadLock refuses the load before the file name or the hot object is touched.
bool CKorvaneCtrl::InternalLoadKdaFile(const std::string &path, const std::string &text, int32_t mode) {
    FTimedRound = -1;
    if (FLoadLock != 0)
        return false;
    FLoadArgument = text;
    FHotObject = nullptr;
    if (!path.empty())
        FFilename = path;
    bool loaded = false;
    // The window is made when a load needs it, so that the screen has a place to live on.
    if (Widget()) {
        auto *browser = dynamic_cast<IBrowserSite *>(Site().get());
        if (browser && !FPageUrl.empty()) {
            // The plan compares the name with the page address kept from an earlier load. If it
            // wants a navigation, the browser takes over and this control loads nothing; otherwise
            // the plan's name replaces FFilename.
            const TNavigation plan = PlanNavigation(FFilename, FPageUrl, browser->CurrentUrl());
            if (plan.Wanted) {
                browser->Navigate(plan.Frame, plan.Name);
                return false;
            }
            FFilename = plan.Name;
        }
        if (RunMode())
            DropLink();
        loaded = LoadScreenFile(FFilename, mode);
        if (!loaded && RunMode() && !FDocument) {
            // Nothing is shown: the status screen stands at the origin, without scroll bars.
            FDisplayMode = 0;
            FScrollOrigin = {0, 0};
            UpdateScrollBars();
        }
        if (loaded && RunMode()) {
            // The timers start after the load because LoadScreenFile sets the blink and line
            // stream periods they use.
            StartScreenTimers();
            if (FServerTags && FServerTags->Count() > 0) {
                FRedrawState = 2;
                FWaitTicks = 0;
                if (ConnectServer()) {
                    FValuesPending = 0;
                    // Counts the tags whose FIndex is other than -1 once ConnectServer has
                    // succeeded: indexes 4, -1 and 7 give 2 values to wait for.
                    for (int32_t i = 0; i < FServerTags->Count(); ++i)
                        FValuesPending += FServerTags->At(i).FIndex != -1 ? 1 : 0;
                }
            } else {
                // Without server tags there is no first value to wait for, so the timed actions
                // run at once.
                FRedrawState = 1;
                RunTimedActions();
            }
        }
        // Fires after a failed load too, with FFilename as the navigation plan may have rewritten
        // it.
        if (RunMode())
            Fire("DispChange", FFilename);
    }
    // A successful LoadScreenFile leaves the state at StatusReading and it is completed here; the
    // states for no document and for a read error stay as they are.
    if (FStatusState == StatusReading)
        FStatusState = StatusShown;
    // A screen waiting for its first values is not drawn yet: its container waits for it.
    FCameraWaitTicks = -1;
    if (WaitingForValues() && FDocument)
        SetLoading();
    else
        LoadedOnceCamerasShow();
    Invalidate();
    // Set only after the load, so the navigation plan above still worked with the earlier address.
    // With no earlier address, no plan is made.
    FPageUrl = FSRC;
    if (!FCurrentDir.empty() && FValuesPending == 0)
        RunTimedActions();
    return loaded;
}

// Takes down whatever belongs to the shown screen; LoadScreenFile calls it for an empty path and
// just before it installs a new document. Momentary actions are flushed first, while the link, the
// tag tables and the objects still exist.
void CKorvaneCtrl::ReleaseDocument() {
    FlushMomentary(LinkTick(), true);
    ++FDocumentGeneration;
    // These point at objects of the document, so they are cleared before it is destroyed below.
    FHotObject = FPressedObject = FMomentaryObject = nullptr;
    FHeldControls.clear();
    if (FHotKeys)
        FHotKeys->Clear();
    DropLink();
    FDocument.reset();
    FServerTags.reset();
    FUserTags.reset();
    FEventList.clear();
    // The timed items point into the tag tables just dropped.
    FTimedActions.clear();
    FLineStreamTime = 10000;
    RemoveCachedDocuments();
}

// Deletes the copies DownloadToCache made. A file that cannot be removed is passed over, and the
// list is emptied in any case.
void CKorvaneCtrl::RemoveCachedDocuments() {
    for (const std::string &cached : FCachedDocuments) {
        std::error_code ignored;
        std::filesystem::remove(cached, ignored);
    }
    FCachedDocuments.clear();
}

// Resolves the name against the location of the loaded screen. A local file is returned where it
// lies and is not recorded, so it is never deleted as a cached copy. A downloaded copy stays until
// RemoveCachedDocuments. A missing file or failed download gives an empty string instead of an
// exception.
std::string CKorvaneCtrl::DownloadToCache(const std::string &name) {
    if (name.empty())
        return {};
    const std::string full = ResolveLocation(FScreenLocation, name);
    if (!IsHttp(full)) {
        std::error_code ec;
        return std::filesystem::is_regular_file(full, ec) ? full : std::string();
    }
    try {
        std::string temporary;
        FetchDocument(full, temporary);
        FCachedDocuments.push_back(temporary);
        return temporary;
    } catch (const EScreenFormat &failure) {
        DebugTrace(std::string("KvWebScreen document host: ") + failure.what() + "\n");
        return {};
    }
}

// A name that is not http comes back unchanged and leaves the temporary name alone. Otherwise the
// caller owns the file named in temporary. With 3 tries there are at most 2 pauses of a second,
// and the last cause goes into the exception.
std::string CKorvaneCtrl::FetchDocument(const std::string &path, std::string &temporary) {
    if (!IsHttp(path))
        return path;
    const std::string url = UrlEncodeUtf8(path);
    const int tries = DownloadTries();
    std::string why;
    for (int attempt = 1; attempt <= tries; ++attempt) {
        if (DownloadOnce(url, temporary, why))
            return temporary;
        RemoveTemporary(temporary);
        if (attempt < tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(RetryPauseMs));
    }
    throw EScreenFormat("the screen document " + path + " cannot be downloaded: " + why);
}

// Returns a file that could be opened, or throws with the last cause. The caller removes the
// temporary. Each outer try holds a full round of downloads: with 3 tries and a server that stays
// silent, and no SRC to stand in, that makes 9 downloads and 6 pauses.
std::string CKorvaneCtrl::OpenScreenFile(const std::string &path, std::string &temporary) {
    const bool http = IsHttp(path);
    const std::string url = http ? UrlEncodeUtf8(path) : path;
    std::string why;
    for (int attempt = 1;; ++attempt) {
        // The settings are read again at every try.
        const int tries = DownloadTries();
        // Bit 1 shows a box before each outer try; bit 2 shows one after each failed download and
        // each failed outer try.
        const int flags = ViewerSetting("DEBUG_FILE_DIALOG", 0);
        if (flags & 1)
            KvMessageBox("TRY Download " + url, "DEBUG", MB_OK);
        std::string file = path;
        if (http) {
            file.clear();
            for (int download = 1; download <= tries; ++download) {
                if (DownloadOnce(url, temporary, why)) {
                    file = temporary;
                    break;
                }
                if (flags & 2)
                    KvMessageBox(Printed("Download FAIL %d/%d %s", download, tries, url), "DEBUG", MB_OK);
                RemoveTemporary(temporary);
                if (download < tries)
                    std::this_thread::sleep_for(std::chrono::milliseconds(RetryPauseMs));
            }
            if (file.empty()) {
                why = "the screen document " + path + " cannot be downloaded: " + why;
                // SRC stands in only when it is itself a local screen document, named in full.
                std::string source = FSRC;
                if (source.rfind("file://", 0) == 0)
                    source.erase(0, 7);
                if (!source.empty() && source.front() == '/' && IsScreenName(source)) {
                    file = source;
                    ReportProblem(why + "; SRC " + source + " is opened in its place");
                }
            }
        }
        if (!file.empty()) {
            // The stream is only a trial opening; the caller opens the file again by its name.
            std::ifstream in(file, std::ios::binary);
            if (in.is_open())
                return file;
            // errno is saved at once, before building the message can change it.
            const int error = errno;
            why =
                "the screen document " + (file == temporary ? path : file) + " cannot be read: " + std::strerror(error);
        }
        RemoveTemporary(temporary);
        if (flags & 2)
            KvMessageBox(Printed("Download FAIL2 %d/%d %s", attempt, tries, url), "DEBUG", MB_OK);
        if (attempt >= tries)
            throw EScreenFormat(why);
    }
}

// Reads the new document into a local first and replaces the shown screen only when that
// succeeded. True means the new screen is in place with its tags, geometry and control windows;
// link and timers are left to InternalLoadKdaFile.
bool CKorvaneCtrl::LoadScreenFile(const std::string &path, int32_t mode) {
    // Loading the same path again keeps FPreviousLoadPath, so it names the last different
    // document.
    if (path != FLoadPath) {
        FPreviousLoadPath = FLoadPath;
        FLoadPath = path;
    }
    // An empty path is a request to show nothing: the current screen is released, yet the result
    // is false.
    if (path.empty()) {
        ReleaseDocument();
        ++FLoadCount;
        FStatusState = StatusNoDocument;
        FDisplayMode = 0;
        FLoadError.clear();
        return false;
    }
    // A document that cannot be had keeps the screen shown; only without one the status
    // screen says "No kda file".
    auto refuse = [&](const std::string &why) {
        FLoadError = why;
        // A cause that already names the path is reported as it stands; any other is wrapped so
        // that the message names the document.
        ReportProblem(why.find(path) != std::string::npos ? why : DocumentOpenError(path, "a screen document", why));
        if (!FDocument)
            FStatusState = StatusReadError;
        return false;
    };
    if (!IsScreenName(path))
        return refuse(path + " is not a screen document (.kda)");
    std::string full = path;
    const bool absolute = IsHttp(path) || path.rfind("\\\\", 0) == 0 || path.front() == '/';
    if (!absolute && !FCurrentDir.empty())
        full = FCurrentDir + (FCurrentDir.back() == '/' ? "" : "/") + path;
    // A screen already shown keeps its state while the next one is read, since it may have to
    // stay.
    if (FStatusState != StatusShown || !FDocument)
        FStatusState = StatusReading;
    TScreenDocument document;
    std::string temporary;
    try {
        const std::string file = OpenScreenFile(full, temporary);
        // The second argument carries the original location only when the file read is a temporary
        // download.
        document = ReadScreenDocument(file, temporary.empty() ? std::string() : full);
    } catch (const EScreenFormat &e) {
        RemoveTemporary(temporary);
        return refuse(e.what());
    }
    // The document is read whole: its download goes at once, so that no end of the program,
    // however abrupt, leaves it behind.
    RemoveTemporary(temporary);
    // DownloadToCache resolves names against this, so it changes only once the new document has
    // been read.
    FScreenLocation = full;
    ReleaseDocument();
    ++FLoadCount;
    FDocument = std::make_unique<TScreenDocument>(std::move(document));
    FEnteredPassword.clear();
    FLoadError.clear();
    // A damaged picture shows empty while the rest of the screen is good: it is said, not refused.
    if (const std::string &damaged = FDocument->Pictures->LastError(); !damaged.empty())
        ReportProblem("the screen document " + full + " shows a picture empty: " + damaged);
    FDesignSize = {FDocument->DesignWidth, FDocument->DesignHeight};
    // Zero is a valid mode from the caller; only a negative one defers to the document.
    FDisplayMode = mode >= 0 ? mode : FDocument->DisplayMode;
    // A positive period is raised to at least MinTimerPeriodMs; zero or less takes the default.
    FBlinkTime = FDocument->BlinkTime > 0 ? std::max(FDocument->BlinkTime, MinTimerPeriodMs) : DefaultBlinkMs;
    FLineStreamTime = FDocument->LineStreamTime > 0 ? std::max(FDocument->LineStreamTime, MinTimerPeriodMs) : 10000;
    FBackgroundColour = FDocument->BackgroundColour;
    // Scales are percentages, and zero or less counts as 100.
    FScale = {FDocument->ScaleX > 0 ? FDocument->ScaleX : 100, FDocument->ScaleY > 0 ? FDocument->ScaleY : 100};
    FScrollOrigin = {0, 0};
    FInitialScroll = {FDocument->ScrollX, FDocument->ScrollY};
    FReferenceFlag = FDocument->ReferenceFlag != 0;
    FReferenceSize = {FDocument->ReferenceWidth, FDocument->ReferenceHeight};
    BuildTagTables();
    // Runs before the control windows are created, so that the objects have their world transforms
    // by then.
    ApplyScale();
    BuildBackground();
    FBackImage.clear();
    UpdateScrollBars();
    CreateControlWindows();
    if (auto *view = dynamic_cast<TScreenView *>(Widget())) {
        if (!FHotKeys)
            FHotKeys = std::make_unique<HotKeyTable>(view);
        FHotKeys->Rebuild(*RootGroup(), true);
    }
    UpdateScreen(2);
    // InternalLoadKdaFile turns this into StatusShown.
    FStatusState = StatusReading;
    return true;
}

// Fills two new tables, one for server tags and one for the screen's variables, and hands them to
// the control at the end. Expressions are bound in two passes over the same tables, one before the
// event definitions and timed actions are parsed and one after. Needs a loaded document, as root
// is used unchecked.
void CKorvaneCtrl::BuildTagTables() {
    auto tags = std::make_unique<TagValueTable>();
    auto variables = std::make_unique<TagValueTable>();
    tags->Init();
    variables->Init();
    CGroup *root = RootGroup();
    // The language tag is registered with every screen.
    std::string language = "[._Kv_LANG]";
    std::unique_ptr<CompiledExpression> languageRef;
    CompileExpression(language, languageRef, *tags, *variables, 1);
    root->BindExpressions(*tags, *variables, 0, 1, 0);
    // The event definitions: the group member lists the top-level objects' actions join.
    std::vector<std::unique_ptr<CStrObject>> groups;
    for (int i = 0; i < root->MemberCount(); ++i)
        root->Member(i)->CollectGroupMembers(groups);
    FEventList.clear();
    for (const std::unique_ptr<CStrObject> &group : groups)
        FEventList.push_back({group->FName, group->FStrings});
    ParseTimedActions(*tags, *variables);
    CompileExpression(language, FLanguageRef, *tags, *variables, 0);
    root->BindExpressions(*tags, *variables, 0, 0, 0);
    // A variable's index is its position in the table. A name starting with "$" holds text and
    // starts empty; any other, an empty name included, holds a number and starts at 0.
    for (int32_t i = 0; i < variables->Count(); ++i) {
        TagValueEntry &entry = variables->At(i);
        entry.FIndex = i;
        if (!entry.FName.empty() && entry.FName.front() == '$') {
            entry.FValueType = kTextValueType;
            entry.FCurrentText.clear();
            entry.FSecondText.clear();
        } else {
            entry.FValueType = 0;
            entry.FCurrentNumber = entry.FSecondNumber = 0;
        }
    }
    // Values come from the server; until then every server tag has none.
    for (int32_t i = 0; i < tags->Count(); ++i)
        tags->At(i).FIndex = UnknownTagId;
    // Moving the pointers does not move the tables themselves, so the timed items parsed above
    // still point to valid entries.
    FServerTags = std::move(tags);
    FUserTags = std::move(variables);
}

// Only the root's transform is set here; RecomputeGeometry carries it to the members. The lower
// bounds of 1 prevent a division by zero and a scale of zero.
void CKorvaneCtrl::ApplyScale() {
    CGroup *root = RootGroup();
    if (!root)
        return;
    if (HasWidget() && FDisplayMode == 3) {
        const QSize size = Widget()->size();
        // The smaller percentage serves both axes, so the whole design fits undistorted: a 1000 by
        // 500 design in an 800 by 600 window gives 80 and 120, and 80 is used.
        const int fit = std::min(size.width() * 100 / std::max(FDesignSize[0], 1),
                                 size.height() * 100 / std::max(FDesignSize[1], 1));
        FScale = {std::max(fit, 1), std::max(fit, 1)};
    }
    if (FReferenceFlag && HasWidget() && FDisplayMode != 2 && FDisplayMode != 3) {
        // The reference size fills the window.
        FScale = {std::max(Widget()->width() * 100 / std::max(FReferenceSize[0], 1), 1),
                  std::max(Widget()->height() * 100 / std::max(FReferenceSize[1], 1), 1)};
    }
    if (FDisplayMode == 2 && HasWidget()) {
        // Stretched: the document fills the window, whatever its shape.
        root->FLocal.A = double(Widget()->width()) / std::max(FDesignSize[0], 1);
        root->FLocal.D = double(Widget()->height()) / std::max(FDesignSize[1], 1);
    } else {
        root->FLocal.A = FScale[0] * 0.01;
        root->FLocal.D = FScale[1] * 0.01;
    }
    RecomputeGeometry();
}

void CKorvaneCtrl::RecomputeGeometry() {
    // Parents first, so that every member composes with its group's new transform.
    if (CGroup *root = RootGroup())
        ForEachObject(*root, [](CData &object) {
            object.ComposeWorld();
            object.RecalcGeometry();
        });
}

void CKorvaneCtrl::PlaceControlWindows() {
    if (CGroup *root = RootGroup(); root && HasWidget())
        root->UpdateControlWindow();
}

void CKorvaneCtrl::CreateControlWindows() {
    // The map holds plain pointers to objects of the former document, so it is emptied before
    // anything else, even when no window can be made.
    FControlsById.clear();
    FLastFocusedId = 0;
    CGroup *root = RootGroup();
    if (!root || !HasWidget())
        return;
    // The hosted controls resolve their documents against the page, as the viewer's site gives it.
    const std::shared_ptr<TClientSite> site = Site();
    ForEachObject(*root, [&](CData &object) {
        if (auto *host = dynamic_cast<CKvCtl2 *>(&object))
            host->FClientSite = site;
    });
    // The groups leave out what lies on the front layer, to any depth.
    FHighestControlId = root->AssignControlId(1000);
    root->CreateControlWindow(Widget(), FScrollOrigin[0], FScrollOrigin[1], false);
    ForEachObject(*root, [&](CData &object) {
        auto *live = dynamic_cast<CKvCtl *>(&object);
        if (!live || object.GetControlKind() <= 0 || object.FObjectFlag == 1 || !live->Window())
            return;
        // The map's order by id is the order Tab follows. Only objects that passed the CKvCtl cast
        // may enter, because the focus code casts them back with static_cast.
        FControlsById[live->FControlId] = &object;
        // The window shows its object's cursor and tool tip itself.
        QWidget *window = live->Window();
        // Narrowing to 16 bits turns 65535 into -1, which, like a number past the cursor list,
        // leaves the window's cursor alone.
        const int cursor = static_cast<int16_t>(object.GetCursorNumber());
        if (cursor >= 0 && cursor < static_cast<int>(FCursors.size()))
            window->setCursor(FCursors[static_cast<size_t>(cursor)]);
        window->setToolTip(QString::fromStdString(CaptionLines(object.GetTooltip())));
        window->setToolTipDuration(5000);
    });
}

// The timers are made once and kept over later loads; start() on a running timer restarts it with
// the new screen's period. FLinkTarget is the context of the connections, so they end when it is
// destroyed.
void CKorvaneCtrl::StartScreenTimers() {
    auto make = [this](std::unique_ptr<QTimer> &timer, int id) {
        if (!timer) {
            timer = std::make_unique<QTimer>();
            QObject::connect(timer.get(), &QTimer::timeout, FLinkTarget.get(), [this, id] { OnTimer(id); });
        }
    };
    make(FBlinkTimer, 100);
    make(FAnimationTimer, 101);
    make(FLineStreamTimer, 103);
    make(FBaTimer, 110);
    FBlinkTimer->start(BlinkTickMs());
    FAnimationTimer->start(AnimationMs);
    FLineStreamTimer->start(FLineStreamTime);
    FBaTimer->start(1000);
}
