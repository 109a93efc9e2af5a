// The events a virtual-mode load raises on its file object: the start of reading, where the handler
// picks the first sheet, and every cell read.
#pragma once

#include <string>
#include <vector>

#include "sheet/model/formats/records/VirtualCells.h"

namespace sheet {

class TExcelFile;

class IVirtualReadEvents {
public:
    virtual ~IVirtualReadEvents() = default;
    // first comes preset to the first sheet's name (empty without sheets) and leaves as the
    // handler's choice.
    virtual void RaiseStartReading(const std::vector<std::u16string> &sheetNames, std::u16string &first) = 0;
    virtual void RaiseCellRead(TVirtualCellReadEventArgs &args) = 0;
};

// The events of a workbook file object, raised through its handlers.
class TExcelFileReadEvents : public IVirtualReadEvents {
public:
    explicit TExcelFileReadEvents(TExcelFile &file) : FFile(file) {}
    void RaiseStartReading(const std::vector<std::u16string> &sheetNames, std::u16string &first) override;
    void RaiseCellRead(TVirtualCellReadEventArgs &args) override;

private:
    TExcelFile &FFile;
};

} // namespace sheet
