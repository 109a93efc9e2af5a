// Capture and apply of the chart's settings document: the property table in both directions,
// the list sections, the adaptations of older document versions, and the restart of the chart.
#include "platform/system/CodePage.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "spc/controlchart/panel/ControlChart.h"
#include "spc/controlchart/panel/PFormat.h"
#include "spc/controlchart/panel/ParamFields.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace {

// ReadParam places this text between its own prefix and the path when the settings file does not
// exist.
const char *const KNotFound = "指定したファイルは見つかりませんでした";

// Title texts are short texts of the system code page: at most 255 bytes.
std::string ShortText(const std::string &utf8) {
    // The limit counts bytes of the system code page, not UTF-8 bytes, so the length is measured
    // on the converted text. A text that fits is returned untouched, without a round trip through
    // the code page.
    std::string ansi = Utf8ToAnsi(utf8);
    if (ansi.size() <= 255)
        return utf8;
    // The walk goes character by character so that the cut never splits a double-byte one. With
    // 128 double-byte characters (256 bytes), n reaches 254, the next pair would end at 256, and
    // the loop stops with 254 bytes, 127 characters. Cutting at 255 would leave a lone lead byte
    // for AnsiToUtf8.
    size_t n = 0;
    while (n < 255) {
        auto b = static_cast<unsigned char>(ansi[n]);
        bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
        if (lead && n + 2 > 255)
            break;
        n += lead ? 2 : 1;
    }
    return AnsiToUtf8(ansi.substr(0, n));
}

// Only the low byte of the stored number selects the style: 0x0102 gives the style numbered 2.
void SetLowByteStyle(TPenStyle &st, int32_t v) {
    st = static_cast<TPenStyle>(v & 0xFF);
}

} // namespace

// Fills pf with what Apply reads back. The property table goes first; the names set by hand after
// it replace a table value of the same name, because TPFormat keeps one value per name.
void TControlChart::Capture(TPFormat &pf) {
    for (TParamField &f : ParamFields(*this)) {
        std::visit(
            [&](auto *p) {
                using T = std::remove_pointer_t<decltype(p)>;
                // The branch is chosen at compile time from the field's own type. Whatever is not
                // a bool, double or string, pen styles included, is stored as a 32-bit integer.
                if constexpr (std::is_same_v<T, bool>)
                    pf.SetBool(f.Name, *p);
                else if constexpr (std::is_same_v<T, double>)
                    pf.SetFloat(f.Name, *p);
                else if constexpr (std::is_same_v<T, std::string>)
                    pf.SetText(f.Name, *p);
                else
                    pf.SetInt(f.Name, static_cast<int32_t>(*p));
            },
            f.Ref);
    }
    // The document is stamped with KParamVersion, not with the FVerNo of the document last read,
    // because its fields are written in the current form.
    pf.SetInt("VerNo", KParamVersion);
    // With bWebUse set, the connection entries are written empty but still present. Outside a
    // browser page, ApplyDocumentSource does not read them in that case and asks DBParams instead.
    bool web = FDBP.bWebUse;
    pf.SetText("DBDataSource", web ? std::string() : FDBP.DataSource);
    pf.SetText("DBName", web ? std::string() : FDBP.Name);
    pf.SetText("DBPW", web ? std::string() : FDBP.Pass);
    pf.SetInt("TableCount", static_cast<int32_t>(FList1.size()));
    pf.SetText("Titol", FScale.Titol);
    pf.SetText("Uni", FScale.Uni);
    pf.TableNames = FList1;
    pf.MaxRow = FMaxRow;
    pf.DataNames = FDataName;
    pf.DateNames = FSCType;
    // n sections have n + 1 borders, so the copy includes index cnt: a count of 3 copies borders 0
    // to 3. The clamp keeps the index within the arrays, and a negative count still copies border
    // 0.
    int cnt = std::clamp(FHGP.StCnt, 0, KHistoSectionMax);
    for (int i = 0; i <= cnt; ++i)
        pf.SectionVals[i] = FHGP.bv[static_cast<size_t>(i)];
    pf.Rules = FRule;
    pf.XbarControlVals = FXrec;
    pf.RControlVals = FRrec;
    pf.SControlVals = FSrec;
    // Tag slots count from 1. Only the name matters here, as Save writes a fixed ID.
    for (int i = 1; i <= KKvTagCount; ++i)
        pf.KvTags[i] = {FKvTags[i], 0};
    pf.AlarmSounds = mAlarmOutPut.sound;
}

void TControlChart::WriteParam(const std::string &path) {
    auto pf = std::make_unique<TPFormat>();
    Capture(*pf);
    pf->Save(path);
}

// Works on bWebUse as Apply has left it, so it must run after the property pass. A refused or
// missing DBParams callback throws std::logic_error, which ReadParam takes as a cancelled dialog
// and answers without a message.
void TControlChart::ApplyDocumentSource(const TPFormat &pf) {
    if (!FDBP.bWebUse || FbInWeb) {
        FDBP.DataSource = pf.Text("DBDataSource");
        FDBP.Name = pf.Text("DBName");
        FDBP.Pass = pf.Text("DBPW");
        return;
    }
    std::string dsn, user, pwd;
    if (!DBParams || !DBParams(dsn, user, pwd))
        throw std::logic_error("cancelled");
    FDBP.DataSource = dsn;
    FDBP.Name = user;
    FDBP.Pass = pwd;
}

// Runs in a fixed order: properties, lists, version adaptations, connection. The adaptations
// overwrite loaded values, so they must follow the loading. Each version test stands alone, in no
// ascending order: a document of version 400 skips the tests for 361 and below but takes those for
// 420, 460, 461, 462, 463 and 464. A missing VerNo reads as 0 and takes them all. An exception
// leaves the chart half filled, and ReadParam then calls Init again.
void TControlChart::Apply(const TPFormat &pf) {
    const int32_t ver = pf.Int("VerNo");
    for (TParamField &f : ParamFields(*this)) {
        // A field the document's version did not have yet keeps the value it had before, which
        // after ReadParam's Init is the initial one. Reading it would put in the 0, false or empty
        // text that TPFormat returns for an unknown name.
        if (ParamAbsentBefore(f.Name, ver))
            continue;
        std::visit(
            [&](auto *p) {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, bool>)
                    *p = pf.Bool(f.Name);
                else if constexpr (std::is_same_v<T, double>)
                    *p = pf.Float(f.Name);
                else if constexpr (std::is_same_v<T, std::string>)
                    *p = pf.Text(f.Name);
                else if constexpr (std::is_same_v<T, TPenStyle>)
                    SetLowByteStyle(*p, pf.Int(f.Name));
                else
                    *p = pf.Int(f.Name);
            },
            f.Ref);
    }
    FVerNo = ver;
    FScale.Titol = ShortText(pf.Text("Titol"));
    FScale.Uni = ShortText(pf.Text("Uni"));
    FList1 = pf.TableNames;
    FDataName = pf.DataNames;
    FSCType = pf.DateNames;
    // PT indexes FSCType, whose slots count from 1, when ReadParam sets FTimeWidth. A stored 0
    // becomes 1.
    FScale.PT = std::clamp(FScale.PT, 1, KTimeScaleCount);
    // Goes through every slot, so borders beyond the section count become 0 instead of keeping
    // older values.
    for (int i = 0; i <= KHistoSectionMax; ++i)
        FHGP.bv[static_cast<size_t>(i)] = i <= FHGP.StCnt ? pf.SectionVals[i] : 0.0;
    FRule = pf.Rules;
    FXrec = pf.XbarControlVals;
    FRrec = pf.RControlVals;
    FSrec = pf.SControlVals;
    for (int i = 1; i <= KKvTagCount; ++i)
        FKvTags[i] = pf.KvTags[i].Name;
    mAlarmOutPut.sound = pf.AlarmSounds;
    // These two switches are off for the S chart whatever the document says, so this must come
    // after the property pass.
    FSVStyle.bUCL4 = FSVStyle.bLCL4 = false;
    // Strips trailing spaces only; tabs and line breaks at the end stay.
    for (std::string *q : {&FDBStati.DBParamX.SQL, &FDBStati.DBParamR.SQL, &FDBStati.DBParamS.SQL})
        while (!q->empty() && q->back() == ' ')
            q->pop_back();

    // Older documents.
    if (ver < 361)
        FbToolbarVisible = true;
    if (ver < 310)
        FbAlarmVisible = true;
    // The mcl style copies the cl style just loaded from the document, so it depends on the
    // property pass above.
    if (ver < 341) {
        FXLStyle.mcl = FXLStyle.cl;
        FRLStyle.mcl = FRLStyle.cl;
        FScale.bDataList = true;
    }
    for (TGrapViewStyles *v : {&FXVStyle, &FRVStyle, &FSVStyle}) {
        if (ver < 462)
            v->bUCL1 = v->bUCL2 = v->bUCL4 = v->bLCL1 = v->bLCL2 = v->bLCL4 = false;
        // The value and name switches take over the visibility of their line: a document that hid
        // the centre line also hides its value and its name.
        if (ver < 460) {
            v->bCLVal = v->bnCL = v->bCL;
            v->bUCLVal = v->bnUCL = v->bUCL;
            v->bLCLVal = v->bnLCL = v->bLCL;
            v->nCL = "CL ";
            v->nUCL = "UCL";
            v->nLCL = "LCL";
            for (int i = 6; i <= KFreeLineCount; ++i) {
                v->KikakuArrayValue[i] = 0;
                v->KikakuArrayName[i].clear();
                v->KikakuArrayLStyle[i] = 0xFF0000;
                v->KikakuArrayVisible[i] = false;
            }
            // Covers all free lines, 1 to 5 included, and must follow the loop above, because it
            // copies the visibility flags that loop has just cleared.
            for (int i = 1; i <= KFreeLineCount; ++i)
                v->KikakuArrayValueVis[i] = v->KikakuArrayNameVis[i] = v->KikakuArrayVisible[i];
        }
    }
    if (ver < 460)
        for (auto *pens : {&FXKikakuPen, &FRKikakuPen, &FSKikakuPen})
            for (int i = 6; i <= KFreeLineCount; ++i) {
                (*pens)[i].st = psDash;
                (*pens)[i].wi = 1;
            }
    if (ver < 464) {
        FScale.bParamBtn = false;
        FScale.bXValueVisible = 0;
        FScale.XValueHeight = 0;
        FScale.XValueAlign = 0;
    } else {
        // Heights are held to 0 to 100, anything below 1 counting as 0: 250 becomes 100, -5
        // becomes 0 and 40 stays.
        FScale.XValueHeight = FScale.XValueHeight > 100 ? 100 : FScale.XValueHeight < 1 ? 0 : FScale.XValueHeight;
    }
    if (ver < 463) {
        FScale.bLotThin = true;
        FScale.LotThinCnt = 0;
    }
    if (ver < 420) {
        FScale.XLineFontSize = 9;
        FScale.XLineCount = 0;
        FScale.DateFormat = "yy/mm/dd";
        FScale.TimeFormat = "h:nn:ss";
        FScale.bGraphFrameSize = true;
        FScale.GraphFrameTop = FScale.GraphFrameBottom = FScale.GraphFrameLeft = FScale.GraphFrameRight = 0;
        FCalcType = 0;
        FDBStati.DSN.clear();
        FDBStati.USER.clear();
        FDBStati.PWD.clear();
        // The X, R and S queries alike start with both limits on and the centre line off.
        for (TDBStatiParam *q : {&FDBStati.DBParamX, &FDBStati.DBParamR, &FDBStati.DBParamS}) {
            q->bUCL = q->bLCL = true;
            q->bCL = false;
            q->bKikaku = {};
        }
    }
    if (ver < 461) {
        FScale.bLineDeficit = false;
        FCtrlLineType = 0;
        FCSVStati = {};
    }
    // Ena is a text, so the switch is the string "1". This replaces what the rules section brought
    // in and must come after FRule is copied.
    if (ver < 330)
        for (int i = 1; i <= KRuleCount; ++i)
            FRule[i].Ena = "1";
    // Also reached when VerNo is missing or unreadable, since Int returns 0 for both. The single
    // bOut switch is spread to the high and low sides, and differing su and sl values turn both
    // limit switches on.
    if (ver == 0) {
        FHGP.bHi = FHGP.bLo = FHGP.bOut;
        if (FHGP.su != FHGP.sl)
            FHGP.bsu = FHGP.bsl = true;
    }
    // The whole record is reset except bExAlarm, which is carried across. The purge test further
    // down therefore sees the reset times.
    if (ver < 122) {
        bool exAlarm = mAlEvDB.bExAlarm;
        mAlEvDB = {};
        mAlEvDB.bExAlarm = exAlarm;
        FKvStati.XParam = FKvStati.RParam = FKvStati.SParam = {};
    }
    // Ftagtyp becomes a comma list with one "1" for each named tag, empty slots adding nothing:
    // three named tags give "1,1,1". It needs FKvTags already copied.
    if (ver < 201) {
        FKvStati.UID = 3;
        FKvStati.PWD.clear();
        Fsdtagidx = 0;
        FReadtype = 0;
        Ftagtyp.clear();
        for (int i = 1; i <= KKvTagCount; ++i)
            if (!FKvTags[i].empty())
                Ftagtyp += (Ftagtyp.empty() ? "" : ",") + std::string("1");
        FKvUID = 3;
        FKvPWD.clear();
    }

    // May throw on cancel. It stands before the timers are set, so a cancelled load does not start
    // the purge timer with this document's settings.
    ApplyDocumentSource(pf);
    // Purging runs only when both times are at least 1. The test follows the adaptations because
    // they may have reset mAlEvDB.
    bool purge = mAlEvDB.aTime >= 1 && mAlEvDB.eTime >= 1;
    DBSavePeriodTimer.SetInterval(KLogPurgeInterval);
    DBSavePeriodTimer.SetEnabled(purge);
    SetRefTimer();
    FormColor = FFormColor;
}

// Loads a document and restarts the chart from it. A missing file throws to the caller; a failed
// read or apply shows a message and returns; a cancelled connection returns silently. The chart is
// not touched until the document has been read completely, which is why Load comes before Init.
// shown, when given, replaces path in the read error message.
void TControlChart::ReadParam(const std::string &path, const std::string &shown) {
    std::error_code ec;
    // The error_code overload makes an unreachable path count as not found instead of throwing a
    // filesystem error.
    if (!std::filesystem::is_regular_file(path, ec))
        throw std::runtime_error(std::string("Load Param Error : ") + KNotFound + "\r\n" + path);
    // A document that does not read leaves the chart as it was, with one message naming the file.
    auto pf = std::make_unique<TPFormat>();
    try {
        pf->Load(path);
    } catch (const std::exception &error) {
        const std::string message =
            DocumentOpenError(shown.empty() ? path : shown, "a control chart settings document", error.what());
        KvMessageBox(message, "エラーメッセージ", MB_OK | MB_ICONERROR);
        ReportProblem(message);
        return;
    }
    FEventColorList.clear();
    // Gives the fields that Apply skips for older versions a defined value to keep, instead of one
    // from the previous document.
    Init();
    try {
        Apply(*pf);
    } catch (const std::logic_error &) {
        Init(); // the connection dialog was cancelled
        return;
    } catch (...) {
        KvMessageBox("Error ReadParam", "エラーメッセージ", MB_OK | MB_ICONERROR);
        Init();
        return;
    }
    // Everything needed is now in the chart's members, so the document need not stay in memory
    // while the data loads.
    pf.reset();

    // The stored centre value is used only while At is off. With it on, FXAvl is left alone here;
    // the limits are taken either way.
    if (!FXVStyle.At)
        FXAvl = FXVStyle.vCL;
    FXUCL = FXVStyle.vUCL;
    FXLCL = FXVStyle.vLCL;
    if (!FRVStyle.At)
        FRAvl = FRVStyle.vCL;
    FRUCL = FRVStyle.vUCL;
    FRLCL = FRVStyle.vLCL;
    FSAvl = FSVStyle.vCL;
    FSUCL = FSVStyle.vUCL;
    FSLCL = FSVStyle.vLCL;
    // Pressing the button shows the setting; a click would turn it off again.
    if (FAutoScale && !AutoScaleButtonDown())
        AutoScaleCheck();
    FXYScaleMaxValue = FScale.XYScaleMaxValue;
    FXYScaleMinValue = FScale.XYScaleMinValue;
    // With a fixed scale, the height is the span and the centre its middle: 8 to 12 gives height 4
    // and centre 10. Otherwise XS is the height and half of it the centre.
    if (FCStyle.bXYScaleFixed) {
        FXGrapValHight = FXYScaleMaxValue - FXYScaleMinValue;
        FXGrapCenter = (FXYScaleMaxValue + FXYScaleMinValue) / 2;
    } else {
        FXGrapValHight = FScale.XS;
        FXGrapCenter = FScale.XS / 2;
    }
    // The lower graph takes its scale from the S or the R setting. For any other view both values
    // stay as they are.
    if (FVisibleGrap == KGrapS) {
        FRGrapValHight = FScale.SS;
        FRGrapCenter = FScale.SS / 2;
    } else if (FVisibleGrap == KGrapR) {
        FRGrapValHight = FScale.RS;
        FRGrapCenter = FScale.RS / 2;
    }
    VisibleButtonList(FbDrowButtons);
    // PT is a valid slot number here because Apply has clamped it.
    FTimeWidth = FSCType[FScale.PT].STime;
    if (FCSVConnect && !FCSVFileName.empty()) {
        if (FLotType)
            FCSVForm.bLotType = true;
        LoadCSV(FCSVFileName);
    }
    if (FDBConnect) {
        if (FLotType)
            FDBP.bLot = true;
        LoadDB();
    }
    // One chart with this switch on is enough to start the subscription. The values are first
    // filled with the missing mark, so that nothing left from before passes for a reading.
    if (FKvStati.XParam.bKvStati || FKvStati.RParam.bKvStati || FKvStati.SParam.bKvStati) {
        FKvStatiVal.fill(KMissingFill);
        if (InitKorCoreApi()) {
            FTimer.SetInterval(5000);
            SubscribeTags();
        } else {
            // Without the API all three switches go off, so the rest of the chart does not count
            // on values that will not come.
            FKvStati.XParam.bKvStati = FKvStati.RParam.bKvStati = FKvStati.SParam.bKvStati = false;
        }
    }
    if (FbConnectKv) {
        // This interval replaces the 5000 set above when both connections are in use. FDInterval
        // is multiplied by 1000 with a floor of 1: 10 gives 10000, and 0 or a negative number
        // gives 1000.
        FTimer.SetInterval(std::max(FDInterval, 1) * 1000);
        // The loaded flag served as the request to connect. It is cleared first, so ConnectKorvane
        // is entered with it off.
        FbConnectKv = false;
        ConnectKorvane(true);
    }
    // Before any data the document's own page stands: the subgroup size that may refuse it is
    // not known yet.
    if (FbDB)
        GraphNum(FButtonNo);
    else
        SelectView(FButtonNo);
    if (!FCSVConnect && !FDBConnect)
        FStyle();
    // Comes last so that the calculation sees the loaded data, limits and view.
    SPCDataCalc();
}
