// A drop-down list whose items LibreOffice keeps on another sheet (a 3-D range in the validation's
// formula) survives our load and save: we read it back as that range, and LibreOffice reads our
// file with the same list.
#include <gtest/gtest.h>

#include "sheet/formula/tokens/ParsedToken.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"

namespace sheet {
namespace {

std::string Validations(const std::string &xlsx) {
    std::string out;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/list_validation.py", "dump", xlsx}, &out), 0) << out;
    return out;
}

TEST(ValidationListPeer, AListOnAnotherSheetSurvivesOurSave) {
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/list_validation.py", "write", folder.File("lists.xlsx")}), 0);
    const std::string theirs = ConvertWithLibreOffice(folder, folder.File("lists.xlsx"), "xls", "xls");
    auto book = LoadWorkbookFile(theirs);
    SaveWorkbookFile(*book, theirs, folder.File("ours.xls"));

    auto again = LoadWorkbookFile(folder.File("ours.xls"));
    const TDataValidationList &list = again->Sheets().Item(0).DataValidations;
    ASSERT_EQ(list.Count(), 1);
    const TParsedTokenList &formula = *list.Items(0).FirstFormula;
    ASSERT_EQ(formula.Count(), 1);
    EXPECT_EQ(formula.GetItem(0)->GetBaseId(), tkArea3d);

    const std::string want = Validations(ConvertWithLibreOffice(folder, theirs, "xlsx", "theirs"));
    EXPECT_EQ(want, "Main B2:B6 list Lists!$A$1:$A$3\n");
    EXPECT_EQ(Validations(ConvertWithLibreOffice(folder, folder.File("ours.xls"), "xlsx", "ours")), want);
}

} // namespace
} // namespace sheet
