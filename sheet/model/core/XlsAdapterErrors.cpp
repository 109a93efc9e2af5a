// Texts of the XLS adapter messages, by code. Placeholders follow the core formatter ("{0}", "{0:X2}");
// some texts end in a blank or a stray quote, which callers may rely on and are kept.
#include "sheet/model/core/XlsAdapterErrors.h"

#include "sheet/model/core/CoreMessages.h"

namespace sheet {

namespace {

const char16_t *const MessageTexts[XlsAdapterMessageCount] = {
    u"ZoduVer: Internal Error",
    u"Too many entries for this kind of record ({0} out of a maximum of {1})",
    u"Trying to add more than one CONTINUE record to the same record",
    u"Record with ID 0x{0:X} is invalid",
    u"Error reading Excel records. File invalid",
    u"File \"{0}\" is password protected",
    u"Feature not supported on Windows CE",
    u"The file format is not xls 2 or up.",
    u"Error reading formula at row {0}, column {1}. Token Id: 0x{2:X2} is not supported",
    u"Error in Worksheet name: \"{0}\". Token Id: 0x{1:X2}",
    u"Error reading formula, Token Id: 0x{0:X2} is not supported",
    u"Invalid type on collection: \"{0}\"",
    u"Invalid OLE Stream operation on stream: \"{0}\"",
    u"End of stream reached with {0} bytes left to read",
    u"Error reading record",
    u"Invalid String. Probably too long.",
    u"File is saved on an old and unsupported Excel version.",
    u"Duplicated ROW record",
    u"Missing ROW Record for row {0}",
    u"Escher record is not fully loaded",
    u"Error loading Escher record",
    u"Error loading Escher record. Duplicated BStore",
    u"Error loading Escher record. Duplicated Dg",
    u"Error loading Escher record. Duplicated Dgg",
    u"Error loading Escher record. Duplicated Solver container",
    u"Error processing Escher record",
    u"This file has a not implemented kind of record: {0}",
    u"Can't copy OLE objects embedded on a sheet",
    u"Error in Chart formula. Token Id: 0x{0:X2}",
    u"A section of the workbook is not loaded",
    u"The file has an unsupported drawing record",
    u"The index \"{0}\" of the property \"{1}\" is not in the range {2}-{3}",
    u"Bad Conditional format. Token Id: 0x{0:X2}",
    u"Invalid conditional format record.",
    u"Sheet number \"{0}\" is invalid. Must be between {1} and {2}",
    u"Sheet name already exists: \"{0}\"",
    u"Too many manual Page breaks for this sheet. If you want to ignore this error, please set the ErrorAction property to the right value.",
    u"Invalid Row ({0})",
    u"Invalid Column ({0})",
    u"Number of ROW record is not the same that the cell count",
    u"Can't find Shared Formula",
    u"To save this file, you must select a visible sheet",
    u"There are not visible sheets on the file",
    u"Invalid number of rows. Verify you are not trying to insert more than {0} rows.",
    u"Invalid number of columns. Verify you are not trying to insert more than {0} columns.",
    u"Invalid arguments to call MoveRange",
    u"Sheet",
    u"Can't delete sheets on files containing macros.",
    u"Can't rename a sheet code name on files containing macros.",
    u"Too many rows ({0}): The maximum number of rows supported by this file format is {1}.",
    u"Too many columns ({0}): The maximum number of columns supported by this file format is {1}.",
    u"Too many sheets in the file ({0}): Maximum is {1}.",
    u"Invalid password to open or create a file.",
    u"Password is too long. It must be less than 16 characters.",
    u"This encryption method is not currently supported by ZoduVer.",
    u"The name \"{0}\" is not valid for a named range. It should have no more than 255 characters, must no start with a number, and must not contain special characters.",
    u"The name \"{0}\" already exists in the file at index \"{1}\" and you are trying to define it again at index \"{2}\".",
    u"The name \"{0}\" references an existing table in Excel. Defined names can't have the same name as a table.",
    u"Can't find the ObjectPath \"{0}\". ",
    u"The array contains an invalid element: \"{0}\". ",
    u"The Pocket Excel file (pxl) is not on a format ZoduVer can understand. ",
    u"The Pocket Excel file (pxl) is not on a format ZoduVer can understand. Unknown Token: \"0x{0:X}\" ",
    u"The string \"{0}\" is longer than the maximum allowed by Excel ({1} characters)\" ",
    u"The string in method \"{0}\" can't be null or empty\" ",
    u"The header or footer \"{0}\" is longer than the maximum allowed by Excel ({1} characters)\" ",
    u"The file is not on any on the formats supported by ZoduVer (Excel 2 or newer, pxl, text or xlsx).\" ",
    u"Pocket Excel does not have support for formulas that reference external files.\" ",
    u"ZoduVer can't read the properties of this file.\" ",
    u"The file contains a chart that is invalid.\" ",
    u"When TZvInsertMode is not NoneDown or NoneRight, dest row and dest col cannot be inside the original range.\" ",
    u"Cannot change part of a table.\" ",
    u"Cannot change part of an Array Formula.\" ",
    u"Cannot move a range outside the spreadsheet.\" ",
    u"There are too many rules for a conditional format. The maximum number of rules you can have on one cell for Excel 97-2000 is 4.\" ",
    u"There are too many cell formats in this file. ",
    u"The first formula in the data validation has more than 255 characters: \"{0}\".",
    u"The second formula in the data validation has more than 255 characters: \"{0}\".",
    u"The first formula in the data validation cannot be null with the stated conditions.",
    u"The second formula in the data validation cannot be null with the stated conditions.",
    u"There is an invalid hyperlink in the file.",
    u"The type of Hyperlink is invalid: \"{0}\".",
    u"The format string is longer than 255 characters: \"{0}\".",
    u"There are too many custom numeric formats in this file.",
    u"In order to save as xlsx, you need to specify a stream with FileAccess equal to FileAccess.ReadWrite.",
    u"The file has zero bytes.",
    u"The stream you are trying to open is at the end, with no bytes left to read. Try setting Stream.Position = 0 before opening the stream.",
    u"If you specify a Gradient pattern style, then you need to ensure Pattern.Gradient property is not null.",
    u"This object doesn't support ranges spanning more than one sheet. Sheets {0} and {1} must be the same.",
    u"The file \"{0}\" doesn't contain the part \"{1}\".",
    u"The file contains invalid XML. Excel can sometimes create those files (normally when there is a button or object with a carriage return in its text), and the XmlReader in .NET 3.5 can't read them. You should be able to read this file in .NET 4.0",
    u"Sheet \"{0}\" has already been processed and can't be read again.",
    u"The file has an invalid name.",
    u"The file has an invalid formula.",
    u"The file has an invalid format.",
    u"There is more than one custom property with the same id \"{0}\". Every custom property must have an unique id.",
    u"The id \"{0}\" for the custom property \"{1}\" is invalid. It must be bigger than 1.",
    u"The value at cell \"{0}\" must be a string. Table headers can't have formulas or numbers or be empty.",
    u"Cells used for table headers must be unique ignoring the case. The cells {0} and {1} have the same value.",
    u"The name \"{0}\" is not valid for a table. Make sure the name starts with a letter or underscore, contains only valid characters, and it doesn't conflict with existing names or cell references.",
    u"The number of columns for table \"{0}\" is different from the number of columns in the table range.",
    u"Table \"{0}\" has 0 rows of data and tables are required to have at least one.",
    u"Trying to delete too many sheets. The file has {2} sheets, and you are trying to delete sheets from {0} to {1}.",
    u"The chart options are invalid. For a {0} chart, you need to use options of type {1}.",
    u"The chart options are invalid. A Pie chart can't be converted into Doughnut.",
    u"The chart options are invalid. A Doughnut chart can't be converted into Pie.",
    u"The axis Id must be positive. \"{0}\" isn't a valid value.",
    u"The axis Id \"{0}\" is too big. It must be less than {1}.",
    u"Invalid sheet CodeName: \"{0}\". CodeNames must start with a letter, and while Excel allows extended ANSI chars, those characters will change depending in the machine locale. ZoduVer only allows ASCII characters.",
    u"Invalid sheet CodeName: Invalid character at position {1} in CodeName \"{0}\". CodeNames must contain letters, numbers or underscores, and while Excel allows extended ANSI chars, those characters will change depending in the machine locale. ZoduVer only allows ASCII characters.",
    u"Sheet CodeName too long: \"{0}\". CodeNames must have less than 32 characters.",
};

} // namespace

std::u16string_view XlsAdapterMessageText(int code) {
    return MessageTexts[code >= 0 && code < XlsAdapterMessageCount ? code : 0];
}

std::u16string FormatXlsAdapterMessage(int code, TZvArgList args) {
    std::u16string_view text = XlsAdapterMessageText(code);
    if (args.empty())
        return std::u16string(text);
    return FormatMessageTextInvariant(text, args);
}

void RaiseXlsAdapterError(int code, TZvArgList args) {
    throw EZoduVerXlsAdapterException(FormatXlsAdapterMessage(code, args), code);
}

void RaiseInvalidFile(std::u16string_view where) {
    std::u16string text(XlsAdapterMessageText(4));
    if (!where.empty())
        text.append(u" (").append(where).append(u")");
    throw EZoduVerXlsAdapterException(std::move(text), 4);
}

} // namespace sheet
