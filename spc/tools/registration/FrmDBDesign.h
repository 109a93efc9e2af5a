// TFrmDBDesign ("設定ダイアログ"): the registration program's settings (chart file, master and
// data column titles and flags, data source, tables, keep period, database kind), the creation of
// its tables, and their upkeep: browse, edit a row, empty, drop, and exchange with a workbook.
#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "spc/tools/registration/IntakeSettings.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class TAbstractSQL;
class TMOStringGrid;
class TStringGrid;

class TFrmDBDesign : public TForm {
    Q_OBJECT
public:
    explicit TFrmDBDesign(QWidget *owner = nullptr);

    // True after OK; the settings then hold what the dialog shows.
    bool EditSettings(TIntakeSettings &settings);
    // The grid of the checked table radio filled with the database kind's types.
    void RadioGroup1Click();
    // Creates the table of a kind (0 data, 1 to 5 the masters), a master with its five rows.
    void CreateTable(int kind);
    void CreateAllTables();
    // The tables of the data source that are configured, into ListBox1.
    void ListConfiguredTables();
    void ShowTable(const std::string &table);
    std::string SelectedTable() const;
    void DeleteTable();
    void DeleteAllRows();
    // The grid into the selected table's sheet of a workbook file; false with the message when
    // the workbook cannot be read or written.
    bool ExportToSheet(const std::string &path);
    // The selected table's sheet of the workbook written back in one transaction; false with the
    // message when the workbook cannot be read (the table is left as it was).
    bool ImportFromSheet(const std::string &path);
    void EditRow(int row, bool existing);

    std::string ProgramFolder;
    int RemotePort = 3778;

    TEdit *EdXMLFile, *EdUSER, *EdPWD;
    TComboBox *CbxDSN;
    std::array<TComboBox *, IntakeTables> TableBoxes{};
    std::array<TRadioButton *, IntakeTables> TableRadios{};
    TRadioGroup *RadioGroup1;
    TSpinEdit *SpEdDataperiod;
    TMOStringGrid *mgDispList, *mgDataNameList, *mgCreateTable;
    TListBox *ListBox1;
    TStringGrid *NiceGrid1;
    TPageControl *PageControl1;

private:
    std::unique_ptr<TAbstractSQL> OpenConnection();
    bool TakeValues(TIntakeSettings &settings);
    int CheckedTable() const;
    int FTable = 0; // the table radio checked
};
