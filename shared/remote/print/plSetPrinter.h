// Printer settings of the print family: one printer's name, paper, source, orientation,
// copies, colour, duplex and collation, captured from the printer object or a dialog, applied
// before pages are made or printed, and kept across sessions as streamed values.
#pragma once

#include <QObject>

#include <functional>
#include <string>
#include <vector>

#include "platform/print/Printer.h"
#include "shared/remote/print/ComponentStream.h"

class QWidget;

enum TPrinterOrientation { poPortrait, poLandscape };

// Raised when a printer is asked for by a name that no installed printer has.
class EPrinterNotFound : public EPrinterError {
public:
    explicit EPrinterNotFound(const std::string &name)
        : EPrinterError("no printer named \"" + name + "\" is installed"), FName(name) {}
    const std::string &Name() const { return FName; }

private:
    std::string FName;
};

struct TplPrinterProperties {};

class TplSetPrinter {
public:
    using TplPrtDialogCloseEvent = std::function<void(TplSetPrinter *sender, int id)>;
    using TNotifyEvent = std::function<void(TplSetPrinter *sender)>;

    TplSetPrinter();
    ~TplSetPrinter();
    TplSetPrinter(const TplSetPrinter &) = delete;
    TplSetPrinter &operator=(const TplSetPrinter &) = delete;

    std::string Name; // component name
    TplPrinterProperties Properties;
    TplPrtDialogCloseEvent OnDialogClose;
    TNotifyEvent OnPrinterChange, OnSetupDialogShow, OnSetupDialogClose;

    void Loaded();
    // Selects this component's printer and applies its stored settings; EPrinterNotFound
    // when a printer name is set that no longer exists.
    void CallSetting();
    void GetPrinterInfo(bool getFlag);
    // The printer's own properties dialog, and the set-up dialog with the printer choice.
    bool ShowDialog(QWidget *parent = nullptr);
    bool ShowSetupDialog(QWidget *parent = nullptr);
    bool SetUserPaper(const std::string &userPaperName, int customW, int customH);
    bool DeleteUserPaper(const std::string &userPaperName);
    bool SetPaperName(const std::string &paperStr);
    bool SetPaperNumber(int index);
    bool SetOrientation(TPrinterOrientation orient);
    bool SetBinName(const std::string &binStr);
    bool SaveToFile(const std::string &file);
    bool LoadFromFile(const std::string &file);

    // Streaming: the component's persistent values, and reading them back.
    TStreamedComponent WriteState() const;
    void ReadState(const TStreamedComponent &component);

    int PrintersCount();
    std::string PrinterName();
    // Exact name, case-insensitive; EPrinterNotFound for an unknown one (nothing changes).
    void SetPrinterName(const std::string &value);
    bool TrySetPrinterName(const std::string &value);
    const std::string &dsPrinterName() const { return FdsPrinterName; }
    int PrinterNumber() const { return FPrinterNumber; }
    void SetPrinterNumber(int value);

    TPrinterOrientation Orientation();
    void SetOrientationValue(TPrinterOrientation value);
    std::string PaperName();
    void SetPaperNameValue(const std::string &value);
    int PaperNumber();
    void SetPaperNumberValue(int value);
    int DriverVersion();
    std::string BinName();
    void SetBinNameValue(const std::string &value);
    int BinNumber();
    void SetBinNumberValue(int value);
    int ColorBit();
    int Color();
    void SetColor(int value);
    int Collate();
    void SetCollate(int value);
    int Copies();
    void SetCopies(int value);
    int Duplex();
    void SetDuplex(int value);
    const std::string &CustomPaperName() const { return FCustomPaperName; }

    // Geometry of the current printer, device pixels; 0 without printers or for another index.
    int GetGeometry(int index);
    int YResolution() { return GetGeometry(1); }
    int XResolution() { return GetGeometry(2); }
    int PaperWidth() { return GetGeometry(3); }
    int PaperHeight() { return GetGeometry(4); }
    int PageWidth() { return GetGeometry(5); }
    int PageHeight() { return GetGeometry(6); }
    int TopOffset() { return GetGeometry(7); }
    int BottomOffset() { return GetGeometry(8); }
    int LeftOffset() { return GetGeometry(9); }
    int RightOffset() { return GetGeometry(10); }

    const std::vector<std::string> &PrinterList();
    const std::vector<std::string> &PaperList();
    const std::vector<std::string> &BinList();

    // The saved device-mode copy, as streamed in "ADevData".
    const std::string &SavedDevMode() const { return ASettings; }
    int DevSize() const { return FDevSize; }

private:
    bool HasPrinters() { return PrintersCount() > 0; }
    std::string MatchedName(const std::string &name);
    void SelectByName();
    TDevMode &LockDevMode();
    void UnlockDevMode();
    void CaptureDevMode();
    bool MergeDevMode(TDevMode &devMode);
    bool ApplyStoredSettings();
    void TakeFromPrinterObject();
    template <class F> void WriteField(uint32_t field, F write);

    std::string ADevice, ADriver, APort;
    TDevMode FLocked;
    bool FLocking = false;
    std::string FCustomPaperName;
    int FDevSize = 0;
    std::string ASettings;
    int FPrintersCount = 0;
    std::string FPrinterName;
    std::string FdsPrinterName;
    int FPrinterNumber = -1;
    TPrinterOrientation FOrientation = poPortrait;
    std::string FPaperName;
    int FPaperNumber = 0, FBinNumber = 0;
    int FDriverVersion = 0;
    std::vector<std::string> FPrinterList, FPaperList, FBinList;
    bool FReading = false;
};

// The bytes the event list stores in the registry value "Printer".
std::string SaveSetPrinterToStream(const TplSetPrinter &printer);
bool LoadSetPrinterFromStream(TplSetPrinter &printer, const std::string &bytes);
