// Operating points and control groups from a click: the popup menu and its enabling, the
// right check and question, and the operation request 8289.
#include "building/viewer/master/KClientMas.h"

#include "building/viewer/link/BaMessages.h"
#include "platform/system/MessageBox.h"
#include "shared/remote/security/KvGuard.h"

#include <QCursor>
#include <QMenu>

#include <algorithm>

#include <unistd.h>

namespace {

// The call is offered 256 of 257 zeroed bytes, so the last one stays zero and ends the text even
// when a long name is cut.
std::string HostName() {
    char name[257] = {};
    if (::gethostname(name, 256) != 0)
        return std::string();
    return name;
}

std::string TrimSpaces(const std::string &text) {
    const size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string TargetName(const TBaTarget &t) {
    return t.Point ? t.Point->Name : t.Group ? t.Group->Name : std::string();
}

} // namespace

// Resolves the descriptor without a search by name, so one that no longer matches the name opens
// no menu.
void TKClientMas::ShowPointMenu(const std::string &name, QWidget *owner, TBaPointDescriptor desc) {
    if (!FStarted)
        Start(false);
    if (FPoints.empty())
        return;
    TBaTarget target = ResolvePointDescriptor(desc, false, std::string(), name);
    if (!target.Point && !target.Group)
        return;
    FMenuOwner = owner;
    // The menu is built once and refilled on later calls. Positions matter: 0 and 1 are the two
    // heading lines, 2 the separator, 3 to 5 the commands with tags 1 to 3, and the code below
    // addresses them by those numbers.
    if (!FMenu) {
        FMenu = new QMenu(owner);
        FMenu->addAction(QString());
        FMenu->addAction(QString());
        FMenu->addSeparator();
        const char *captions[3] = {"&ON", "O&FF", "設定ダイアログ(&S)..."};
        for (int tag = 1; tag <= 3; ++tag) {
            QAction *action = FMenu->addAction(QString::fromUtf8(captions[tag - 1]));
            action->setData(tag);
            QObject::connect(action, &QAction::triggered, FMenu, [this, tag] { OnMenuCommand(tag); });
        }
    }
    QList<QAction *> items = FMenu->actions();
    for (int i = 3; i <= 5; ++i)
        items[i]->setEnabled(false);
    // This asks the server. A null status, as after a failed request, leaves the three commands
    // disabled.
    std::unique_ptr<TControlStatus> status = GetControlStatus(target);
    items[0]->setText(QString::fromStdString(target.Point ? target.Point->Name : target.Group->GroupId));
    items[1]->setText(QString::fromStdString(target.Point ? target.Point->PointId : target.Group->Name));
    // Bit 2 of Inhibit blocks the settings dialog, while a nonzero Inhibit blocks switching. With
    // Inhibit 1 the dialog can still be opened but ON and OFF are grey; with 2 all three are grey.
    const bool settings = status && (status->Inhibit & 2) == 0 && (!target.Group || !target.Group->Members.empty());
    items[5]->setEnabled(settings);
    if (settings) {
        const bool operable = status->OnOffOperable == 1 && status->Inhibit == 0 && status->InspectionOn == 0;
        items[3]->setEnabled(operable && (status->OnOffCaps & 1));
        items[4]->setEnabled(operable && (status->OnOffCaps & 2));
    }
    // popup returns before a choice is made, so the target is kept for OnMenuCommand.
    FMenuTarget = target;
    FMenu->popup(QCursor::pos());
}

// Editing keeps OnRefreshTimer from reloading while a question or dialog is open; a reload
// replaces the point objects that FMenuTarget points to.
void TKClientMas::OnMenuCommand(int tag) {
    Editing = true;
    if (tag == 1 || tag == 2)
        SwitchOnOff(nullptr, FMenuTarget, tag == 1);
    else if (tag == 3)
        OpenSettings(FMenuTarget, FMenuOwner);
    Editing = false;
}

// Checks the right first and asks the question second. A group is refused when it has no members
// or its first member is unknown; otherwise members with rights 2, 5 and 3 need 5. A right of 0
// needs no user check, and skipQuestion leaves out the question but not the check.
bool TKClientMas::ConfirmOperation(bool skipQuestion, QWidget *owner, const TBaTarget &target,
                                   const std::string &message, const std::string &title) {
    std::string name;
    int right = 0;
    if (target.Point) {
        name = target.Point->Name;
        right = target.Point->OperationRight;
    } else if (target.Group) {
        if (target.Group->Members.empty() || !FindPoint(target.Group->Members.front()))
            return false;
        name = target.Group->Name;
        // The group operates every member: it needs the highest right any member asks for.
        for (const std::string &id : target.Group->Members)
            if (TPointInfo1 *p = FindPoint(id))
                right = std::max(right, p->OperationRight);
    } else {
        return false;
    }
    if (right > 0) {
        std::string comment;
        if (!KvGuardCheckUser(owner, right, 0, 3, 0, "", 0, 0, title, message, name, nullptr, comment))
            return false;
    }
    if (skipQuestion)
        return true;
    return KvMessageBox("[" + name + "]\r\n" + message, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// Passing ConfirmOperation also proves that the target holds a point or a group, which the id
// lookup below relies on.
void TKClientMas::SwitchOnOff(QWidget *owner, const TBaTarget &target, bool on) {
    if (!ConfirmOperation(!FSettings.OnOffMessage, owner, target, on ? "運転しますか？" : "停止しますか？",
                          "運転/停止 認証"))
        return;
    TBaWriter block;
    for (int32_t v : {16, 1, 4097, on ? 1 : 0})
        block.WriteInt32(v);
    SendOperation({target.Point ? target.Point->PointId : target.Group->GroupId}, block.Bytes, 1, "");
}

void TKClientMas::OpenSettings(const TBaTarget &target, QWidget *owner) {
    if (!target.Point && !target.Group)
        return;
    // Here only the right is checked, before the dialog opens; the question follows once the
    // dialog has returned a block.
    if (!ConfirmOperation(true, nullptr, target, "設定", "設定ダイアログ") || !RunSettingsDialog)
        return;
    std::string block = RunSettingsDialog(*this, target, owner, FSettings.ConfigExtend);
    if (block.empty())
        return;
    if (target.Group && target.Group->Members.empty())
        return;
    if (FSettings.ConfigMessage &&
        KvMessageBox("[" + TargetName(target) + "]\r\n設定を行いますか？", "設定ダイアログ",
                     MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SendOperation({target.Point ? target.Point->PointId : target.Group->GroupId}, block, 1, "");
}

// Unlike SendOperation it lets link errors through to the caller. False means that the user check
// was refused.
bool TKClientMas::DirectOperation(const std::string &title, const std::string &targets, const std::string &command) {
    // A master made for this call alone has no model yet; the rights come with the point states.
    if (!FStarted) {
        FetchControlGroups();
        FetchPoints();
        ApplyPointStates(RequestCode(BaCode::PointStates));
    }
    std::string name;
    int right = 0;
    // Keeps the highest right and the name of the first point asking for it: rights 3, 5, 5 give 5
    // and the second point's name.
    auto take = [&](const TPointInfo1 &p) {
        if (p.OperationRight > right) {
            right = p.OperationRight;
            name = p.Name;
        }
    };
    size_t pos = 0;
    // Ids are parted by semicolons or commas. For "P1; P2" the pieces end at 2 and 6, and pos then
    // becomes 7, past the size of 6, which ends the loop.
    while (pos <= targets.size()) {
        const size_t end = std::min(targets.find_first_of(";,", pos), targets.size());
        const std::string id = TrimSpaces(targets.substr(pos, end - pos));
        if (TPointInfo1 *p = id.empty() ? nullptr : FindPoint(id))
            take(*p);
        else if (TCGroup1 *g = id.empty() ? nullptr : FindGroup(id))
            for (const std::string &member : g->Members)
                if (TPointInfo1 *m = FindPoint(member))
                    take(*m);
        pos = end + 1;
    }
    if (right > 0) {
        std::string comment;
        if (!KvGuardCheckUser(nullptr, right, 0, 3, 0, "", 0, 0, title, command, name, nullptr, comment))
            return false;
    }
    TBaWriter w;
    // SendOperation puts its target count here; after -4 the fields come in another order, with
    // title, targets and command as whole texts.
    w.WriteInt32(-4);
    w.WriteInt32(0);
    w.WriteBaString(title);
    w.WriteBaString(targets);
    w.WriteBaString(command);
    w.WriteInt32(0);
    w.WriteInt32(0);
    w.WriteBaString("");
    Request(BaFrame(BaCode::Operation, w.Bytes));
    return true;
}

// Errors end in a message box here, so callers are not told whether the request went through.
void TKClientMas::SendOperation(const std::vector<std::string> &targetIds, const std::string &block, int32_t flag,
                                const std::string &comment) {
    try {
        TBaWriter w;
        w.WriteInt32(int32_t(targetIds.size()));
        for (const std::string &id : targetIds)
            w.WriteBaString(id);
        w.WriteInt32(2);
        w.WriteInt32(0);
        w.WriteInt32(flag);
        w.WriteBaString(comment);
        w.WriteBaString(HostName());
        w.WriteBaString(KvGuardUserName());
        w.WriteRaw(block);
        Request(BaFrame(BaCode::Operation, w.Bytes));
    } catch (const std::exception &e) {
        KvMessageBox(e.what(), "", MB_OK | MB_ICONERROR);
    }
}
