// A BIFF8 workbook stream read in virtual mode: the workbook globals as always, then only the sheets
// the reader's handler asks for, their cells going to the handler instead of the sheets. Sheets not
// read exist empty.
#pragma once

#include <functional>

namespace sheet {

class RecordDispatcher;
class TBaseRecordLoader;
class TProtection;
class TVirtualReader;
class TWorkbook;
class TXlsRecordLoader;

// Adapter error 90 for a sheet named after it or a later one was read, core error 9 for a name that
// is no sheet of the workbook, adapter error 4 for a stream that does not begin with the globals, or
// a sheet whose stream position holds no BOF or lies among the records already read. protection
// (may be null) keeps the password that opened the file.
void LoadBiffVirtually(TWorkbook &workbook, TXlsRecordLoader &loader, TVirtualReader &reader,
                       TProtection *protection = nullptr);
// The same over any loader of a workbook stream whose records reach the model through dispatcher
// (adapter error 0 without one); skipRecord steps over the record in hand without keeping it.
// Without bySeeking the sheets are read in stream order, those before a sheet asked for being
// read with their cells dropped (for formats whose sheets have no stored positions).
void LoadBiffVirtually(TWorkbook &workbook, TBaseRecordLoader &loader, RecordDispatcher *dispatcher,
                       const std::function<void()> &skipRecord, TVirtualReader &reader,
                       TProtection *protection = nullptr, bool bySeeking = true);

} // namespace sheet
