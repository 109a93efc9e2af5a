// Reading and writing the panel document in stream order: first half (windows 0 to 8, stacking
// 0 to 8, trailer), the control block, second half (header, windows 9 to 16, stacking 9 to 16).
#include "panel/document/PanelDocument.h"

#include <cstdlib>
#include <vector>

// A read starts from these values, so whatever a damaged document does not reach keeps them.
// Window 16, for example, spans 330 to 720 across and 330 to 620 down.
TPanelDocument::TPanelDocument() {
    for (int i = 0; i < PanelWindowCount; ++i) {
        TPanelWindowRecord &w = Windows[i];
        int a = 10 + 20 * i;
        w.Caption = "Window" + std::to_string(i);
        w.Left = a;
        w.Top = a;
        w.Right = a + 390;
        w.Bottom = a + 290;
        w.Visible = i == 0 ? 1 : 0;
    }
    Stacking.fill(-1);
    // Records 2 and 3 start as formatted default records, not as empty texts, because parsing an
    // empty record gives other values than the defaults, such as Right1 0 instead of 1.
    Trailer[2] = FormatPanelSecurity({});
    Trailer[3] = FormatPanelBaRecord({});
    for (int i = 0; i < 28; ++i)
        TrailerReserved[i] = i + 2;
}

namespace {

// The stream has no field tags, so the order of these reads is the format itself. It must match
// WriteWindow call for call; one read moved or dropped shifts everything after it.
TPanelWindowRecord ReadWindow(TPanelArchiveReader &in) {
    TPanelWindowRecord w;
    w.Caption = in.ReadText("a window caption");
    w.Left = in.ReadInt32("a window rectangle");
    w.Top = in.ReadInt32("a window rectangle");
    w.Right = in.ReadInt32("a window rectangle");
    w.Bottom = in.ReadInt32("a window rectangle");
    w.Path = in.ReadText("a window's document path");
    w.Visible = in.ReadInt32("a window's visibility");
    w.Flags = in.ReadInt32("a window's flags");
    w.TitleMarker = in.ReadText("a window's title marker");
    w.BorderMarker = in.ReadText("a window's border marker");
    // The eight reserved texts are kept only so that they can be written back unchanged.
    for (std::string &text : w.Reserved)
        text = in.ReadText("a window record");
    return w;
}

void WriteWindow(TPanelArchiveWriter &out, const TPanelWindowRecord &w) {
    out.WriteText(w.Caption);
    out.WriteInt32(w.Left);
    out.WriteInt32(w.Top);
    out.WriteInt32(w.Right);
    out.WriteInt32(w.Bottom);
    out.WriteText(w.Path);
    out.WriteInt32(w.Visible);
    out.WriteInt32(w.Flags);
    out.WriteText(w.TitleMarker);
    out.WriteText(w.BorderMarker);
    for (const std::string &text : w.Reserved)
        out.WriteText(text);
}

std::string WindowError(int window, const EPanelDocument &e) {
    return "window record " + std::to_string(window) + ": " + e.what();
}

} // namespace

// Reads in sections and raises Stage after each one that is complete. Apart from the control
// block, a section is read into locals and copied to the document at its end, so a cut never
// leaves it half applied. Archive errors are caught here and reported through Stage and Error.
TPanelReadResult ReadPanelDocument(std::string_view bytes) {
    TPanelReadResult result;
    TPanelDocument &d = result.Document;
    TPanelArchiveReader in(bytes);
    int window = 0;
    try {
        // The window records are applied only when the whole half's records are there.
        std::array<TPanelWindowRecord, PanelFirstHalfWindows> first;
        for (window = 0; window < PanelFirstHalfWindows; ++window)
            first[window] = ReadWindow(in);
        for (int i = 0; i < PanelFirstHalfWindows; ++i)
            d.Windows[i] = first[i];
    } catch (const EPanelDocument &e) {
        // The loop variable is declared outside the try so that it still tells which record was
        // being read.
        result.Error = WindowError(window, e);
        return result;
    }
    result.Stage = TPanelReadStage::FirstWindows;
    try {
        std::array<std::int32_t, PanelWindowCount> stacking;
        // Entries 9 to 16 come only with the second half, so they stay at -1 if the document ends
        // before them.
        stacking.fill(-1);
        for (int k = 0; k < PanelFirstHalfWindows; ++k)
            stacking[k] = in.ReadInt32("the stacking entries");
        std::array<std::string, PanelTrailerRecords> trailer;
        // The temporary label lives until the end of the full expression, which covers the whole
        // ReadText call.
        for (int r = 0; r < PanelTrailerRecords; ++r)
            trailer[r] = in.ReadText(("trailer record " + std::to_string(r)).c_str());
        std::int32_t width = in.ReadInt32("the design size");
        std::int32_t height = in.ReadInt32("the design size");
        std::array<std::int32_t, 28> reserved;
        for (std::int32_t &n : reserved)
            n = in.ReadInt32("the trailer");
        // Copied only after the last read of the section. A cut in the reserved numbers therefore
        // also leaves the stacking, the trailer texts and the design size at their defaults.
        d.Stacking = stacking;
        d.Trailer = trailer;
        d.DesignWidth = width;
        d.DesignHeight = height;
        d.TrailerReserved = reserved;
    } catch (const EPanelDocument &e) {
        result.Error = e.what();
        return result;
    }
    result.Stage = TPanelReadStage::FirstHalf;
    try {
        // This block is read straight into the document, so a cut inside it leaves the values read
        // so far, with Stage still at FirstHalf.
        TPanelControlBlock &b = d.ControlBlock;
        for (std::int32_t &n : b.Numbers1)
            n = in.ReadInt32("the control block");
        for (std::string &t : b.Texts1)
            t = in.ReadText("the control block");
        for (std::int32_t &n : b.Numbers2)
            n = in.ReadInt32("the control block");
        for (std::string &t : b.Texts2)
            t = in.ReadText("the control block");
    } catch (const EPanelDocument &e) {
        result.Error = e.what();
        return result;
    }
    // A cut from here up to the last window record ends as SecondHalfCut, with the half header and
    // windows 9 to 16 still at their defaults.
    try {
        // The block's last three numbers may be missing; the second half then reads nothing.
        for (std::int32_t &n : d.ControlBlock.Numbers3)
            n = in.ReadInt32("the control block");
        TPanelHalfHeader header;
        for (std::int32_t &n : header.Numbers)
            n = in.ReadInt32("the second half's header");
        header.Text = in.ReadText("the second half's header");
        std::array<TPanelWindowRecord, PanelWindowCount - PanelFirstHalfWindows> second;
        // The local array starts at 0 while the window numbers start at 9, so window 12 is held in
        // second[3].
        for (window = PanelFirstHalfWindows; window < PanelWindowCount; ++window)
            second[window - PanelFirstHalfWindows] = ReadWindow(in);
        d.HalfHeader = header;
        for (int i = PanelFirstHalfWindows; i < PanelWindowCount; ++i)
            d.Windows[i] = second[i - PanelFirstHalfWindows];
    } catch (const EPanelDocument &e) {
        result.Stage = TPanelReadStage::SecondHalfCut;
        result.Error = window >= PanelFirstHalfWindows && window < PanelWindowCount ? WindowError(window, e) : e.what();
        return result;
    }
    result.Stage = TPanelReadStage::SecondWindows;
    try {
        // The eight entries are applied together; if one is missing, all of them stay at -1
        // although the windows are already in place.
        std::array<std::int32_t, PanelWindowCount - PanelFirstHalfWindows> stacking;
        for (std::int32_t &n : stacking)
            n = in.ReadInt32("the stacking entries");
        for (int k = PanelFirstHalfWindows; k < PanelWindowCount; ++k)
            d.Stacking[k] = stacking[k - PanelFirstHalfWindows];
    } catch (const EPanelDocument &e) {
        result.Error = e.what();
        return result;
    }
    result.Stage = TPanelReadStage::Complete;
    return result;
}

// Must write the sections in exactly the order ReadPanelDocument reads them. The counts are fixed
// by the array sizes and are not stored, so changing a size changes the format.
std::string WritePanelDocument(const TPanelDocument &d) {
    TPanelArchiveWriter out;
    for (int i = 0; i < PanelFirstHalfWindows; ++i)
        WriteWindow(out, d.Windows[i]);
    for (int k = 0; k < PanelFirstHalfWindows; ++k)
        out.WriteInt32(d.Stacking[k]);
    for (const std::string &record : d.Trailer)
        out.WriteText(record);
    out.WriteInt32(d.DesignWidth);
    out.WriteInt32(d.DesignHeight);
    for (std::int32_t n : d.TrailerReserved)
        out.WriteInt32(n);
    const TPanelControlBlock &b = d.ControlBlock;
    for (std::int32_t n : b.Numbers1)
        out.WriteInt32(n);
    for (const std::string &t : b.Texts1)
        out.WriteText(t);
    for (std::int32_t n : b.Numbers2)
        out.WriteInt32(n);
    for (const std::string &t : b.Texts2)
        out.WriteText(t);
    for (std::int32_t n : b.Numbers3)
        out.WriteInt32(n);
    for (std::int32_t n : d.HalfHeader.Numbers)
        out.WriteInt32(n);
    out.WriteText(d.HalfHeader.Text);
    for (int i = PanelFirstHalfWindows; i < PanelWindowCount; ++i)
        WriteWindow(out, d.Windows[i]);
    for (int k = PanelFirstHalfWindows; k < PanelWindowCount; ++k)
        out.WriteInt32(d.Stacking[k]);
    return out.Bytes();
}

namespace {

// Fields one at a time: the text up to the next TAB; a missing field is empty.
class TFieldReader {
public:
    // Only a reference is kept, so the record must outlive the reader; a temporary string must not
    // be passed.
    explicit TFieldReader(const std::string &text) : FText(text) {}
    std::string Next() {
        if (FPos >= FText.size())
            return {};
        std::size_t tab = FText.find('\t', FPos);
        // For "5", TAB, TAB, "1" the calls give "5", an empty field and "1". The position goes
        // from 0 to 2, to 3 and then to the end, after which each call returns an empty text.
        std::string field = FText.substr(FPos, tab == std::string::npos ? std::string::npos : tab - FPos);
        FPos = tab == std::string::npos ? FText.size() : tab + 1;
        return field;
    }
    // Only the exact text "1" is true; an empty field, "yes" or "01" is false.
    bool Bool() { return Next() == "1"; }
    // Decimal as the C library reads it: leading digits, else 0.
    int Number() { return std::atoi(Next().c_str()); }

private:
    const std::string &FText;
    std::size_t FPos = 0;
};

// The last field gets a TAB too, so the fields "0", "" and "1" become "0", TAB, TAB, "1", TAB.
std::string Join(const std::vector<std::string> &fields) {
    std::string text;
    for (const std::string &field : fields)
        text += field + '\t';
    return text;
}

std::string BoolText(bool value) { return value ? "1" : "0"; }

} // namespace

// Fields are known only by position, so the calls must keep this order. A missing field is still
// assigned and replaces the member's default: Right1 becomes 0, not 1.
TPanelSecurityRecord ParsePanelSecurity(const std::string &record) {
    TFieldReader f(record);
    TPanelSecurityRecord s;
    s.Security = f.Bool();
    s.LogoffMinutes = f.Number();
    s.Kept = f.Next();
    s.Right1 = f.Number();
    s.Right2 = f.Number();
    s.LogText = f.Next();
    s.LogNumber = f.Number();
    s.Prompt = f.Next();
    s.LoginLog = f.Bool();
    s.NoLoginScreen = f.Bool();
    s.Window0AtBottom = f.Bool();
    s.Window8OnTop = f.Bool();
    // Compared with "0" instead of read as a flag, so that a short record without this field
    // leaves the user list on.
    s.UserList = f.Next() != "0";
    s.DesktopLock = f.Bool();
    s.ClearHistory = f.Bool();
    return s;
}

// The order must match ParsePanelSecurity. Kept, LogText and Prompt go out as they are and must
// hold no TAB, since a TAB ends a field.
std::string FormatPanelSecurity(const TPanelSecurityRecord &s) {
    return Join({BoolText(s.Security), std::to_string(s.LogoffMinutes), s.Kept, std::to_string(s.Right1),
                 std::to_string(s.Right2), s.LogText, std::to_string(s.LogNumber), s.Prompt, BoolText(s.LoginLog),
                 BoolText(s.NoLoginScreen), BoolText(s.Window0AtBottom), BoolText(s.Window8OnTop),
                 BoolText(s.UserList), BoolText(s.DesktopLock), BoolText(s.ClearHistory)});
}

// An empty record gives ViewWindow 0, while a default-constructed one has 1.
TPanelBaRecord ParsePanelBaRecord(const std::string &record) {
    TFieldReader f(record);
    TPanelBaRecord r;
    r.KeptFlag = f.Bool();
    r.KeptText = f.Next();
    r.ViewWindow = f.Number();
    return r;
}

std::string FormatPanelBaRecord(const TPanelBaRecord &r) {
    return Join({BoolText(r.KeptFlag), r.KeptText, std::to_string(r.ViewWindow)});
}
