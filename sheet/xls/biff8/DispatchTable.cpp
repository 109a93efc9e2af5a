#include "sheet/xls/biff8/DispatchTable.h"

#include <algorithm>
#include <array>
#include <span>

namespace sheet {

namespace {

// Sorted by id.
constexpr TDispatchEntry Entries[] = {
    {0x0006, u"FORMULA", TDispatchOp::AddFormula, TDispatchOp::AddFormula},
    {0x000A, u"EOF", TDispatchOp::SetSheetEof, TDispatchOp::SetGlobalsEof},
    {0x000C, u"CALCCOUNT", TDispatchOp::SetCalcCount, TDispatchOp::SetCalcCount},
    {0x000D, u"CALCMODE", TDispatchOp::SetCalcMode, TDispatchOp::SetCalcMode},
    {0x000E, u"CALCPRECISION", TDispatchOp::SetPrecision, TDispatchOp::SetPrecision},
    {0x000F, u"CALCREFMODE", TDispatchOp::SetRefMode, TDispatchOp::SetRefMode},
    {0x0010, u"CALCDELTA", TDispatchOp::SetDelta, TDispatchOp::SetDelta},
    {0x0011, u"CALCITER", TDispatchOp::SetIteration, TDispatchOp::SetIteration},
    {0x0012, u"PROTECT", TDispatchOp::SetSheetProtect, TDispatchOp::SetWorkbookProtect},
    {0x0013, u"PASSWORD", TDispatchOp::SetSheetPassword, TDispatchOp::SetWorkbookPassword},
    {0x0014, u"HEADER", TDispatchOp::SetHeaderText, TDispatchOp::SetHeaderText},
    {0x0015, u"FOOTER", TDispatchOp::SetFooterText, TDispatchOp::SetFooterText},
    {0x0017, u"EXTERNSHEET", TDispatchOp::AddExternSheet, TDispatchOp::AddExternSheet},
    {0x0018, u"LBL", TDispatchOp::AddName, TDispatchOp::AddName},
    {0x0019, u"WINPROTECT", TDispatchOp::SetWindowProtect, TDispatchOp::SetWindowProtect},
    {0x001A, u"VERTICALPAGEBREAKS", TDispatchOp::AddVPageBreaks, TDispatchOp::AddVPageBreaks},
    {0x001B, u"HORIZONTALPAGEBREAKS", TDispatchOp::AddHPageBreaks, TDispatchOp::AddHPageBreaks},
    {0x001C, u"NOTE", TDispatchOp::AddNote, TDispatchOp::AddNote},
    {0x001D, u"SELECTION", TDispatchOp::AddSelection, TDispatchOp::AddSelection},
    {0x0021, u"ARRAY", TDispatchOp::AttachArrayFormula, TDispatchOp::AttachArrayFormula},
    {0x0022, u"DATE1904", TDispatchOp::SetDate1904, TDispatchOp::SetDate1904},
    {0x0023, u"EXTERNNAME", TDispatchOp::AddExternName, TDispatchOp::AddExternName},
    {0x0026, u"LEFTMARGIN", TDispatchOp::SetLeftMargin, TDispatchOp::SetLeftMargin},
    {0x0027, u"RIGHTMARGIN", TDispatchOp::SetRightMargin, TDispatchOp::SetRightMargin},
    {0x0028, u"TOPMARGIN", TDispatchOp::SetTopMargin, TDispatchOp::SetTopMargin},
    {0x0029, u"BOTTOMMARGIN", TDispatchOp::SetBottomMargin, TDispatchOp::SetBottomMargin},
    {0x002A, u"PRINTROWCOL", TDispatchOp::SetPrintRowCol, TDispatchOp::SetPrintRowCol},
    {0x002B, u"PRINTGRID", TDispatchOp::SetPrintGrid, TDispatchOp::SetPrintGrid},
    {0x0031, u"FONT", TDispatchOp::AddFont, TDispatchOp::AddFont},
    {0x0033, u"PRINTSIZE", TDispatchOp::SetPrintSize, TDispatchOp::SetPrintSize},
    {0x003D, u"WINDOW1", TDispatchOp::AddSheetWindow1, TDispatchOp::AddWorkbookWindow},
    {0x0040, u"BACKUP", TDispatchOp::SetBackup, TDispatchOp::SetBackup},
    {0x0041, u"PANE", TDispatchOp::SetPane, TDispatchOp::SetPane},
    {0x0042, u"CODEPAGE", TDispatchOp::SetCodePage, TDispatchOp::SetCodePage},
    {0x004D, u"PLS", TDispatchOp::SetPrinterSettings, TDispatchOp::SetPrinterSettings},
    {0x0050, u"DCON", TDispatchOp::SetDCon, TDispatchOp::SetDCon},
    {0x0051, u"DCONREF", TDispatchOp::AddSheetDConRef, TDispatchOp::AddGlobalsDConRef},
    {0x0052, u"DCONNAME", TDispatchOp::AddSheetDConName, TDispatchOp::AddGlobalsDConName},
    {0x0055, u"DEFCOLWIDTH", TDispatchOp::SetDefColWidth, TDispatchOp::SetDefColWidth},
    {0x0059, u"XCT", TDispatchOp::AddXct, TDispatchOp::AddXct},
    {0x005A, u"CRN", TDispatchOp::AddCrn, TDispatchOp::AddCrn},
    {0x005B, u"FILESHARING", TDispatchOp::SetFileSharing, TDispatchOp::SetFileSharing},
    {0x005C, u"WRITEACCESS", TDispatchOp::SetSheetWriteAccess, TDispatchOp::SetWriteAccess},
    {0x005F, u"CALCSAVERECALC", TDispatchOp::SetSaveRecalc, TDispatchOp::SetSaveRecalc},
    {0x0060, u"TEMPLATE", TDispatchOp::SetTemplate, TDispatchOp::SetTemplate},
    {0x0061, u"INTL", TDispatchOp::MarkInternational, TDispatchOp::MarkInternational},
    {0x0063, u"OBJPROTECT", TDispatchOp::SetObjProtect, TDispatchOp::SetObjProtect},
    {0x007D, u"COLINFO", TDispatchOp::AddColInfo, TDispatchOp::AddColInfo},
    {0x007F, u"IMDATA", TDispatchOp::AddImData, TDispatchOp::AddImData},
    {0x0080, u"GUTS", TDispatchOp::SetGuts, TDispatchOp::SetGuts},
    {0x0081, u"WSBOOL", TDispatchOp::SetWsBool, TDispatchOp::SetWsBool},
    {0x0082, u"GRIDSET", TDispatchOp::SetGridSet, TDispatchOp::SetGridSet},
    {0x0083, u"HCENTER", TDispatchOp::SetHCenter, TDispatchOp::SetHCenter},
    {0x0084, u"VCENTER", TDispatchOp::SetVCenter, TDispatchOp::SetVCenter},
    {0x0085, u"BOUNDSHEET8", TDispatchOp::AddBoundSheet, TDispatchOp::AddBoundSheet},
    {0x0086, u"WRITEPROTECT", TDispatchOp::AddSheetOpaqueRecord, TDispatchOp::SetWriteProtect},
    {0x008C, u"COUNTRY", TDispatchOp::SetCountry, TDispatchOp::SetCountry},
    {0x008D, u"HIDEOBJ", TDispatchOp::SetHideObj, TDispatchOp::SetHideObj},
    {0x0090, u"SORT", TDispatchOp::SetSort, TDispatchOp::SetSort},
    {0x0092, u"PALETTE", TDispatchOp::SetSheetPalette, TDispatchOp::SetWorkbookPalette},
    {0x0097, u"SYNC", TDispatchOp::SetSync, TDispatchOp::SetSync},
    {0x0098, u"LPR", TDispatchOp::SetLpr, TDispatchOp::SetLpr},
    {0x0099, u"DXGCOL", TDispatchOp::SetStandardWidth, TDispatchOp::SetStandardWidth},
    {0x009A, u"FNGROUPNAME", TDispatchOp::AddFnGroup, TDispatchOp::AddFnGroup},
    {0x009B, u"FILTERMODE", TDispatchOp::SetFilterMode, TDispatchOp::SetFilterMode},
    {0x009C, u"BUILTINFNGROUPCOUNT", TDispatchOp::AddFnGroup, TDispatchOp::AddFnGroup},
    {0x009D, u"AUTOFILTERINFO", TDispatchOp::SetAutoFilterInfo, TDispatchOp::SetAutoFilterInfo},
    {0x009E, u"AUTOFILTER", TDispatchOp::AddAutoFilter, TDispatchOp::AddAutoFilter},
    {0x00A0, u"SCL", TDispatchOp::SetZoom, TDispatchOp::SetZoom},
    {0x00A1, u"SETUP", TDispatchOp::SetPageSetup, TDispatchOp::SetPageSetup},
    {0x00AE, u"SCENMAN", TDispatchOp::SetScenMan, TDispatchOp::SetScenMan},
    {0x00AF, u"SCENARIO", TDispatchOp::AddScenario, TDispatchOp::AddScenario},
    {0x00B0, u"SXVIEW", TDispatchOp::AddPivotViewRecord, TDispatchOp::AddPivotViewRecord},
    {0x00B1, u"SXVD", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00B2, u"SXVI", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00B4, u"SXIVD", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00B5, u"SXLI", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00B6, u"SXPI", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00B8, u"DOCROUTE", TDispatchOp::AddDocRoute, TDispatchOp::AddDocRoute},
    {0x00B9, u"RECIPNAME", TDispatchOp::AddRecipName, TDispatchOp::AddRecipName},
    {0x00BD, u"MULRK", TDispatchOp::AddMultipleCells, TDispatchOp::AddMultipleCells},
    {0x00BE, u"MULBLANK", TDispatchOp::AddMultipleCells, TDispatchOp::AddMultipleCells},
    {0x00C5, u"SXDI", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00CD, u"SXSTRING", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x00D0, u"SXTBL", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x00D1, u"SXTBRGIITM", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x00D2, u"SXTBPG", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x00D3, u"OBPROJ", TDispatchOp::SetObProj, TDispatchOp::SetObProj},
    {0x00D5, u"SXSTREAMID", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x00D6, u"RSTRING", TDispatchOp::AddRString, TDispatchOp::AddRString},
    {0x00DA, u"BOOKBOOL", TDispatchOp::SetBookBool, TDispatchOp::SetBookBool},
    {0x00DC, u"DBORPARAMQRY", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x00DD, u"SCENARIOPROTECT", TDispatchOp::SetScenProtect, TDispatchOp::SetScenProtect},
    {0x00DE, u"OLEOBJECTSIZE", TDispatchOp::SetOleObjectSize, TDispatchOp::SetOleObjectSize},
    {0x00E0, u"XF", TDispatchOp::AddXF, TDispatchOp::AddXF},
    {0x00E1, u"INTERFACEHDR", TDispatchOp::BeginInterface, TDispatchOp::BeginInterface},
    {0x00E2, u"INTERFACEEND", TDispatchOp::EndInterface, TDispatchOp::EndInterface},
    {0x00E3, u"SXVS", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x00E5, u"MERGECELLS", TDispatchOp::AddMergedCells, TDispatchOp::AddMergedCells},
    {0x00E9, u"BKHIM", TDispatchOp::SetBackgroundPicture, TDispatchOp::SetBackgroundPicture},
    {0x00EB, u"MSODRAWINGGROUP", TDispatchOp::AddDrawingGroup, TDispatchOp::AddDrawingGroup},
    {0x00EC, u"MSODRAWING", TDispatchOp::AddSheetDrawing, TDispatchOp::AddSheetDrawing},
    {0x00F0, u"SXRULE", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00F1, u"SXEX", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00F2, u"SXFILT", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00F4, u"SXDXF", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00F5, u"SXITM", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00F7, u"SXSELECT", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00FB, u"SXFORMAT", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x00FC, u"SST", TDispatchOp::LoadSharedStrings, TDispatchOp::LoadSharedStrings},
    {0x00FD, u"LABELSST", TDispatchOp::AddCell, TDispatchOp::AddCell},
    {0x0100, u"SXVDEX", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x013D, u"RRTABID", TDispatchOp::SetTabIds, TDispatchOp::SetTabIds},
    {0x013F, u"RRSORT", TDispatchOp::AddRRSort, TDispatchOp::AddRRSort},
    {0x015F, u"LRNG", TDispatchOp::SetLRng, TDispatchOp::SetLRng},
    {0x0160, u"USESELFS", TDispatchOp::SetUsesELFs, TDispatchOp::SetUsesELFs},
    {0x01A9, u"USERBVIEW", TDispatchOp::AddUserBView, TDispatchOp::AddUserBView},
    {0x01AA, u"USERSVIEWBEGIN", TDispatchOp::BeginCustomView, TDispatchOp::BeginCustomView},
    {0x01AB, u"USERSVIEWEND", TDispatchOp::EndCustomView, TDispatchOp::EndCustomView},
    {0x01AD, u"QSI", TDispatchOp::AddQsi, TDispatchOp::AddQsi},
    {0x01AE, u"SUPBOOK", TDispatchOp::AddSupBook, TDispatchOp::AddSupBook},
    {0x01AF, u"PROT4REV", TDispatchOp::SetProt4Rev, TDispatchOp::SetProt4Rev},
    {0x01B0, u"CONDFMT", TDispatchOp::AddCondFmt, TDispatchOp::AddCondFmt},
    {0x01B1, u"CF", TDispatchOp::AddCF, TDispatchOp::AddCF},
    {0x01B2, u"DVAL", TDispatchOp::SetDataValidationHeader, TDispatchOp::SetDataValidationHeader},
    {0x01B5, u"DCONBIN", TDispatchOp::AddSheetDConBin, TDispatchOp::AddGlobalsDConBin},
    {0x01B7, u"REFRESHALL", TDispatchOp::SetRefreshAll, TDispatchOp::SetRefreshAll},
    {0x01B8, u"HLINK", TDispatchOp::AddHyperlink, TDispatchOp::AddHyperlink},
    {0x01B9, u"LEL", TDispatchOp::AddLel, TDispatchOp::AddLel},
    {0x01BA, u"CODENAME", TDispatchOp::SetSheetCodeName, TDispatchOp::SetWorkbookCodeName},
    {0x01BC, u"PROT4REVPASS", TDispatchOp::SetProt4RevPass, TDispatchOp::SetProt4RevPass},
    {0x01BD, u"OBNOMACROS", TDispatchOp::SetObNoMacros, TDispatchOp::SetObNoMacros},
    {0x01BE, u"DV", TDispatchOp::AddDataValidation, TDispatchOp::AddDataValidation},
    {0x01C0, u"EXCEL9FILE", TDispatchOp::SetExcel9File, TDispatchOp::SetExcel9File},
    {0x01C1, u"RECALCID", TDispatchOp::SetRecalcId, TDispatchOp::SetRecalcId},
    {0x0200, u"DIMENSIONS", TDispatchOp::SetDimensions, TDispatchOp::SetDimensions},
    {0x0201, u"BLANK", TDispatchOp::AddCell, TDispatchOp::AddCell},
    {0x0203, u"NUMBER", TDispatchOp::AddCell, TDispatchOp::AddCell},
    {0x0204, u"LABEL", TDispatchOp::AddLabel, TDispatchOp::AddLabel},
    {0x0205, u"BOOLERR", TDispatchOp::AddCell, TDispatchOp::AddCell},
    {0x0207, u"STRING", TDispatchOp::SetFormulaStringResult, TDispatchOp::SetFormulaStringResult},
    {0x0208, u"ROW", TDispatchOp::AddRow, TDispatchOp::AddRow},
    {0x0221, u"ARRAY", TDispatchOp::AttachArrayFormula, TDispatchOp::AttachArrayFormula},
    {0x0223, u"EXTERNNAME", TDispatchOp::AddExternName, TDispatchOp::AddExternName},
    {0x0225, u"DEFAULTROWHEIGHT", TDispatchOp::SetDefaultRowHeight, TDispatchOp::SetDefaultRowHeight},
    {0x0236, u"TABLE", TDispatchOp::AttachTable, TDispatchOp::AttachTable},
    {0x023E, u"WINDOW2", TDispatchOp::SetWindow2, TDispatchOp::SetWindow2},
    {0x027E, u"RK", TDispatchOp::AddCell, TDispatchOp::AddCell},
    {0x0293, u"STYLE", TDispatchOp::AddStyle, TDispatchOp::AddStyle},
    {0x0406, u"FORMULA", TDispatchOp::AddFormula, TDispatchOp::AddFormula},
    {0x0418, u"BIGNAME", TDispatchOp::AddBigName, TDispatchOp::AddBigName},
    {0x041E, u"FORMAT", TDispatchOp::AddFormat, TDispatchOp::AddFormat},
    {0x043C, u"CONTINUEBIGNAME", TDispatchOp::AddBigName, TDispatchOp::AddBigName},
    {0x04BC, u"SHRFMLA", TDispatchOp::AddSharedFormula, TDispatchOp::AddSharedFormula},
    {0x0800, u"HLINKTOOLTIP", TDispatchOp::SetHyperlinkTooltip, TDispatchOp::SetHyperlinkTooltip},
    {0x0801, u"WEBPUB", TDispatchOp::AddSheetWebPub, TDispatchOp::AddGlobalsWebPub},
    {0x0802, u"QSISXTAG", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x0803, u"DBQUERYEXT", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x0804, u"EXTSTRING", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x0805, u"TXTQRY", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x0806, u"QSIR", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x0807, u"QSIF", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x080A, u"OLEDBCONN", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x080B, u"WOPT", TDispatchOp::SetWOpt, TDispatchOp::SetWOpt},
    {0x080C, u"SXVIEWEX", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x080D, u"SXTH", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x080E, u"SXPIEX", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x080F, u"SXVDTEX", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x0810, u"SXVIEWEX9", TDispatchOp::AddSheetPivotRecord, TDispatchOp::AddGlobalsPivotRecord},
    {0x0813, u"REALTIMEDATA", TDispatchOp::AddRealTimeData, TDispatchOp::AddRealTimeData},
    {0x0850, u"CHARTFRTINFO", TDispatchOp::SetChartFrtInfo, TDispatchOp::SetChartFrtInfo},
    {0x0858, u"SXVIEWLINK", TDispatchOp::SetSxViewLink, TDispatchOp::SetSxViewLink},
    {0x0859, u"PIVOTCHARTBITS", TDispatchOp::SetPivotChartBits, TDispatchOp::SetPivotChartBits},
    {0x0862, u"SHEETEXT", TDispatchOp::SetSheetExt, TDispatchOp::SetSheetExt},
    {0x0863, u"BOOKEXT", TDispatchOp::SetBookExt, TDispatchOp::SetBookExt},
    {0x0864, u"SXADDL", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x0866, u"HFPICTURE", TDispatchOp::AddSheetHeaderImage, TDispatchOp::AddHeaderImageGroup},
    {0x0867, u"FEATHDR", TDispatchOp::AddSheetFeatHdr, TDispatchOp::AddGlobalsFeatHdr},
    {0x0868, u"FEAT", TDispatchOp::AddFeat, TDispatchOp::AddFeat},
    {0x0871, u"FEATHDR11", TDispatchOp::AddFeatHdr11, TDispatchOp::AddFeatHdr11},
    {0x0872, u"FEATURE11", TDispatchOp::AddFeature1112, TDispatchOp::AddFeature1112},
    {0x0874, u"DROPDOWNOBJIDS", TDispatchOp::SetDropDownObjIds, TDispatchOp::SetDropDownObjIds},
    {0x0876, u"DCONN", TDispatchOp::AddDConn, TDispatchOp::AddDConn},
    {0x0877, u"LIST12", TDispatchOp::AddList12, TDispatchOp::AddList12},
    {0x0878, u"FEATURE12", TDispatchOp::AddFeature1112, TDispatchOp::AddFeature1112},
    {0x0879, u"CONDFMT12", TDispatchOp::AddCondFmt, TDispatchOp::AddCondFmt},
    {0x087A, u"CF12", TDispatchOp::AddCF12, TDispatchOp::AddCF12},
    {0x087B, u"CFEX", TDispatchOp::AddCFEx, TDispatchOp::AddCFEx},
    {0x087C, u"XFCRC", TDispatchOp::SetXFCRC, TDispatchOp::SetXFCRC},
    {0x087D, u"XFEXT", TDispatchOp::AddXFExt, TDispatchOp::AddXFExt},
    {0x087E, u"AUTOFILTER12", TDispatchOp::AddAutoFilter12, TDispatchOp::AddAutoFilter12},
    {0x0881, u"—", TDispatchOp::AddQueryOrPivotRecord, TDispatchOp::AddPivotCacheRecord},
    {0x0884, u"MDTINFO", TDispatchOp::AddMetaData, TDispatchOp::AddMetaData},
    {0x0885, u"MDXSTR", TDispatchOp::AddMetaData, TDispatchOp::AddMetaData},
    {0x0886, u"MDXTUPLE", TDispatchOp::AddMetaData, TDispatchOp::AddMetaData},
    {0x0887, u"MDXSET", TDispatchOp::AddMetaData, TDispatchOp::AddMetaData},
    {0x0888, u"MDXPROP", TDispatchOp::AddMetaData, TDispatchOp::AddMetaData},
    {0x0889, u"MDXKPI", TDispatchOp::AddMetaData, TDispatchOp::AddMetaData},
    {0x088A, u"MDB", TDispatchOp::AddMetaData, TDispatchOp::AddMetaData},
    {0x088B, u"PLV", TDispatchOp::SetPlv, TDispatchOp::SetPlv},
    {0x088C, u"COMPAT12", TDispatchOp::SetCompat12, TDispatchOp::SetCompat12},
    {0x088D, u"DXF", TDispatchOp::AddDXF, TDispatchOp::AddDXF},
    {0x088E, u"TABLESTYLES", TDispatchOp::AddTableStyles, TDispatchOp::AddTableStyles},
    {0x088F, u"TABLESTYLE", TDispatchOp::AddTableStyle, TDispatchOp::AddTableStyle},
    {0x0890, u"TABLESTYLEELEMENT", TDispatchOp::AddTableStyleElement, TDispatchOp::AddTableStyleElement},
    {0x0892, u"STYLEEXT", TDispatchOp::AddStyleExt, TDispatchOp::AddStyleExt},
    {0x0894, u"NAMECMT", TDispatchOp::AddNameComment, TDispatchOp::AddNameComment},
    {0x0895, u"SORTDATA", TDispatchOp::AddSortData, TDispatchOp::AddSortData},
    {0x0896, u"THEME", TDispatchOp::SetTheme, TDispatchOp::SetTheme},
    {0x0897, u"GUIDTYPELIB", TDispatchOp::SetGuidTypeLib, TDispatchOp::SetGuidTypeLib},
    {0x0898, u"FNGRP12", TDispatchOp::AddFnGroup, TDispatchOp::AddFnGroup},
    {0x089A, u"MTRSETTINGS", TDispatchOp::SetMTRSettings, TDispatchOp::SetMTRSettings},
    {0x089B, u"COMPRESSPICTURES", TDispatchOp::SetCompressPictures, TDispatchOp::SetCompressPictures},
    {0x089C, u"HEADERFOOTER", TDispatchOp::SetHeaderFooterExt, TDispatchOp::SetHeaderFooterExt},
    {0x089D, u"CRTLAYOUT12", TDispatchOp::AddCrtLayout12, TDispatchOp::AddCrtLayout12},
    {0x089E, u"CRTMLFRT", TDispatchOp::AddCrtMlFrt, TDispatchOp::AddCrtMlFrt},
    {0x08A3, u"FORCEFULLCALCULATION", TDispatchOp::SetForceFullCalculation, TDispatchOp::SetForceFullCalculation},
    {0x08A7, u"CRTLAYOUT12A", TDispatchOp::AddSheetOpaqueRecord, TDispatchOp::AddSheetOpaqueRecord},
    {0x1001, u"UNITS", TDispatchOp::SetChartUnits, TDispatchOp::SetChartUnits},
    {0x1002, u"CHART", TDispatchOp::LoadChart, TDispatchOp::LoadChart},
    {0x1048, u"SBASEREF", TDispatchOp::SetChartSBaseRef, TDispatchOp::SetChartSBaseRef},
    {0x105C, u"CLRTCLIENT", TDispatchOp::SetChartClrtClient, TDispatchOp::SetWorkbookClrtClient},
    {0x1065, u"SIINDEX", TDispatchOp::AddSeriesIndex, TDispatchOp::AddSeriesIndex},
};

struct TNamedId {
    std::uint16_t Id;
    const char16_t *Name;
};

constexpr TNamedId DroppedIds[] = {
    {0x00D7, u"DBCELL"},       {0x00ED, u"MSODRAWINGSELECTION"},
    {0x00EF, u"PHONETICINFO"}, {0x00FF, u"EXTSST"},
    {0x0161, u"DSF"},          {0x01C2, u"ENTEXU2"},
    {0x020B, u"INDEX"},        {0x1060, u"FBI"},
    {0x1068, u"FBI2"},
};

// The records a chart definition reads between CHART and its END.
constexpr TNamedId ChartSubstreamIds[] = {
    {0x0852, u"STARTBLOCK"},
    {0x0853, u"ENDBLOCK"},
    {0x086B, u"DATALABEXTCONTENTS"},
    {0x089D, u"CRTLAYOUT12"},
    {0x089E, u"CRTMLFRT"},
    {0x08A4, u"SHAPEPROPSSTREAM"},
    {0x08A7, u"CRTLAYOUT12A"},
    {0x1003, u"SERIES"},
    {0x1006, u"DATAFORMAT"},
    {0x1007, u"LINEFORMAT"},
    {0x1009, u"MARKERFORMAT"},
    {0x100A, u"AREAFORMAT"},
    {0x100B, u"PIEFORMAT"},
    {0x100C, u"ATTACHEDLABEL"},
    {0x100D, u"SERIESTEXT"},
    {0x1014, u"CHARTFORMAT"},
    {0x1015, u"LEGEND"},
    {0x1017, u"BAR"},
    {0x1018, u"LINE"},
    {0x1019, u"PIE"},
    {0x101A, u"AREA"},
    {0x101B, u"SCATTER"},
    {0x101C, u"CRTLINE"},
    {0x101D, u"AXIS"},
    {0x101E, u"TICK"},
    {0x101F, u"VALUERANGE"},
    {0x1020, u"CATSERRANGE"},
    {0x1021, u"AXISLINE"},
    {0x1024, u"DEFAULTTEXT"},
    {0x1025, u"TEXT"},
    {0x1026, u"FONTX"},
    {0x1027, u"OBJECTLINK"},
    {0x1032, u"FRAME"},
    {0x1033, u"BEGIN"},
    {0x1034, u"END"},
    {0x1035, u"PLOTAREA"},
    {0x103A, u"CHART3D"},
    {0x103D, u"DROPBAR"},
    {0x103E, u"RADAR"},
    {0x103F, u"SURF"},
    {0x1041, u"AXISPARENT"},
    {0x1043, u"LEGENDEXCEPTION"},
    {0x1044, u"SHTPROPS"},
    {0x104A, u"SERPARENT"},
    {0x104E, u"IFMTRECORD"},
    {0x104F, u"POS"},
    {0x1050, u"ALRUNS"},
    {0x1051, u"BRAI"},
    {0x105B, u"SERAUXERRBAR"},
    {0x105D, u"SERFMT"},
    {0x1062, u"AXCEXT"},
    {0x1064, u"PLOTGROWTH"},
    {0x1066, u"GELFRAME"},
};

constexpr TNamedId OtherNamedIds[] = {
    {0x002F, u"FILEPASS"}, {0x003C, u"CONTINUE"}, {0x005D, u"OBJ"}, {0x01B6, u"TXO"}, {0x0809, u"BOF"},
};

const char16_t *NameIn(std::span<const TNamedId> ids, int id) {
    for (const TNamedId &n : ids)
        if (n.Id == id)
            return n.Name;
    return nullptr;
}

std::u16string Hex4(int id) {
    static constexpr char16_t Digits[] = u"0123456789ABCDEF";
    std::u16string text = u"0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        text += Digits[(id >> shift) & 0xF];
    return text;
}

} // namespace

const TDispatchEntry *FindDispatchEntry(int id) {
    const auto *end = std::end(Entries);
    const auto *found =
        std::lower_bound(std::begin(Entries), end, id, [](const TDispatchEntry &e, int v) { return e.Id < v; });
    return found != end && found->Id == id ? found : nullptr;
}

bool IsDroppedRecordId(int id) { return NameIn(DroppedIds, id) != nullptr; }

bool IsNeverDispatchedRecordId(int id) { return id == 0x003C || id == 0x005D || id == 0x01B6; }

std::u16string RecordLabel(int id) {
    const char16_t *name = nullptr;
    if (const TDispatchEntry *entry = FindDispatchEntry(id))
        name = entry->Name;
    if (!name)
        name = NameIn(DroppedIds, id);
    if (!name)
        name = NameIn(ChartSubstreamIds, id);
    if (!name)
        name = NameIn(OtherNamedIds, id);
    return name ? std::u16string(name) + u" (" + Hex4(id) + u")" : Hex4(id);
}

int DispatchEntryCount() { return static_cast<int>(std::size(Entries)); }

} // namespace sheet
