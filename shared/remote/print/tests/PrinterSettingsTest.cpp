// Tests of the printer settings component: exact printer names, applying and reading back
// settings, byte-for-byte streams, custom paper, no printer, and the set-up dialogs.
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

#include "PrintTestSupport.h"
#include "platform/ui/DialogDriver.h"
#include "shared/remote/print/PrinterSetupDialog.h"
#include "shared/remote/print/plSetPrinter.h"
#include "testing/FileSizeLimit.h"

// Checks TplSetPrinter and the TDevMode record beneath it against the printers that PrintTest
// registers. Components share the one Printer() object, so several tests select another printer in
// between and then check that a component still reads its own settings. Other tests save settings
// to bytes, text or a file and load them into a fresh component, or feed in damaged data that must
// be refused. Dialog tests queue their answers with TDialogDriver before the call that opens the
// dialog.
TEST_F(PrintTest, PrinterIsMatchedByItsExactNameOnly) {
    TplSetPrinter sp;
    // Letter case is ignored in the search, but the name read back is the registered spelling.
    sp.SetPrinterName("office laser");
    EXPECT_EQ(sp.PrinterName(), "Office Laser");
    EXPECT_EQ(Printer().CurrentName(), "Office Laser");
    // The device,driver,port form names the same printer.
    sp.SetPrinterName("Korvane PDF,Korvane PDF,FILE:");
    EXPECT_EQ(sp.PrinterName(), "Korvane PDF");
    // Prefixes, suffixes, longer names and the empty name must all miss; a substring search would
    // accept some of them and print on the wrong device.
    for (const char *wrong : {"Office", "Laser", "My Office Laser 2", "Office Laser Color", ""}) {
        EXPECT_THROW(sp.SetPrinterName(wrong), EPrinterNotFound) << wrong;
        EXPECT_EQ(sp.PrinterName(), "Korvane PDF") << "an unknown name must not change the printer";
    }
    try {
        sp.SetPrinterName("Office");
    } catch (const EPrinterNotFound &e) {
        EXPECT_EQ(e.Name(), "Office");
        EXPECT_NE(std::string(e.what()).find("\"Office\""), std::string::npos);
    }
    int changes = 0;
    sp.OnPrinterChange = [&](TplSetPrinter *) { ++changes; };
    // Korvane PDF is already selected, so falling back to it does not count as a change. Only the
    // move to Office Laser below raises the counter, to 1.
    sp.SetPrinterNumber(99); // out of range: the default printer
    EXPECT_EQ(sp.PrinterName(), "Korvane PDF");
    sp.SetPrinterNumber(Printer().IndexOf("Office Laser"));
    EXPECT_EQ(sp.PrinterName(), "Office Laser");
    EXPECT_EQ(changes, 1);
    // The list is in alphabetical order, not in the order of registration, where Office Laser came
    // first.
    std::vector<std::string> sorted = {"Adobe Acrobat Writer", "Korvane PDF", "Office Laser"};
    EXPECT_EQ(sp.PrinterList(), sorted);
}

TEST_F(PrintTest, SettingsApplyReadBackAndFollowTheDriver) {
    TplSetPrinter sp;
    sp.SetPrinterName("Office Laser");
    EXPECT_TRUE(sp.SetPaperName("JIS B4"));
    EXPECT_EQ(sp.PaperNumber(), 12);
    EXPECT_TRUE(sp.SetOrientation(poLandscape));
    EXPECT_TRUE(sp.SetBinName("手差し"));
    EXPECT_EQ(sp.BinNumber(), DMBIN_MANUAL);
    // An unknown paper name answers false and leaves the earlier choice in place, unlike an
    // unknown printer name, which throws.
    EXPECT_FALSE(sp.SetPaperName("No Such Paper"));
    EXPECT_EQ(sp.PaperName(), "JIS B4");
    sp.SetCopies(3);
    sp.SetCollate(1);
    EXPECT_EQ(sp.Collate(), 1);
    sp.SetCopies(1); // one copy: collation goes off
    EXPECT_EQ(sp.Copies(), 1);
    EXPECT_EQ(sp.Collate(), 0);
    EXPECT_EQ(sp.ColorBit(), 24);
    sp.SetColor(DMCOLOR_MONOCHROME);
    EXPECT_EQ(sp.ColorBit(), 0);

    // Geometry in device pixels: B4 landscape, 600 x 300 dpi, 4.2 mm margins.
    EXPECT_EQ(sp.XResolution(), 600);
    EXPECT_EQ(sp.YResolution(), 300);
    // Sizes are in 0.1 mm, 254 to the inch, and integer division cuts the fraction. Landscape
    // makes the long side the width: 3640 * 600 / 254 = 8598 pixels, and the height is 2570 * 300
    // / 254 = 3035.
    EXPECT_EQ(sp.PaperWidth(), 3640 * 600 / 254);
    EXPECT_EQ(sp.PaperHeight(), 2570 * 300 / 254);
    EXPECT_EQ(sp.LeftOffset(), 42 * 600 / 254);
    EXPECT_EQ(sp.TopOffset(), 42 * 300 / 254);
    // Both margins come off before the conversion: 3556 * 600 / 254 = 8400 pixels. With a left
    // offset of 99, the right offset is 8499.
    EXPECT_EQ(sp.PageWidth(), (3640 - 84) * 600 / 254);
    EXPECT_EQ(sp.RightOffset(), sp.LeftOffset() + sp.PageWidth());
    EXPECT_EQ(sp.BottomOffset(), sp.TopOffset() + sp.PageHeight());
    // An index without a measure answers 0 instead of throwing.
    EXPECT_EQ(sp.GetGeometry(11), 0);

    // Another component's printer is selected in between; reading re-applies ours.
    TplSetPrinter other;
    // This moves the shared printer away from Office Laser, so the reads through sp below pass
    // only if sp selects its own printer and settings again.
    other.SetPrinterName("Korvane PDF");
    EXPECT_EQ(other.PaperName(), "A4");
    EXPECT_EQ(sp.PaperName(), "JIS B4");
    EXPECT_EQ(sp.Orientation(), poLandscape);
}

TEST_F(PrintTest, StreamsRoundTripByteForByte) {
    TplSetPrinter sp;
    sp.Name = "plSetPrinter1";
    sp.SetPrinterName("Office Laser");
    sp.SetPaperName("A3");
    sp.SetOrientation(poLandscape);
    sp.SetBinName("手差し");
    sp.SetCopies(2);
    std::string bytes = SaveSetPrinterToStream(sp);
    TStreamedComponent c = ReadComponent(bytes);
    EXPECT_EQ(c.ClassName, "TplSetPrinter");
    ASSERT_NE(c.Find("ADevData"), nullptr);
    ASSERT_NE(c.Find("DevDataSize"), nullptr);
    // The stored size must equal the length of the stored bytes; MalformedStreamValuesAreIgnored
    // shows that a difference of one drops the data.
    EXPECT_EQ(c.Find("DevDataSize")->Int, int(c.Find("ADevData")->Bytes.size()));
    const TStreamValue *design = c.Find("DesignValue");
    ASSERT_NE(design, nullptr);
    ASSERT_EQ(design->List.size(), 6u);
    EXPECT_EQ(design->List[0].Bytes, "Office Laser");
    EXPECT_EQ(design->List[1].Int, 1);
    EXPECT_EQ(design->List[2].Bytes, "A3");

    // Another printer is in use meanwhile; loading brings this one back with its settings.
    Printer().SetPrinterIndex(Printer().IndexOf("Korvane PDF"));
    TplSetPrinter back;
    ASSERT_TRUE(LoadSetPrinterFromStream(back, bytes));
    // Saving the loaded component again must give identical bytes, which also covers values that
    // no getter below reads.
    EXPECT_EQ(SaveSetPrinterToStream(back), bytes);
    EXPECT_EQ(back.PrinterName(), "Office Laser");
    EXPECT_EQ(back.PaperName(), "A3");
    EXPECT_EQ(back.Orientation(), poLandscape);
    EXPECT_EQ(back.Copies(), 2);
    EXPECT_EQ(back.BinName(), "手差し");

    // Text form and file form round-trip too.
    TStreamedComponent fromText;
    // The text is parsed into a fresh component and written as binary again, so anything the text
    // form lost would show as a difference in the bytes.
    ASSERT_TRUE(TryTextToComponent(ComponentToText(c), fromText));
    EXPECT_EQ(WriteComponent(fromText), bytes);
    ASSERT_TRUE(sp.SaveToFile(FTemp.File("printer.dat")));
    EXPECT_EQ(FTemp.Read("printer.dat"), bytes);
    TplSetPrinter fromFile;
    ASSERT_TRUE(fromFile.LoadFromFile(FTemp.File("printer.dat")));
    EXPECT_EQ(SaveSetPrinterToStream(fromFile), bytes);
    EXPECT_FALSE(fromFile.LoadFromFile(FTemp.File("missing.dat")));
    // A file that cannot be written whole (a full disk) answers false and keeps what it held.
    FTemp.Write("small.dat", "kept");
    {
        // The stream is far longer than eight bytes, so the write fails part way. Writing straight
        // over the target would already have destroyed "kept". The inner block ends the limit
        // before the file is read back.
        TFileSizeLimit full(8);
        EXPECT_FALSE(sp.SaveToFile(FTemp.File("small.dat")));
    }
    EXPECT_EQ(FTemp.Read("small.dat"), "kept");
}

TEST_F(PrintTest, MalformedStreamValuesAreIgnored) {
    TplSetPrinter sp;
    sp.SetPrinterName("Office Laser");
    sp.SetPaperName("A5");
    TStreamedComponent c = ReadComponent(SaveSetPrinterToStream(sp));
    // The loop binds by reference, so it damages the properties of c in place before ReadState
    // sees them.
    for (auto &[name, value] : c.Properties) {
        if (name == "DevDataSize")
            value.Int += 1; // copy of another size: not kept
        // The list now has five entries instead of six, and the whole value is dropped: even the
        // printer name, still intact at the front, reads back empty.
        if (name == "DesignValue")
            value.List.pop_back(); // malformed: ignored
    }
    TplSetPrinter back;
    back.ReadState(c);
    EXPECT_EQ(back.DevSize(), 0);
    EXPECT_EQ(back.dsPrinterName(), "");
    // The first string stops right after the class name: four signature bytes, a length byte of 13
    // and the 13 letters make 18. The others have a wrong signature and no content at all.
    for (const std::string &bad : {std::string("TPF0\x0dTplSetPrinter", 18), std::string("XXXX"), std::string()})
        EXPECT_FALSE(LoadSetPrinterFromStream(back, bad));
    TStreamedComponent out;
    // The hex block is never closed and the object has no end line.
    EXPECT_FALSE(TryTextToComponent("object : TplSetPrinter\n  DevDataSize = {0A", out));
    // The number does not fit a 32-bit integer and must be refused, not wrapped to another value.
    EXPECT_FALSE(TryTextToComponent("object : TplSetPrinter\n  X = 99999999999\nend\n", out));
}

TEST_F(PrintTest, StoredPrinterThatIsGoneReadsEmptyAndIsReported) {
    TPrinterInfo gone = OfficeLaser();
    gone.Name = "Gone Printer";
    Printer().AddPdfPrinter(gone);
    TplSetPrinter sp;
    sp.SetPrinterName("Gone Printer");
    std::string bytes = SaveSetPrinterToStream(sp);
    // The printer has to exist while the settings are saved and be gone before they are loaded.
    Printer().RemovePdfPrinter("Gone Printer");
    TplSetPrinter back;
    // Loading still succeeds, since the stream itself is sound. The lost printer shows as an empty
    // name and is reported only when CallSetting tries to apply it.
    ASSERT_TRUE(LoadSetPrinterFromStream(back, bytes));
    EXPECT_EQ(back.PrinterName(), "");
    EXPECT_THROW(back.CallSetting(), EPrinterNotFound);
}

TEST_F(PrintTest, CustomPaperNeedsTheDriverToKeepItsSize) {
    TplSetPrinter sp;
    sp.SetPrinterName("Korvane PDF");
    // Width and height are in 0.1 mm, so this is 200 x 120 mm; at 600 dpi the width is 2000 * 600
    // / 254 = 4724 pixels.
    ASSERT_TRUE(sp.SetUserPaper("伝票 200x120", 2000, 1200));
    EXPECT_EQ(sp.CustomPaperName(), "伝票 200x120");
    EXPECT_EQ(sp.PaperName(), "伝票 200x120");
    EXPECT_EQ(sp.PaperWidth(), 2000 * 600 / 254);
    ASSERT_TRUE(sp.SetUserPaper("伝票 200x120", 2100, 1300)); // an existing form is updated
    EXPECT_EQ(sp.PaperHeight(), 1300 * 600 / 254);
    EXPECT_TRUE(sp.DeleteUserPaper("伝票 200x120"));
    EXPECT_EQ(sp.CustomPaperName(), "");
    // The form is already gone, so a second delete answers false.
    EXPECT_FALSE(sp.DeleteUserPaper("伝票 200x120"));

    // A driver that rounds forms to 5 mm misses 123.4 mm by more than 0.2 mm.
    TPrinterInfo rounding = OfficeLaser();
    rounding.Name = "Rounding Printer";
    rounding.FormStep = 50;
    Printer().AddPdfPrinter(rounding);
    sp.SetPrinterName("Rounding Printer");
    // The nearest 50 step to 1234 is 1250, which is 16 tenths off where only 2 are allowed.
    EXPECT_FALSE(sp.SetUserPaper("odd", 1234, 1000));
    EXPECT_EQ(sp.CustomPaperName(), "");
    Printer().RemovePdfPrinter("Rounding Printer");
    // A driver that rounds to whole millimetres: 0.2 mm off is kept, 0.3 mm is not.
    rounding.Name = "Millimetre Printer";
    rounding.FormStep = 10;
    Printer().AddPdfPrinter(rounding);
    sp.SetPrinterName("Millimetre Printer");
    // 1232 rounds to 1230, exactly 2 tenths off, so the limit itself is accepted.
    EXPECT_TRUE(sp.SetUserPaper("near", 1232, 1000));
    EXPECT_EQ(sp.CustomPaperName(), "near");
    EXPECT_FALSE(sp.SetUserPaper("off", 1233, 1000));
    // Here the height is wrong and the rounding goes up: 1227 becomes 1230, 3 tenths off. The
    // limit holds for both sides and both directions.
    EXPECT_FALSE(sp.SetUserPaper("off", 1000, 1227));
    Printer().RemovePdfPrinter("Millimetre Printer");
}

TEST_F(PrintTest, NoPrinterAnswersDefaults) {
    Printer().RemovePdfPrinter("Office Laser");
    Printer().RemovePdfPrinter("Adobe Acrobat Writer");
    Printer().RemovePdfPrinter("Korvane PDF");
    TplSetPrinter sp;
    EXPECT_EQ(sp.PrintersCount(), 0);
    // The Try form answers false where SetPrinterName would throw.
    EXPECT_FALSE(sp.TrySetPrinterName("Office Laser"));
    EXPECT_EQ(sp.PrinterName(), "");
    EXPECT_EQ(sp.Orientation(), poPortrait);
    EXPECT_EQ(sp.Copies(), 1);
    EXPECT_EQ(sp.Color(), 1);
    EXPECT_EQ(sp.Duplex(), 1);
    EXPECT_EQ(sp.PaperWidth(), 0);
    EXPECT_FALSE(sp.ShowDialog());
    EXPECT_FALSE(sp.ShowSetupDialog());
    EXPECT_FALSE(sp.SetUserPaper("x", 100, 100));
    EXPECT_FALSE(sp.SaveToFile(FTemp.File("p.dat")));
    // Printers are registered again so that the shared list is not left empty after this test.
    Printer().AddPdfPrinter(OfficeLaser());
    TPrinterInfo pdf;
    pdf.Name = "Korvane PDF";
    pdf.Papers = TPrinterInfo::StandardPapers();
    Printer().AddPdfPrinter(pdf);
}

TEST_F(PrintTest, SetupDialogChoosesPrinterAndPaper) {
    TplSetPrinter sp;
    sp.SetPrinterName("Korvane PDF");
    int shown = 0, closed = 0;
    sp.OnSetupDialogShow = [&](TplSetPrinter *) { ++shown; };
    sp.OnSetupDialogClose = [&](TplSetPrinter *) { ++closed; };
    // The answer is queued first because ShowSetupDialog returns only once the dialog is closed;
    // the function plays the user while it is open.
    TDialogDriver::Expect<TPrinterSetupDialog>([](TPrinterSetupDialog &d) {
        d.PrinterBox()->setCurrentText("Office Laser");
        d.PaperBox()->setCurrentText("A5");
        d.LandscapeButton()->setChecked(true);
        d.CopiesBox()->setValue(4);
        if (const char *keep = std::getenv("KV_PRINT_SNAPSHOTS"))
            d.grab().save(QString::fromStdString(std::string(keep) + "/setup-dialog.png"));
        d.accept();
    });
    ASSERT_TRUE(sp.ShowSetupDialog());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sp.PrinterName(), "Office Laser");
    EXPECT_EQ(sp.dsPrinterName(), "Office Laser");
    EXPECT_EQ(sp.PaperName(), "A5");
    EXPECT_EQ(sp.Orientation(), poLandscape);
    EXPECT_EQ(sp.Copies(), 4);

    int closeId = 0;
    // ShowDialog reports its end through OnDialogClose with an id, 1 for accepted and 2 for
    // cancelled, the values of IDOK and IDCANCEL.
    sp.OnDialogClose = [&](TplSetPrinter *, int id) { closeId = id; };
    TDialogDriver::Expect<TPrinterSetupDialog>([](TPrinterSetupDialog &d) {
        d.PaperBox()->setCurrentText("A3");
        d.reject();
    });
    EXPECT_FALSE(sp.ShowDialog());
    EXPECT_EQ(closeId, 2);
    // The box already showed A3 when the dialog was cancelled, so a choice may reach the component
    // only on accept.
    EXPECT_EQ(sp.PaperName(), "A5");
    TDialogDriver::Expect<TPrinterSetupDialog>([](TPrinterSetupDialog &d) {
        d.PaperBox()->setCurrentText("A3");
        d.accept();
    });
    EXPECT_TRUE(sp.ShowDialog());
    EXPECT_EQ(closeId, 1);
    EXPECT_EQ(sp.PaperName(), "A3");
}

TEST(DevMode, BytesRoundTripAndRejectOtherLayouts) {
    TDevMode d;
    d.DeviceName = "Office Laser";
    d.Fields = DM_ORIENTATION | DM_PAPERSIZE;
    d.Orientation = DMORIENT_LANDSCAPE;
    d.PaperSize = 9;
    d.FormName = "A4";
    std::string bytes = d.ToBytes();
    EXPECT_EQ(bytes.size(), TDevMode::kSize);
    TDevMode back;
    ASSERT_TRUE(TDevMode::TryFromBytes(bytes, back));
    EXPECT_EQ(back, d);
    EXPECT_EQ(back.ToBytes(), bytes);
    // Dropping the first byte makes the record one byte short.
    EXPECT_FALSE(TDevMode::TryFromBytes(bytes.substr(1), back));
    std::string other = bytes;
    // Here the length is right, so the refusal must come from the changed leading byte.
    other[0] = 'X';
    EXPECT_FALSE(TDevMode::TryFromBytes(other, back));
}

TEST(DevMode, NameSlotsWithoutTheirNulReadAsTheyAreWritten) {
    TDevMode d;
    // Both names are too long for their 64-byte slots, so ToBytes has to cut them and must not run
    // into the fields behind.
    d.DeviceName = std::string(70, 'P');
    d.FormName = std::string(64, 'F');
    std::string bytes = d.ToBytes();
    // Both slots filled to their last byte, as a damaged record may hold them.
    bytes.replace(4, 64, std::string(64, 'Q'));
    // The form name slot starts at 4 + 64 + 4 + 4 + 18 = byte 94. The sum must follow the record
    // layout if fields are added or resized.
    bytes.replace(4 + 64 + 4 + 4 + 9 * 2, 64, std::string(64, 'G'));
    TDevMode back;
    ASSERT_TRUE(TDevMode::TryFromBytes(bytes, back));
    // Reading stops at 63 characters although 64 are filled, because writing needs the last byte
    // for the NUL. Keeping all 64 would make the record differ after the next save.
    EXPECT_EQ(back.DeviceName, std::string(63, 'Q'));
    EXPECT_EQ(back.FormName, std::string(63, 'G'));
    TDevMode again;
    ASSERT_TRUE(TDevMode::TryFromBytes(back.ToBytes(), again));
    EXPECT_EQ(again, back);
}

// What a print or set-up dialog leaves on the system printer object is taken over: on another
// printer its orientation, paper and source; on the same printer the whole device mode; with the
// flag set the printer alone, at the driver's defaults.
TEST_F(PrintTest, TheDialogsChoiceOnTheSystemPrinterIsTakenOver) {
    TplSetPrinter sp;
    sp.SetPrinterName("Korvane PDF");
    // The printer is changed on the shared object, behind the component's back, as a dialog would
    // do it.
    Printer().SetPrinterIndex(Printer().IndexOf("Office Laser"));
    TDevMode chosen = Printer().DevMode();
    chosen.Orientation = DMORIENT_LANDSCAPE;
    chosen.PaperSize = 12;
    Printer().SetDevMode(chosen);
    sp.GetPrinterInfo(false);
    EXPECT_EQ(sp.PrinterName(), "Office Laser");
    EXPECT_EQ(sp.Orientation(), poLandscape);
    EXPECT_EQ(sp.PaperName(), "JIS B4");
    // Component and system printer are now the same, so this pass takes the whole device mode,
    // including the copies.
    chosen = Printer().DevMode();
    chosen.Copies = 3;
    Printer().SetDevMode(chosen);
    sp.GetPrinterInfo(false);
    EXPECT_EQ(sp.Copies(), 3);
    EXPECT_EQ(sp.Orientation(), poLandscape);
    // Another component in between does not change what this one took over.
    TplSetPrinter other;
    other.SetPrinterName("Korvane PDF");
    // These reads also select Office Laser on the shared object again. The call with the flag
    // below depends on that, as it takes whichever printer is current there.
    EXPECT_EQ(sp.Copies(), 3);
    EXPECT_EQ(sp.PaperName(), "JIS B4");
    // The system's printer is Office Laser again (this one's); the flag resets it.
    sp.GetPrinterInfo(true);
    EXPECT_EQ(sp.PrinterName(), "Office Laser");
    EXPECT_EQ(sp.Orientation(), poPortrait);
    EXPECT_EQ(sp.Copies(), 1);
}
