// Turns the conditional-format records of one BIFF8 sheet into the sheet's conditional formats:
// CONDFMT/CONDFMT12 open a format, CF and CF12 records add its rules in file order, CFEX records
// complete CF rules or send the next CF12 to the format they name (also when they come before
// it), and at the end of the sheet the rules' formats move into the workbook's list.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "sheet/workbook/condfmt/CondFmtRecords.h"
#include "sheet/workbook/condfmt/ConditionalFormatList.h"

namespace sheet {

class TXlsConditionalFormatLoader : public TZoduVerObject {
public:
    TXlsConditionalFormatLoader(TConditionalFormatDXFList &target, const TCondFmtContext &file)
        : FTarget(target), FFile(file) {}
    std::u16string ClassName() const override { return u"TXlsConditionalFormatLoader"; }

    void AddCondFmt(const TCondFmtRecord &record);
    void AddCF(const TCFRecord &record);
    void AddCF12(const TCF12Record &record);
    // An owned record whose format is not known yet waits for the end of the sheet.
    void AddCFEx(std::unique_ptr<TCFExRecord> record);
    void Finish(TDXFRecordList &workbookDxfs);

    // The sheet loader's entry: true when id is one of the five records. The loader is made on the
    // first CONDFMT, CONDFMT12 or CFEX; a CF or CF12 before any of them raises adapter error 33.
    static bool IsConditionalFormatRecord(int id);
    static void Dispatch(std::unique_ptr<TXlsConditionalFormatLoader> &loader, TConditionalFormatDXFList &target,
                         const TCondFmtContext &file, int id, TBytes data);

private:
    // A format opened by a CONDFMT and the rules read for it so far (null where a CF gave none).
    struct TOpenFormat {
        int Position;
        TConditionalFormatRules Rules;
    };
    void ApplyCFEx(const TCFExRecord &record);

    TConditionalFormatDXFList &FTarget;
    TCondFmtContext FFile;
    std::vector<TOpenFormat> FRuleLists;
    TLocalDxfs FLocalDxfs;
    std::map<int, int> FListsById; // nID -> position in FRuleLists
    int FNextCF12List = -1;
    std::vector<std::unique_ptr<TCFExRecord>> FPendingCFEx;
};

} // namespace sheet
