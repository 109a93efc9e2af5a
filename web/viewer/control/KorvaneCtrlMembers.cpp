// The automation surface of the viewer control: _DKvWebScreen with its dispatch ids, and the
// events of _DKvWebScreenEvents.
#include "web/viewer/control/KorvaneCtrl.h"

#include "web/viewer/control/ViewerIdentity.h"

namespace {
constexpr TDispId DISPID_READYSTATE = -525;
constexpr TDispId DISPID_ABOUTBOX = -552;
constexpr TDispId DISPID_READYSTATECHANGE = -609;

// MouseCursor2 can be put but not read.
TMember PutOnlyMember(const char *name, TDispId id, const char *param, TVarType type) {
    TMember member;
    member.Name = name;
    member.Id = id;
    member.Kind = TMemberKind::Method;
    member.Params = {TParam::In(param, type)};
    return member;
}
} // namespace

const TMemberTable &CKorvaneCtrl::Members() const {
    using C = CKorvaneCtrl;
    static const TMemberTable table =
        TMemberTable(KvWebScreenDispatchName)
            .Property("CurrentDir", 1, &C::GetCurrentDir, &C::SetCurrentDir)
            .Property("KvWebServer", 2, &C::GetKvWebServer, &C::SetKvWebServer)
            .Property("Filename", 3, &C::GetFilename, &C::SetFilename)
            .Property("SRC", 4, &C::GetSRC, &C::SetSRC)
            .Property("DispY", 5, &C::GetDispY, &C::SetDispY)
            .Property("DispX", 6, &C::GetDispX, &C::SetDispX)
            .Property("DispScaleWidth", 7, &C::GetDispScaleWidth, &C::SetDispScaleWidth)
            .Property("DispScaleHeight", 8, &C::GetDispScaleHeight, &C::SetDispScaleHeight)
            .Property("LoginID", 9, &C::GetLoginID, &C::SetLoginID)
            .Property("LoginPassword", 10, &C::GetLoginPassword, &C::SetLoginPassword)
            .ReadOnly("UserTagCount", 11, &C::GetUserTagCount)
            .ReadOnly("PLCTagCount", 12, &C::GetPLCTagCount)
            .ReadOnly("EventCount", 13, &C::GetEventCount)
            .Property("BlinkTime", 14, &C::GetBlinkTime, &C::SetBlinkTime)
            .Property("BackImage", 15, &C::GetBackImage, &C::SetBackImage)
            .Property("InputDlgType", 16, &C::GetInputDlgType, &C::SetInputDlgType)
            .Property("LineStreamTime", 17, &C::GetLineStreamTime, &C::SetLineStreamTime)
            .ReadOnly("ReadyState", DISPID_READYSTATE, &C::GetReadyState)
            .Method("SetDispScale", 18, &C::SetDispScale, {"ScaleWidth", "ScaleHeight"})
            .Method("SetDispPos", 19, &C::SetDispPos, {"x", "y"})
            .Method("SetDispScalePos", 20, &C::SetDispScalePos, {"ScaleWidth", "ScaleHeight", "x", "y"})
            .Method("GetDispSize", 21, &C::GetDispSize, {"DispWidth", "DispHeight"})
            .Method("CreateMetaFile", 22, &C::CreateMetaFile, {"Filename"})
            .Method("SetDispPosSize", 23, &C::SetDispPosSize, {"x", "y", "width", "height"})
            .Method("UserTagToID", 24, &C::UserTagToID, {"pTagName"})
            .Method("UserTagToName", 25, &C::UserTagToName, {"id"})
            .Method("UserCount", 26, &C::UserCount, {"eventid"})
            .Method("EventData", 27, &C::EventData, {"eventid"})
            .Method("UserData", 28, &C::UserData, {"eventid", "userid"})
            .Method("PLCTagType", 29, &C::PLCTagType, {"id"})
            .Method("UserTagType", 30, &C::UserTagType, {"id"})
            .Method("PLCTagNum", 31, &C::PLCTagNum, {"id"})
            .Method("PLCTagText", 32, &C::PLCTagText, {"id"})
            .Method("UserTagText", 33, &C::GetUserTagText, {"id"})
            .PutWith("UserTagText", &C::SetUserTagText)
            .Method("UserTagNum", 34, &C::GetUserTagNum, {"id"})
            .PutWith("UserTagNum", &C::SetUserTagNum)
            .Method("MouseCursor", 35, &C::GetMouseCursor, {"no"})
            .PutWith("MouseCursor", &C::SetMouseCursor)
            .Add(PutOnlyMember("MouseCursor2", 36, "no", TVarType::Int16))
            .PutWith("MouseCursor2", &C::SetMouseCursor2)
            .Method("UserTagValue", 37, &C::GetUserTagValue, {"Tag"})
            .PutWith("UserTagValue", &C::SetUserTagValue)
            .Method("PLCTagValue", 38, &C::GetPLCTagValue, {"Tag"})
            .Method("PLCTagToID", 39, &C::PLCTagToID, {"pTagName"})
            .Method("PLCTagtoName", 40, &C::PLCTagtoName, {"id"})
            .Method("SetClientSite", 41, &C::GetSetClientSite, {"ClientSite"})
            .PutWith("SetClientSite", &C::SetSetClientSite)
            .Method("LoadKdaFile", 42, &C::GetLoadKdaFile, {"Path", "Rename", "iScroll"})
            .PutWith("LoadKdaFile", &C::SetLoadKdaFile)
            .Method("KvSExecEvent", 43, &C::KvSExecEvent,
                    {"id1", "id2", "iDlg", "bLog", "us", "ui", "iR", "s1", "s2", "s3", "strUser", "strCmt", "strEvent",
                     "strUserDef"})
            .Method("SetBAServer", 400, &C::SetBAServer, {"handle"})
            .Method("SetGetBaHandle", 401, &C::SetGetBaHandle, {"pParam", "handle"})
            .Method("AboutBox", DISPID_ABOUTBOX, &C::AboutBox);
    return table;
}

const TEventTable *CKorvaneCtrl::EventInterface() const {
    static const TEventTable events =
        TEventTable(KvWebScreenEventsName)
            .Event("ReadyStateChange", DISPID_READYSTATECHANGE)
            .Event("MouseClick", 1,
                   {TParam::In("ClickMode", TVarType::Int16), TParam::In("EventName", TVarType::Text),
                    TParam::In("UserDef", TVarType::Text)})
            .Event("DispChange", 2, {TParam::In("Filename", TVarType::Text)})
            .Event("UserTagChange", 3,
                   {TParam::In("mode", TVarType::Int16), TParam::In("id", TVarType::Int32),
                    TParam::In("datatype", TVarType::Int16), TParam::In("data", TVarType::Double),
                    TParam::In("pText", TVarType::Text), TParam::In("TextLength", TVarType::Int16)});
    return &events;
}
