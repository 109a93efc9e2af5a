// Printer settings: selecting the printer by its exact name, keeping a saved copy of its
// device mode that belongs to one printer (dsPrinterName), falling back to orientation, paper
// and source numbers on another printer, custom paper forms, and the streamed values.
#include "shared/remote/print/plSetPrinter.h"

#include <QDialog>

#include <cmath>
#include <fstream>
#include <sstream>

#include "platform/system/ReplaceFile.h"
#include "shared/remote/print/PrinterSetupDialog.h"

namespace {

std::string Upper(std::string s) {
    for (char &c : s)
        c = char(std::toupper(uint8_t(c)));
    return s;
}

} // namespace

TplSetPrinter::TplSetPrinter() {
    FPrintersCount = Printer().PrinterCount();
}

TplSetPrinter::~TplSetPrinter() = default;

int TplSetPrinter::PrintersCount() {
    FPrintersCount = Printer().PrinterCount();
    return FPrintersCount;
}

std::string TplSetPrinter::MatchedName(const std::string &name) {
    int i = Printer().IndexOf(name);
    return i < 0 ? std::string() : Printer().Printers()[size_t(i)].Name;
}

std::string TplSetPrinter::PrinterName() {
    return HasPrinters() ? MatchedName(FPrinterName) : std::string();
}

bool TplSetPrinter::TrySetPrinterName(const std::string &value) {
    if (FReading) {
        FPrinterName = value;
        return true;
    }
    if (!HasPrinters())
        return false;
    std::string matched = MatchedName(value);
    if (matched.empty())
        return false;
    std::string old = FPrinterName;
    FPrinterName = matched;
    SelectByName();
    ApplyStoredSettings();
    if (Upper(old) != Upper(matched) && OnPrinterChange)
        OnPrinterChange(this);
    return true;
}

void TplSetPrinter::SetPrinterName(const std::string &value) {
    if (!TrySetPrinterName(value) && HasPrinters())
        throw EPrinterNotFound(value);
}

void TplSetPrinter::SetPrinterNumber(int value) {
    if (!HasPrinters())
        return;
    std::vector<TPrinterInfo> list = Printer().Printers();
    int index = (value < 0 || value >= int(list.size())) ? Printer().DefaultIndex() : value;
    std::string old = FPrinterName;
    FPrinterName = list[size_t(index)].Name;
    SelectByName();
    ApplyStoredSettings();
    if (Upper(old) != Upper(FPrinterName) && OnPrinterChange)
        OnPrinterChange(this);
}

void TplSetPrinter::SelectByName() {
    if (FPrinterName.empty()) {
        // No printer chosen yet: the default one is this component's printer.
        Printer().SetPrinterIndex(-1);
        FPrinterName = Printer().CurrentName();
    }
    FPrinterNumber = Printer().IndexOf(FPrinterName);
    if (FPrinterNumber < 0)
        throw EPrinterNotFound(FPrinterName);
    Printer().SetPrinterIndex(FPrinterNumber);
    TakeFromPrinterObject();
}

void TplSetPrinter::TakeFromPrinterObject() {
    TPrinterInfo info = Printer().Current();
    ADevice = info.Name;
    ADriver = info.Driver;
    APort = info.Port;
}

TDevMode &TplSetPrinter::LockDevMode() {
    if (Upper(Printer().CurrentName()) != Upper(FPrinterName) || FPrinterName.empty()) {
        SelectByName();
        ApplyStoredSettings();
    }
    TakeFromPrinterObject();
    FLocked = Printer().DevMode();
    return FLocked;
}

void TplSetPrinter::UnlockDevMode() {
    Printer().SetDevMode(FLocked);
}

void TplSetPrinter::CaptureDevMode() {
    if (!HasPrinters())
        return;
    TakeFromPrinterObject();
    const TDevMode &d = Printer().DevMode();
    ASettings = d.ToBytes();
    FDevSize = int(ASettings.size());
    FOrientation = d.Orientation != DMORIENT_PORTRAIT ? poLandscape : poPortrait;
    FPaperNumber = d.PaperSize;
    FBinNumber = d.DefaultSource;
    FDriverVersion = int(d.DriverVersion);
    const TPrinterInfo info = Printer().Current();
    const TPaperInfo *paper = info.FindPaper(d.PaperSize);
    FPaperName = paper ? paper->Name : (d.PaperSize == DMPAPER_USER ? FCustomPaperName : std::string());
}

bool TplSetPrinter::MergeDevMode(TDevMode &devMode) {
    if (!Printer().MergeDevMode(devMode))
        return false;
    Printer().SetDevMode(devMode);
    CaptureDevMode();
    return true;
}

bool TplSetPrinter::ApplyStoredSettings() {
    if (!HasPrinters())
        return true;
    bool ok = false;
    if (FdsPrinterName == FPrinterName && FDevSize > 0) {
        TDevMode saved;
        // A copy of another size (another driver) cannot be used.
        if (FDevSize == int(TDevMode::kSize) && int(ASettings.size()) == FDevSize &&
            TDevMode::TryFromBytes(ASettings, saved))
            ok = MergeDevMode(saved);
    }
    if (!ok) {
        ASettings.clear();
        FDevSize = 0;
        TDevMode d = Printer().DevMode();
        if (d.Fields & DM_PAPERSIZE) {
            if (d.Fields & DM_ORIENTATION)
                d.Orientation = FOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
            d.PaperSize = int16_t(FPaperNumber);
            if (d.Fields & DM_DEFAULTSOURCE)
                d.DefaultSource = int16_t(FBinNumber);
            if (!MergeDevMode(d)) {
                // Numbers this driver does not know: its defaults stand.
                Printer().SetDevMode(Printer().Current().DefaultDevMode());
                TDevMode fallback = Printer().DevMode();
                if (fallback.Fields & DM_ORIENTATION)
                    fallback.Orientation = FOrientation == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
                if (!MergeDevMode(fallback))
                    CaptureDevMode();
            }
        }
        ok = false;
    }
    FdsPrinterName = FPrinterName;
    return ok;
}

void TplSetPrinter::CallSetting() {
    if (!HasPrinters())
        return;
    SelectByName();
    ApplyStoredSettings();
}

void TplSetPrinter::Loaded() {
    if (!HasPrinters())
        return;
    if (!FPrinterName.empty() && Printer().IndexOf(FPrinterName) < 0) {
        // The printer of the stored settings is gone; PrinterName reads empty until one is set.
        FPrinterNumber = -1;
        return;
    }
    SelectByName();
    ApplyStoredSettings();
}

void TplSetPrinter::GetPrinterInfo(bool getFlag) {
    if (!HasPrinters())
        return;
    FPrinterName = Printer().CurrentName();
    if (getFlag) {
        SelectByName();
        return;
    }
    CaptureDevMode();
    if (FPrinterName != FdsPrinterName)
        SelectByName();
    ApplyStoredSettings();
}

template <class F> void TplSetPrinter::WriteField(uint32_t field, F write) {
    if (!HasPrinters())
        return;
    TDevMode d = LockDevMode();
    if (d.Fields & field) {
        write(d);
        if (MergeDevMode(d))
            FLocked = d;
    }
    UnlockDevMode();
}

TPrinterOrientation TplSetPrinter::Orientation() {
    if (!HasPrinters())
        return poPortrait;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    return d.Orientation != DMORIENT_PORTRAIT ? poLandscape : poPortrait;
}

void TplSetPrinter::SetOrientationValue(TPrinterOrientation value) {
    WriteField(DM_ORIENTATION,
               [&](TDevMode &d) { d.Orientation = value == poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT; });
}

int TplSetPrinter::PaperNumber() {
    if (!HasPrinters())
        return 0;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    return d.PaperSize;
}

void TplSetPrinter::SetPaperNumberValue(int value) {
    WriteField(DM_PAPERSIZE, [&](TDevMode &d) {
        d.PaperSize = int16_t(value);
        d.PaperWidth = d.PaperLength = 0;
    });
}

std::string TplSetPrinter::PaperName() {
    if (!HasPrinters())
        return "";
    int number = PaperNumber();
    const TPrinterInfo info = Printer().Current();
    if (const TPaperInfo *paper = info.FindPaper(number))
        return paper->Name;
    return number == DMPAPER_USER ? FCustomPaperName : std::string();
}

void TplSetPrinter::SetPaperNameValue(const std::string &value) {
    if (!HasPrinters())
        return;
    LockDevMode();
    UnlockDevMode();
    const TPrinterInfo info = Printer().Current();
    if (const TPaperInfo *paper = info.FindPaper(value))
        SetPaperNumberValue(paper->Number);
}

int TplSetPrinter::BinNumber() {
    if (!HasPrinters())
        return 0;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    return d.DefaultSource;
}

void TplSetPrinter::SetBinNumberValue(int value) {
    WriteField(DM_DEFAULTSOURCE, [&](TDevMode &d) { d.DefaultSource = int16_t(value); });
}

std::string TplSetPrinter::BinName() {
    if (!HasPrinters())
        return "";
    int number = BinNumber();
    const TPrinterInfo info = Printer().Current();
    for (const TBinInfo &bin : info.Bins)
        if (bin.Number == number)
            return bin.Name;
    return "";
}

void TplSetPrinter::SetBinNameValue(const std::string &value) {
    if (!HasPrinters())
        return;
    LockDevMode();
    UnlockDevMode();
    const TPrinterInfo info = Printer().Current();
    for (const TBinInfo &bin : info.Bins)
        if (bin.Name == value) {
            SetBinNumberValue(bin.Number);
            return;
        }
}

int TplSetPrinter::DriverVersion() {
    if (!HasPrinters())
        return 0;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    return int(d.DriverVersion);
}

int TplSetPrinter::Color() {
    if (!HasPrinters())
        return 1;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    return d.Color;
}

void TplSetPrinter::SetColor(int value) {
    WriteField(DM_COLOR, [&](TDevMode &d) { d.Color = int16_t(value); });
}

int TplSetPrinter::ColorBit() {
    if (!HasPrinters() || Color() != DMCOLOR_COLOR)
        return 0;
    return Printer().ColorBits();
}

int TplSetPrinter::Collate() {
    if (!HasPrinters())
        return 0;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    return d.Collate;
}

void TplSetPrinter::SetCollate(int value) {
    WriteField(DM_COLLATE, [&](TDevMode &d) {
        if (d.Copies > 1)
            d.Collate = int16_t(value);
    });
}

int TplSetPrinter::Copies() {
    if (!HasPrinters())
        return 1;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    return d.Copies;
}

void TplSetPrinter::SetCopies(int value) {
    WriteField(DM_COPIES, [&](TDevMode &d) {
        d.Copies = int16_t(value);
        if (value <= 1 && (d.Fields & DM_COLLATE))
            d.Collate = 0;
    });
}

int TplSetPrinter::Duplex() {
    if (!HasPrinters())
        return 1;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    return d.Duplex;
}

void TplSetPrinter::SetDuplex(int value) {
    WriteField(DM_DUPLEX, [&](TDevMode &d) { d.Duplex = int16_t(value); });
}

int TplSetPrinter::GetGeometry(int index) {
    if (!HasPrinters())
        return 0;
    LockDevMode();
    UnlockDevMode();
    TPrinter &p = Printer();
    switch (index) {
    case 1:
        return p.YResolution();
    case 2:
        return p.XResolution();
    case 3:
        return p.PhysicalWidth();
    case 4:
        return p.PhysicalHeight();
    case 5:
        return p.PageWidth();
    case 6:
        return p.PageHeight();
    case 7:
        return p.OffsetY();
    case 8:
        return p.OffsetY() + p.PageHeight();
    case 9:
        return p.OffsetX();
    case 10:
        return p.OffsetX() + p.PageWidth();
    default:
        return 0;
    }
}

const std::vector<std::string> &TplSetPrinter::PrinterList() {
    FPrinterList.clear();
    for (const TPrinterInfo &info : Printer().Printers())
        if (!info.Hidden)
            FPrinterList.push_back(info.Name);
    std::sort(FPrinterList.begin(), FPrinterList.end());
    return FPrinterList;
}

const std::vector<std::string> &TplSetPrinter::PaperList() {
    FPaperList.clear();
    if (HasPrinters()) {
        LockDevMode();
        UnlockDevMode();
        const TPrinterInfo info = Printer().Current();
        for (const TPaperInfo &paper : info.Papers)
            FPaperList.push_back(paper.Name);
    }
    return FPaperList;
}

const std::vector<std::string> &TplSetPrinter::BinList() {
    FBinList.clear();
    if (HasPrinters()) {
        LockDevMode();
        UnlockDevMode();
        const TPrinterInfo info = Printer().Current();
        for (const TBinInfo &bin : info.Bins)
            FBinList.push_back(bin.Name);
    }
    return FBinList;
}

bool TplSetPrinter::SetPaperName(const std::string &paperStr) {
    SetPaperNameValue(paperStr);
    return PaperName() == paperStr;
}

bool TplSetPrinter::SetPaperNumber(int index) {
    SetPaperNumberValue(index);
    return PaperNumber() == index;
}

bool TplSetPrinter::SetOrientation(TPrinterOrientation orient) {
    SetOrientationValue(orient);
    return Orientation() == orient;
}

bool TplSetPrinter::SetBinName(const std::string &binStr) {
    SetBinNameValue(binStr);
    return BinName() == binStr;
}

bool TplSetPrinter::SetUserPaper(const std::string &userPaperName, int customW, int customH) {
    if (!HasPrinters() || userPaperName.empty() || customW <= 0 || customH <= 0)
        return false;
    LockDevMode();
    UnlockDevMode();
    TPrinter &p = Printer();
    const TPrinterInfo info = Printer().Current();
    if (info.FindPaper(userPaperName) || !p.AddForm(userPaperName, customW, customH))
        p.SetForm(userPaperName, customW, customH);
    TDevMode d = LockDevMode();
    const TPrinterInfo withForm = Printer().Current();
    const TPaperInfo *paper = withForm.FindPaper(userPaperName);
    d.FormName = userPaperName;
    d.PaperSize = int16_t(paper ? paper->Number : DMPAPER_USER);
    d.PaperLength = int16_t(customH);
    d.PaperWidth = int16_t(customW);
    FCustomPaperName = userPaperName;
    bool ok = MergeDevMode(d);
    if (ok)
        FLocked = d;
    UnlockDevMode();
    if (!ok)
        p.DeleteForm(userPaperName);
    if (ok) {
        // The paper the driver really made, back in 0.1 mm.
        auto back = [](int px, int dpi) { return int(std::ceil(px * 254.0 / dpi)); };
        int w = back(p.PhysicalWidth(), p.XResolution()), h = back(p.PhysicalHeight(), p.YResolution());
        if (Orientation() == poLandscape)
            std::swap(w, h);
        ok = std::abs(w - customW) <= 2 && std::abs(h - customH) <= 2;
    }
    if (!ok)
        FCustomPaperName.clear();
    return ok;
}

bool TplSetPrinter::DeleteUserPaper(const std::string &userPaperName) {
    if (!HasPrinters())
        return false;
    LockDevMode();
    UnlockDevMode();
    if (!Printer().DeleteForm(userPaperName))
        return false;
    FCustomPaperName.clear();
    return true;
}

TStreamedComponent TplSetPrinter::WriteState() const {
    TStreamedComponent c;
    c.ClassName = "TplSetPrinter";
    c.Name = Name;
    if (!FPrinterName.empty())
        c.Add("PrinterName", TStreamValue::String(FPrinterName));
    c.Add("DevDataSize", TStreamValue::Integer(FDevSize));
    c.Add("ADevData", TStreamValue::Binary(ASettings));
    c.Add("DesignValue",
          TStreamValue::MakeList({TStreamValue::String(FdsPrinterName),
                                  TStreamValue::Integer(FOrientation == poLandscape ? 1 : 0),
                                  TStreamValue::String(FPaperName), TStreamValue::Integer(FPaperNumber),
                                  TStreamValue::Integer(FBinNumber), TStreamValue::Integer(FDriverVersion)}));
    return c;
}

void TplSetPrinter::ReadState(const TStreamedComponent &component) {
    FReading = true;
    Name = component.Name;
    int devDataSize = -1;
    for (const auto &[name, v] : component.Properties) {
        if (name == "PrinterName" && v.Kind == TStreamValue::vaUTF8String) {
            FPrinterName = v.Bytes;
        } else if (name == "DevDataSize" && v.Kind == TStreamValue::vaInt32) {
            devDataSize = v.Int;
        } else if (name == "ADevData" && v.Kind == TStreamValue::vaBinary) {
            ASettings.clear();
            FDevSize = 0;
            if (int(v.Bytes.size()) == devDataSize) {
                ASettings = v.Bytes;
                FDevSize = devDataSize;
            }
        } else if (name == "DesignValue" && v.Kind == TStreamValue::vaList) {
            const auto &l = v.List;
            const TStreamValue::TKind kinds[] = {TStreamValue::vaUTF8String, TStreamValue::vaInt32,
                                                 TStreamValue::vaUTF8String, TStreamValue::vaInt32,
                                                 TStreamValue::vaInt32,      TStreamValue::vaInt32};
            bool wellFormed = l.size() == 6;
            for (size_t i = 0; wellFormed && i < 6; ++i)
                wellFormed = l[i].Kind == kinds[i];
            if (wellFormed) {
                FdsPrinterName = l[0].Bytes;
                FOrientation = l[1].Int == 1 ? poLandscape : poPortrait;
                FPaperName = l[2].Bytes;
                FPaperNumber = l[3].Int;
                FBinNumber = l[4].Int;
                FDriverVersion = l[5].Int;
            }
        }
    }
    FReading = false;
}

bool TplSetPrinter::SaveToFile(const std::string &file) {
    if (!HasPrinters())
        return false;
    try {
        // Replaced whole: a write that fails leaves the stored settings as they were.
        return WriteWholeFile(file, WriteComponent(WriteState())) == 0;
    } catch (const std::exception &) {
        return false;
    }
}

bool TplSetPrinter::LoadFromFile(const std::string &file) {
    if (!HasPrinters())
        return false;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    std::stringstream bytes;
    bytes << in.rdbuf();
    TStreamedComponent c;
    if (!TryReadComponent(bytes.str(), c) || c.ClassName != "TplSetPrinter")
        return false;
    try {
        ReadState(c);
        Loaded();
        return true;
    } catch (const EPrinterError &) {
        return false;
    }
}

bool TplSetPrinter::ShowDialog(QWidget *parent) {
    if (!HasPrinters())
        return false;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    TPrinterSetupDialog dialog(parent, false);
    dialog.Load(Printer().Current(), d);
    bool ok = dialog.exec() == QDialog::Accepted;
    if (ok) {
        TDevMode chosen = dialog.DevMode();
        ok = MergeDevMode(chosen);
    }
    if (OnDialogClose)
        OnDialogClose(this, ok ? 1 : 2);
    return ok;
}

bool TplSetPrinter::ShowSetupDialog(QWidget *parent) {
    if (!HasPrinters())
        return false;
    TDevMode d = LockDevMode();
    UnlockDevMode();
    TPrinterSetupDialog dialog(parent, true);
    dialog.Load(Printer().Current(), d);
    if (OnSetupDialogShow)
        OnSetupDialogShow(this);
    bool ok = dialog.exec() == QDialog::Accepted;
    if (OnSetupDialogClose)
        OnSetupDialogClose(this);
    if (!ok)
        return false;
    int index = Printer().IndexOf(dialog.PrinterName());
    if (index < 0)
        return false;
    Printer().SetPrinterIndex(index);
    TDevMode chosen = dialog.DevMode();
    if (!Printer().MergeDevMode(chosen))
        chosen = Printer().DevMode();
    Printer().SetDevMode(chosen);
    FPrinterNumber = Printer().PrinterIndex();
    FPrinterName = Printer().CurrentName();
    FdsPrinterName = FPrinterName;
    CaptureDevMode();
    return true;
}

std::string SaveSetPrinterToStream(const TplSetPrinter &printer) {
    return WriteComponent(printer.WriteState());
}

bool LoadSetPrinterFromStream(TplSetPrinter &printer, const std::string &bytes) {
    TStreamedComponent c;
    if (!TryReadComponent(bytes, c) || c.ClassName != "TplSetPrinter")
        return false;
    printer.ReadState(c);
    printer.Loaded();
    return true;
}
