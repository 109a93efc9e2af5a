// A BIFF8 workbook stream read in virtual mode: the workbook globals as always, then only the sheets
// the reader's handler asks for, their cells going to the handler instead of the sheets. Sheets not
// read exist empty.
#pragma once

namespace sheet {

class TProtection;
class TVirtualReader;
class TWorkbook;
class TXlsRecordLoader;

// Adapter error 90 for a sheet named after it or a later one was read, core error 9 for a name that
// is no sheet of the workbook, adapter error 4 for a stream that does not begin with the globals, or
// a sheet whose stream position holds no BOF or lies among the records already read. protection (may be null) keeps the password that opened the
// file.
void LoadBiffVirtually(TWorkbook &workbook, TXlsRecordLoader &loader, TVirtualReader &reader,
                       TProtection *protection = nullptr);

} // namespace sheet
