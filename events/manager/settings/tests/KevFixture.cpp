// A fully set document object and the comparison of every field of two of them.
#include "KevFixture.h"

#include <gtest/gtest.h>

// Contains characters that XML must escape, so a round trip also checks the escaping of the
// password.
const char *const FixturePassword = "s3cr&t<\"pw'>";

namespace {

// Distinct texts with the characters XML must escape, blanks inside, and Japanese.
std::string Val(const std::string &tag, int n) {
    // Callers pass slot + field, so neighbouring fields get different shapes: n = 4 gives plain
    // text, 5 the brackets and quotes, 6 the line break and 7 the semicolons. No shape ends in a
    // blank, because reading cuts blanks at the end.
    switch (n % 4) {
    case 0:
        return tag + std::to_string(n);
    case 1:
        return "[" + tag + "] > " + std::to_string(n) + " && \"q\" & 'a'";
    case 2:
        // A raw tab or line break in an XML attribute is read back as a blank, so this text
        // survives only if both are written as character references.
        return "警報 " + tag + "\t" + std::to_string(n) + "\nline 2";
    default:
        return tag + ";" + std::to_string(n) + ";<b>";
    }
}

} // namespace

// Meant for a new object: the row colours are added to the list and not replaced, so a second call
// on the same object would leave more items than the comparison expects.
void FillEverything(TDataObject &doc) {
    TDBDef &db = *doc.fDbDef;
    db.FStrDB = "*192.168.0.5";
    db.fStrUID = "operator";
    db.fStrPWD = FixturePassword;
    db.FStrLogTab = "EVLOG";
    db.fStrSumTab = "EVSUM";
    db.fLogInc = "LogCount";
    db.fSumInc = "SumCount";
    db.fUrlBase = "http://host/sounds/";
    db.fTagAllAck = "AllAck";
    db.fTagSSound = "Suspend";
    db.fTagError = "ErrorCount";
    db.fTagNAK = "NackCount";
    // 90 is neither the 0 of a cleared object nor the 1000 used when the attribute is absent, so a
    // lost value cannot pass unnoticed.
    db.fDeletePeriod = 90;
    db.FiServerID = 7;
    db.fScanInterval = 500;
    db.fDeleyLogSec = 3;
    db.fDeleySumSec = 4;
    // Each flag is the opposite of what a new document writes: the two event flags are on by
    // default and become false, the others become true.
    db.fbHold00 = true;
    db.fbRepForce = true;
    db.fbAppendR = true;
    db.fbFilterS = true;
    db.fbEventS = false;
    db.fbEventV = false;
    db.fbFilterV = true;
    db.fbClient = true;
    db.fbJWLOG = true;

    TColsFormat &f = *doc.fColsFmt;
    f.fmtSDate = "YY-MM-DD";
    f.fmtRDate = "HH:NN";
    f.EString = "Raised";
    f.RString = "Recovered";
    // This text and the next one carry markup characters, to check the escaping in the Format
    // element as well.
    f.CString = "Info <i>";
    f.PString = "Off & out";

    TColorDef &colors = *doc.fColorDef;
    // Items 0 and 2 get values and item 1 stays empty, which makes the gap in the written names
    // that the round-trip test corrects for.
    for (int i = 0; i < 3; ++i) {
        TColorDef1 *c = colors.Add();
        if (i == 1)
            continue; // an empty item is not written
        c->fPoint = i == 0 ? "Pump*" : "*";
        c->fCaption = i == 0 ? "*高*" : "[A-C]?";
        c->fAck = i == 0 ? "0" : "*";
        // Gives level 2 for the first item and 4 for the last.
        c->fLevel = 2 + i;
        c->fbS1 = true;
        c->fbS2 = i == 2;
        c->fbS3 = i == 0;
        c->fbS4 = true;
        // "$0000FF" and "255" are the same number in two notations, so the texts must be compared
        // as well as the converted values.
        c->fStrColor1 = i == 0 ? "$0000FF" : "255";
        c->fstrColor2 = i == 0 ? "16777215" : "$C0C0C0";
        c->fiBlink = i == 0 ? 1 : 0;
        // Must come after both colour texts are set. The fixture assigns no numbers itself, yet
        // the comparison checks fColor and fBkColor against those of a loaded object.
        c->ConvertColors();
    }

    // Covers both ends of the rule slots, 1 and 400. Slot 2 gives each field another text shape
    // than slot 1.
    for (int slot : {1, 2, 400}) {
        TRuleRecord &r = (*doc.fRuleRec)[slot];
        // Reserved and the fields from DesExp2_1 to DesExp2_3 are left as they are, so the
        // comparison expects them to look the same after a load. This f hides the TColsFormat
        // reference of the same name.
        for (int f = 0; f < RuleField::Count; ++f)
            if (f != RuleField::Reserved && (f < RuleField::DesExp2_1 || f > RuleField::DesExp2_3))
                r[f] = Val(std::string("R") + RuleFieldNames[f], slot + f);
    }
    // Widely spaced slots show that the ID decides the place: with the slots between them unused,
    // reading by position would put slot 5000 into slot 2.
    for (int slot : {1, 5000, 12000}) {
        TPointRecord &p = (*doc.fPointRec)[slot];
        for (int f = 0; f < PointField::Count; ++f)
            p[f] = Val(std::string("P") + PointFieldNames[f], slot + f);
    }

    // Columns count from 1. fName is not set, so the default names are kept and have to survive
    // the round trip.
    for (int n = 1; n <= TColsDef::Count; ++n) {
        TCol1Def &c = doc.fColsDef->Column(n);
        c.fCaption = "Col \"" + std::to_string(n) + "\"";
        c.fWidth = 10 * n;
        // Odd columns are visible and even ones hidden, so both values occur in the list.
        c.fVisible = n % 2 ? "1" : "0";
        c.fSort = n == 3 ? -1 : 0;
    }

    // Levels count from 0, unlike columns and security entries.
    for (int n = 0; n < TLevelDef::Count; ++n) {
        TLevel &l = doc.fLevelDef->data[n];
        l.CAPTION = "レベル" + std::to_string(n);
        // Gives every level its own colour: 0 for level 0, 0x010203 for level 1, 0x020406 for
        // level 2.
        l.COLOR = 0x010203 * n;
        l.SOUND1 = "s1_" + std::to_string(n) + ".wav";
        l.SOUND2 = "s2_" + std::to_string(n) + ".wav";
        l.SOUND3 = "s3 & " + std::to_string(n) + ".wav";
        l.ErrorCount = "Err" + std::to_string(n);
        l.ErrorNACK = "Nack" + std::to_string(n);
    }

    *doc.fFontDef = TFontDef{fsBold | fsItalic, 2, 0x0000FF, "ＭＳ ゴシック", 12, 128};
    *doc.fHFontDef = TFontDef{fsStrikeOut, 1, 0x808080, "Arial", 9, 0};

    // The offsets of ten keep the number fields apart: entry 3 gets 3, 13, 23 and 33, so two
    // swapped attributes would be noticed. UserInt is negative to cover the sign.
    for (int op = 1; op <= TSecurityDef::Count; ++op) {
        TSecurityEntry &e = doc.fSecurityDef->Entry(op);
        e.Enable = true;
        // Entry 2 alone has the log off, so both values of this flag are written.
        e.SaveLog = op != 2;
        e.Auth1 = op;
        e.Auth2 = 10 + op;
        e.DlgType = 20 + op;
        e.ReasonID = 30 + op;
        e.UserStr = "理由 <" + std::to_string(op) + ">";
        e.UserInt = -op;
    }

    // These flags are the reverse of the root attributes a new document writes.
    doc.fbShowHeaderS = false;
    doc.fbShowHeaderV = false;
    doc.fbShowGridV = false;
    doc.fbSSSV_S = true;
    doc.fbSSSV_V = true;
    doc.fbSoundS = false;
    doc.fbSoundV = false;
    doc.fbIndicator = false;
    doc.fbHeader = false;
    doc.fbLuaMode = true;
    // 5 differs from the 0 of a new object and from the -1 that reading gives when the attribute
    // is absent.
    doc.fiSilent = 5;
    doc.fiDblClick = 3;
}

// Nearly all checks are EXPECT, so one call reports every difference it meets. A setting added to
// the document has to be added here and in FillEverything, or the round-trip tests will not notice
// its loss.
void ExpectSameDocument(const TDataObject &a, const TDataObject &b) {
    const TDBDef &x = *a.fDbDef, &y = *b.fDbDef;
    EXPECT_EQ(x.FStrDB, y.FStrDB);
    EXPECT_EQ(x.fStrUID, y.fStrUID);
    // EXPECT_EQ would print both values on a mismatch; this form keeps the passwords out of the
    // test output.
    EXPECT_TRUE(x.fStrPWD == y.fStrPWD) << "the passwords differ";
    EXPECT_EQ(x.FStrLogTab, y.FStrLogTab);
    EXPECT_EQ(x.fStrSumTab, y.fStrSumTab);
    EXPECT_EQ(x.fLogInc, y.fLogInc);
    EXPECT_EQ(x.fSumInc, y.fSumInc);
    EXPECT_EQ(x.fUrlBase, y.fUrlBase);
    EXPECT_EQ(x.fTagAllAck, y.fTagAllAck);
    EXPECT_EQ(x.fTagSSound, y.fTagSSound);
    EXPECT_EQ(x.fTagError, y.fTagError);
    EXPECT_EQ(x.fTagNAK, y.fTagNAK);
    EXPECT_EQ(x.fDeletePeriod, y.fDeletePeriod);
    EXPECT_EQ(x.FiServerID, y.FiServerID);
    EXPECT_EQ(x.fScanInterval, y.fScanInterval);
    EXPECT_EQ(x.fDeleyLogSec, y.fDeleyLogSec);
    EXPECT_EQ(x.fDeleySumSec, y.fDeleySumSec);
    EXPECT_EQ(x.fbHold00, y.fbHold00);
    EXPECT_EQ(x.fbRepForce, y.fbRepForce);
    EXPECT_EQ(x.fbAppendR, y.fbAppendR);
    EXPECT_EQ(x.fbFilterS, y.fbFilterS);
    EXPECT_EQ(x.fbEventS, y.fbEventS);
    EXPECT_EQ(x.fbEventV, y.fbEventV);
    EXPECT_EQ(x.fbFilterV, y.fbFilterV);
    EXPECT_EQ(x.fbClient, y.fbClient);
    EXPECT_EQ(x.fbJWLOG, y.fbJWLOG);

    const TColsFormat &f = *a.fColsFmt, &g = *b.fColsFmt;
    EXPECT_EQ(f.fmtSDate, g.fmtSDate);
    EXPECT_EQ(f.fmtRDate, g.fmtRDate);
    EXPECT_EQ(f.EString, g.EString);
    EXPECT_EQ(f.RString, g.RString);
    EXPECT_EQ(f.CString, g.CString);
    EXPECT_EQ(f.PString, g.PString);

    // Empty row-colour items are not written, so compare the non-empty ones in order.
    std::vector<const TColorDef1 *> ca, cb;
    // The lists hold borrowed pointers into the two documents, which stay unchanged while they are
    // compared.
    for (int i = 0; i < a.fColorDef->Count(); ++i)
        if (!a.fColorDef->ReadItem(i)->IsEmpty())
            ca.push_back(a.fColorDef->ReadItem(i));
    for (int i = 0; i < b.fColorDef->Count(); ++i)
        if (!b.fColorDef->ReadItem(i)->IsEmpty())
            cb.push_back(b.fColorDef->ReadItem(i));
    // The loop below indexes both lists with one counter, so the sizes must agree. On a mismatch
    // this function returns at once and the later settings are not compared.
    ASSERT_EQ(ca.size(), cb.size());
    for (size_t i = 0; i < ca.size(); ++i) {
        EXPECT_EQ(ca[i]->fPoint, cb[i]->fPoint);
        EXPECT_EQ(ca[i]->fCaption, cb[i]->fCaption);
        EXPECT_EQ(ca[i]->fAck, cb[i]->fAck);
        EXPECT_EQ(ca[i]->fLevel, cb[i]->fLevel);
        EXPECT_EQ(ca[i]->fbS1, cb[i]->fbS1);
        EXPECT_EQ(ca[i]->fbS2, cb[i]->fbS2);
        EXPECT_EQ(ca[i]->fbS3, cb[i]->fbS3);
        EXPECT_EQ(ca[i]->fbS4, cb[i]->fbS4);
        EXPECT_EQ(ca[i]->fStrColor1, cb[i]->fStrColor1);
        EXPECT_EQ(ca[i]->fstrColor2, cb[i]->fstrColor2);
        // The numbers are derived from the texts above, so this also checks that the conversion
        // was done after loading.
        EXPECT_EQ(ca[i]->fColor, cb[i]->fColor);
        EXPECT_EQ(ca[i]->fBkColor, cb[i]->fBkColor);
        EXPECT_EQ(ca[i]->fiBlink, cb[i]->fiBlink);
    }

    EXPECT_EQ(a.fRuleRec->fbOldFormat, b.fRuleRec->fbOldFormat);
    // Goes through all slots and not just the filled ones, so a value that landed in a wrong slot
    // is found too.
    for (int slot = 1; slot <= TRuleRecords::SlotCount; ++slot)
        for (int f = 0; f < RuleField::Count; ++f)
            EXPECT_EQ((*a.fRuleRec)[slot][f], (*b.fRuleRec)[slot][f]) << "rule " << slot << " " << RuleFieldNames[f];
    EXPECT_EQ(a.fPointRec->fbOldFormat, b.fPointRec->fbOldFormat);
    // A failure names the slot and the field, since one loop checks thousands of values.
    for (int slot = 1; slot <= TPointRecords::SlotCount; ++slot)
        for (int f = 0; f < PointField::Count; ++f)
            EXPECT_EQ((*a.fPointRec)[slot][f], (*b.fPointRec)[slot][f])
                << "point " << slot << " " << PointFieldNames[f];

    // Column checks print the number n, which counts from 1 as in the COLUMN element names.
    for (int n = 1; n <= TColsDef::Count; ++n) {
        const TCol1Def &c = a.fColsDef->Column(n), &d = b.fColsDef->Column(n);
        EXPECT_EQ(c.fName, d.fName) << n;
        EXPECT_EQ(c.fCaption, d.fCaption) << n;
        EXPECT_EQ(c.fVisible, d.fVisible) << n;
        EXPECT_EQ(c.fWidth, d.fWidth) << n;
        EXPECT_EQ(c.fSort, d.fSort) << n;
    }
    for (int n = 0; n < TLevelDef::Count; ++n) {
        const TLevel &l = a.fLevelDef->data[n], &m = b.fLevelDef->data[n];
        EXPECT_EQ(l.CAPTION, m.CAPTION) << n;
        EXPECT_EQ(l.COLOR, m.COLOR) << n;
        EXPECT_EQ(l.SOUND1, m.SOUND1) << n;
        EXPECT_EQ(l.SOUND2, m.SOUND2) << n;
        EXPECT_EQ(l.SOUND3, m.SOUND3) << n;
        EXPECT_EQ(l.ErrorCount, m.ErrorCount) << n;
        EXPECT_EQ(l.ErrorNACK, m.ErrorNACK) << n;
    }
    // Runs the same checks on the normal and the header font. The messages do not say which of the
    // two differs.
    for (auto [p, q] :
         {std::pair{a.fFontDef.get(), b.fFontDef.get()}, std::pair{a.fHFontDef.get(), b.fHFontDef.get()}}) {
        EXPECT_EQ(p->FONT_STYLE, q->FONT_STYLE);
        EXPECT_EQ(p->Pitch, q->Pitch);
        EXPECT_EQ(p->Color, q->Color);
        EXPECT_EQ(p->Name, q->Name);
        EXPECT_EQ(p->size, q->size);
        EXPECT_EQ(p->CharSet, q->CharSet);
    }
    // Entries are compared by number, so values read into the wrong operation show up as two
    // differing entries.
    for (int op = 1; op <= TSecurityDef::Count; ++op) {
        const TSecurityEntry &s = a.fSecurityDef->Entry(op), &t = b.fSecurityDef->Entry(op);
        EXPECT_EQ(s.Enable, t.Enable) << op;
        EXPECT_EQ(s.SaveLog, t.SaveLog) << op;
        EXPECT_EQ(s.Auth1, t.Auth1) << op;
        EXPECT_EQ(s.Auth2, t.Auth2) << op;
        EXPECT_EQ(s.DlgType, t.DlgType) << op;
        EXPECT_EQ(s.ReasonID, t.ReasonID) << op;
        EXPECT_EQ(s.UserStr, t.UserStr) << op;
        EXPECT_EQ(s.UserInt, t.UserInt) << op;
    }

    // The root attributes come last, so they are not reached when the row-colour counts differ.
    EXPECT_EQ(a.fbShowHeaderS, b.fbShowHeaderS);
    EXPECT_EQ(a.fbShowHeaderV, b.fbShowHeaderV);
    EXPECT_EQ(a.fbShowGridV, b.fbShowGridV);
    EXPECT_EQ(a.fbSSSV_S, b.fbSSSV_S);
    EXPECT_EQ(a.fbSSSV_V, b.fbSSSV_V);
    EXPECT_EQ(a.fbSoundS, b.fbSoundS);
    EXPECT_EQ(a.fbSoundV, b.fbSoundV);
    EXPECT_EQ(a.fbIndicator, b.fbIndicator);
    EXPECT_EQ(a.fbHeader, b.fbHeader);
    EXPECT_EQ(a.fbLuaMode, b.fbLuaMode);
    EXPECT_EQ(a.fiSilent, b.fiSilent);
    EXPECT_EQ(a.fiDblClick, b.fiDblClick);
}
