// Texts of the core error codes (ZvErr), indexed by code; every raised core error reads its text here.
// Kept byte for byte, typos included: callers and saved logs compare them.
#include "sheet/model/core/CoreMessages.h"

namespace sheet {

// clang-format off

const char16_t *const CoreMessageTexts[CoreMessageCount] = {
    u"ZoduVer: Internal Error.", // 0
    u"Invalid cell value: \"{0}\"", // 1
    u"There is no open file.", // 2
    u"Invalid row index: \"{0}\"", // 3
    u"Invalid column index: \"{0}\"", // 4
    u"Invalid value for parameter \"{0}\": {1} is not on the range {2} - {3}", // 5
    u"Invalid value for parameter \"{0}\": {1} There are no elements in the list.", // 6
    u"Invalid value for parameter \"{0}\": {1} is not a valid value.", // 7
    u"The named range \"{1}\" on the Excel template refers to DataTable \"{0}\" which is not defined. Verify that you added the demofeeder with ZoduVerReport.AddTable method.", // 8
    u"Sheet does not exist: \"{0}\"", // 9
    u"Formula too long: \"{0}\"'", // 10
    u"String expected on formula: \"{0}\"", // 11
    u"Unterminated string on formula: \"{0}\"", // 12
    u"Unexpected Identifier: \"{0}\" on formula \"{1}\"", // 13
    u"Unexpected character \"{0}\" at pos {1} on formula: \"{2}\"", // 14
    u"Table \"{0}\" doesn't exist at pos {1} on formula: \"{2}\"", // 15
    u"Table \"{0}\" doesn't exist.", // 16
    u"Missing closing parentheses on formula: \"{0}\"", // 17
    u"Missing closing square bracket on formula: \"{0}\"", // 18
    u"Invalid number of parameters to function \"{0}\": Expected between {1} and {2} parameters and found {3}", // 19
    u"Unexpected end of formula: \"{0}\"", // 20
    u"Formula must start with \"=\" or \"{{=\": \"{0}\"'", // 21
    u"Formula can't be evaluated: \"{0}\"", // 22
    u"Filter can't be evaluated: \"{0}\"{1}", // 23
    u"Function not found: \"{0}\" on formula \"{1}\"", // 24
    u"The formula in cell \"{0}\" has a circular reference to itself.", // 25
    u"Invalid Cell: \"{0}\"", // 26
    u"Invalid Cell: \"{0}\". If you are trying to set a named range linked to other file, make sure to create a workspace including all the files first.", // 27
    u"Invalid range: \"{0}\". A valid range is for example A1:A2", // 28
    u"The name defining band \"{0}\" has a negative number of rows or columns. Verify it has absolute references ($A$1:$B$2) instead of relative ($A$1:B2).", // 29
    u"Missing Closing Tag on formula: \"{0}\"", // 30
    u"Missing Arguments on function \"{0}\" ", // 31
    u"Too much arguments on function: \"{0}\"", // 32
    u"The number of arguments on function: \"{0}\" must be a multiple of 2.", // 33
    u"Trying to read after the last record of the table.", // 34
    u"Trying to read before the first record of the table.", // 35
    u"Ranges \"{0}\" and \"{1}\" intersect.", // 36
    u"Ranges \"{0}\" and \"{1}\" are the same, and ZoduVer can't determine which one is the master and which one the detail. If you want {0} to be the master, try to define \"{2}\". If you want {1} to be the master, try to define \"{3}\". ", // 37
    u"Function with index {0} is not defined. Verify your localized copy of FunctionNames.resx", // 38
    u"Identifier \"{0}\" is not defined. Verify your localized copy of {1}", // 39
    u"Format \"{0}\" is not defined on the config sheet.", // 40
    u"Format \"{0}\" was already defined the config sheet. You can't define a format twice in the same config sheet.", // 41
    u"Expression \"{0}\" was already defined the config sheet.", // 42
    u"Column \"{0}\" does not exist on table \"{1}\"", // 43
    u"Report Variable \"{0}\" is not defined.", // 44
    u"Demofeeder \"{0}\" does not have a corresponding field.", // 45
    u"Demofeeder \"{0}\" is not inside any named range on the worksheet.", // 46
    u"Image is invalid.", // 47
    u"Error trying to create an empty image of dimensions {0} x {1} and PixelFormat \"{2}\". Probably out of memory.", // 48
    u"Error while processing <#include> report \"{0}\": {1}", // 49
    u"Too many nested <#includes>. Probably a file is including itself: \"{0}\"", // 50
    u"Too many nested objects. Probably there is an error in the file and an object is including itself.", // 51
    u"Can't find named range \"{0}\"", // 52
    u"Invalid range type on include: \"{1}\". It must be \"__\", \"_\", \"II_\" or \"I_\".", // 53
    u"", // 54
    u"User defined function \"{0}\" is null. Verify that on the code \"SetUserFunction({0}, functionImp)\", functionImp is not null.", // 55
    u"User defined format \"{0}\" is null. Verify that on the code \"SetUserFormat({0}, formatImp)\", formatImp is not null.", // 56
    u"The config sheet, cell \"{1}\", on the Excel template refers to DataTable \"{0}\" which is not defined. Verify that you added the demofeeder with ZoduVerReport.AddTable method.", // 57
    u"The expression \"{1}\" on the Excel template refers to DataTable \"{0}\" which is not defined. Verify that the cell with the expression is inside a \"__{0}__\" or similar named range.", // 58
    u"Property \"RecalcMode\" can only be changed before opening any file.", // 59
    u"\"Workbook\" parameter cannot be null for this method.", // 60
    u"Error with the compression engine", // 61
    u"Invalid relationship on cell \"{0}\" on the config sheet. You must specify both tables and fields related.", // 62
    u"Invalid relationship on cell \"{0}\" on the config sheet. \"{1}\" needs to specify 2 and only 2 tables for the relationship.", // 63
    u"Invalid relationship on cell \"{0}\" on the config sheet. \"{1}\" is not a valid field relationship definition.", // 64
    u"Invalid relationship on cell \"{0}\" on the config sheet. Table \"{1}\" does not belong to a Demofeeder.", // 65
    u"Table \"{0}\" does not exist.", // 66
    u"Field count of master and detail key field must be the same.", // 67
    u"Invalid relationship on cell \"{0}\" on the config sheet. Field relation \"{1}\" must relate 2 and only 2 fields.", // 68
    u"Direct SQL calls on the config sheet should have 2 parameters (Connection and SQL string). \"{0}\" is not a valid parameter list.", // 69
    u"SPLIT calls on the config sheet should have 2 parameters (Table and row count). \"{0}\" is not a valid parameter list.", // 70
    u"Second Parameter on SPLIT calls must be a number bigger than 0 specifying the row count that you want to use to split the demofeeder. \"{0}\" is not a valid parameter.", // 71
    u"TOP calls on the config sheet should have 2 parameters (Table and row count). \"{0}\" is not a valid parameter list.", // 72
    u"Second Parameter on TOP calls must be a number bigger than 0 specifying the maximum row count that you want in the demofeeder. \"{0}\" is not a valid parameter.", // 73
    u"ATLEAST calls on the config sheet should have 2, 3 or 4 parameters (Table, row count and optionally a default value, and a number of which the total of rows must be multiple of). \"{0}\" is not a valid parameter list.", // 74
    u"Second Parameter on ATLEAST calls must be a number equal or bigger than 0 specifying the minimum row count that you want in the demofeeder. \"{0}\" is not a valid parameter.", // 75
    u"Fourth Parameter on ATLEAST calls must be a number bigger than 0 specifying a number of which the total number of rows will be multiple of \"{0}\" is not a valid parameter.", // 76
    u"ROW calls on the config sheet should have 1 parameter (Table name). \"{0}\" is not a valid parameter list.", // 77
    u"Parameter on ROWS calls must be a number equal or bigger than 0 specifying the row count that you want in the demofeeder. \"{0}\" is not a valid parameter.", // 78
    u"COLUMN calls on the config sheet should have 1 parameter (Table name). \"{0}\" is not a valid parameter list.", // 79
    u"JOIN calls on the config sheet should have at least 2 parameters (Tables to join). \"{0}\" is not a valid parameter list.", // 80
    u"UNION calls on the config sheet should have at least 2 parameters (Tables to join). \"{0}\" is not a valid parameter list.", // 81
    u"There is a missing closing parenthesis on DIRECT SQL: \"{0}\".", // 82
    u"There is a missing closing parenthesis on SPLIT command: \"{0}\".", // 83
    u"There is a missing closing parenthesis on TOP command: \"{0}\".", // 84
    u"There is a missing closing parenthesis on ATLEAST command: \"{0}\".", // 85
    u"There is a missing closing parenthesis on ROWS command: \"{0}\".", // 86
    u"There is a missing closing parenthesis on COLUMNS command: \"{0}\".", // 87
    u"There is a missing closing parenthesis on JOIN command: \"{0}\".", // 88
    u"There is a missing closing parenthesis on UNION command: \"{0}\".", // 89
    u"There is a missing closing parenthesis on USER TABLE command: \"{0}\".", // 90
    u"The adapter \"{0}\" mentioned on a DIRECT SQL call cannot be found. Verify that you called ZoduVerReport.AddConnection();", // 91
    u"The adapter \"{0}\" has not Insert Command defined. Edit the adapter and add any SQL command to it.;", // 92
    u"The SQL \"{0}\" is invalid. For security reasons, it cannot include special characters such as \";\" and it must start with \"SELECT\". If you need to use this command anyway, set ZoduVerReport.DisableSQLValidation = true before running the report.", // 93
    u"VozoFeeder should not be null.", // 94
    u"Adapter should not be null.", // 95
    u"There is a missing closing parenthesis on Filter: \"{0}\".", // 96
    u"Error reading configuration sheet on row {0}: \"{1}\".", // 97
    u"DISTINCT filter needs a list of fields as parameters.", // 98
    u"SQL parameter cannot be NULL", // 99
    u"Sql parameter \"{0}\" not found. To add an SQL parameter to a report, use ZoduVerReport.AddSqlParameter().", // 100
    u"End of stream reached with {0} bytes left to read", // 101
    u"Error on formula \"{0}\" Arrays must have the same number of columns on each row.", // 102
    u"Invalid array column length: \"{0}\" Columns on an array must be between 1 and {1}.", // 103
    u"Invalid array row length: \"{0}\" Rows on an array must be between 1 and {1}.", // 104
    u"Invalid error code: \"{0}\".", // 105
    u"The folder \"{0}\" does not contain any file of type \"{1}\".", // 106
    u"The folder with truetype fonts: \"{0}\" does not exist.", // 107
    u"None of the font folders in the list: \"{0}\" exists.", // 108
    u"Cannot find the Tiff encoder.", // 109
    u"Invalid image format.", // 110
    u"The value \"{0}\" is not a valid parameter for the <#HTML> tag: The allowed values are: \"<#HTML({1})>\" y \"<#HTML({2})>\"", // 111
    u"The value \"{0}\" is not a valid parameter for the <#ROW HEIGHT> or <#COLUMN WIDTH> tags: The allowed values are: \"{1}\", \"{2}\", \"{3}\" or a number indicating the row height or column width.", // 112
    u"The value \"{0}\" is not a valid second parameter for the <#ROW HEIGHT> or <#COLUMN WIDTH> tags: It must be a number indicating the adjustment percent.", // 113
    u"The value \"{0}\" is not a valid third parameter for the <#ROW HEIGHT> or <#COLUMN WIDTH> tags: It must be a number indicating the absolute adjustment.", // 114
    u"The value \"{0}\" is not a valid fourth or fifth parameter for the <#ROW HEIGHT> or <#COLUMN WIDTH> tags: It must be \"{1}\", \"{2}\" or a number indicating the maximum or minimum width or height of the column or row.", // 115
    u"The value \"{0}\" is not a valid parameter for the <#REF> tag: When <#REF> is called with one or three parameters, the first parameter should be a valid named range or a report expression that contains a formula with a reference.", // 116
    u"The value \"{0}\" is not a valid parameter for the <#REF> tag: When <#REF> is called with two parameters, they should be numbers with the relative offsets from the current cell.", // 117
    u"The value \"{0}\" is not a valid parameter for the <#REF> tag: When <#REF> is called with three parameters, the second and third parameter should be \"{1}\" or \"{2}\".", // 118
    u"The value \"{0}\" is not a valid parameter on <#AUTOFIT SETTINGS> tag: it must be a number specifying the adjustment. (use 100 for default)\".", // 119
    u"The value \"{0}\" is not a valid parameter on <#AUTOFIT SETTINGS> tag: it must be a number specifying the adjustment. (use 0 for default)\".", // 120
    u"The value \"{0}\" is not a valid parameter on <#AUTOFIT SETTINGS> tag: it must be \"{1}\" or \"{2}\".", // 121
    u"The value \"{0}\" is not a valid parameter on <#AUTOFIT SETTINGS> tag: it must be \"{1}\", \"{2}\", \"{3}\" or \"{4}\".", // 122
    u"The table \"{0}\" was created with a SPLIT tag, and so it needs to have a direct detail named \"{1}\". Note that there can be only one detail, and it should be a direct child.", // 123
    u"The table \"{0}\" has more than one SPLIT assigned (\"{1}\" and \"{2}\"). There can only be one SPLIT tag per table.", // 124
    u"The template has USER TABLE tags, but the report doesn't have an UserTable event assigned.", // 125
    u"The table \"{0}\" does not support filtering on the config sheet.", // 126
    u"The table \"{0}\" cannot be used with the tag \"{1}\". Table might not support accessing its records in random order.", // 127
    u"The table \"{0}\" cannot be used with the tag \"{1}\" on the config sheet.", // 128
    u"The table \"{0}\" cannot be used in a master-detail relationship.", // 129
    u"The table \"{0}\" cannot be used as source in a Lookup tag.", // 130
    u"Encoding \"{0}\" cannot be used to create a MIME file. Please use UTF-8, ASCII or any other compatible encoding.", // 131
    u"Before exporting a sheet you need to call BeginExport.", // 132
    u"Before printing a sheet you need to call BeginPrint.", // 133
    u"A \"preprocess\" tag cannot be nested.", // 134
    u"The value \"{0}\" is not a valid parameter on <#DEFINED> tag: it must be \"{1}\" or \"{2}\".", // 135
    u"The value \"{0}\" is not a valid parameter on <#DELETE ROW/COL> tag: it must be \"{1}\" or \"{2}\".", // 136
    u"This operation requires UNMANAGED permissions, but ZoduVer has been compiled with the \"FULLYMANAGED\" variable enabled. In order to execute this command, recompile ZoduVer without defining FULLYMANAGED.", // 137
    u"The name \"{0}\" in the format definition \"{1}\" (config sheet) is not valid. It should be a valid format identifier, like \"Border\" or \"Font\".", // 138
    u"Error in cell {0}: \"{1}\"", // 139
    u"ERROR: {0}", // 140
    u"ERROR: Parameter \"{0}\" is invalid in an include. Must be \"{1}\" or \"{2}\"", // 141
    u"ERROR: Parameter \"{0}\" is invalid in an include. Must be \"{1}\", \"{2} or {3}\"", // 142
    u"The value \"{0}\" is not a valid parameter for tag <#AUTO PAGE BREAKS>: It must be a number between 0 and 100 indicating the minimum percent of the page that must be used in order to add an automatic page break.", // 143
    u"The value \"{0}\" is not a valid parameter for tag <#AUTO PAGE BREAKS>: It must be a number between 50 and 100 indicating the percent of the page that will be used as real size when calculating the page breaks.", // 144
    u"Parameter \"{0}\" es invalid for tag <#IMGPOS>: Must be empty, \"{1}\", \"{2}\" or \"{3}\".", // 145
    u"Parameter \"{0}\" es invalid for tag <#IMGFIT>: Must be empty or \"{1}\".", // 146
    u"Cannot add ExcelFile \"{0}\" to the Workspace, because the workspace already contains a reference to it. ExcelFile references in a workspace must be unique.", // 147
    u"First parameter for tag <#Aggregate> is invalid. It is \"{0}\" and should be \"Max\", \"Min\", \"Sum\", \"Count\" or \"Avg\".", // 148
    u"Filter \"{0}\" in tag <#Aggregate> is invalid. It must return a boolean value.", // 149
    u"Filter \"{0}\" is invalid. It must return a boolean value.", // 150
    u"Can't find font \"{0}\". We will use font \"{1}\" as a substitute font.", // 151
    u"Font \"{0}\" doesn't contain character \"{1}\" (\"{2}\") so it will display as an empty square. Try to use other font to get the real character, or set a suitable \"FallbackFont\".", // 152
    u"Font \"{0}\" has been replaced by \"{1}\" in the characters it doesn't contain.", // 153
    u"Font \"{0}\" doesn't contain an specific font definition for {1}. ZoduVer will try to fake {1}, but it will not look as good as a dedicated font, and it will not work with fonts embedded.", // 154
    u"The requested font (\"{0}\" size=\"{1}\" style=\"{2}\") cannot be created. Error is: \"{3}\"", // 155
    u"The name cannot be empty.", // 156
    u"The name cannot have more than {0} characters.", // 157
    u"Style \"{0}\" doesn't exist.", // 158
    u"Named style \"{0}\" already exists.", // 159
    u"Style \"{0}\" is a built-in style and can't be renamed.", // 160
    u"Style \"{0}\" is a built-in style and can't be deleted.", // 161
    u"Style formats cannot be added with AddFormat. If you want to create a style, use SetStyle instead. If you want to format a cell, set TZvFormat.IsStyle = false  and TZvFormat.Parent = \"This Style\" before calling AddFormat.", // 162
    u"You can't replace a style format by a cell format or viceversa. When changing XF formats, you need to replace them with formats of the same type.", // 163
    u"Cannot read property \"{0}\". The class contains a color of type \"{1}\" and the property \"{0}\" is only valid when ColorType is of kind \"{2}\".", // 164
    u"The value \"{1}\" is invalid for TExcelColor.{0}. It must be between \"{2}\" and \"{3}\".", // 165
    u"The value is invalid for TExcelColor.{0}. It must be a member of the enumeration, and not be \"None\".", // 166
    u"String constant \"{0} in formula \"{1}\" is too long. (max 255 chars)", // 167
    u"A cell in this file has a border style defined, but not a border color. This would make Excel crash when loading this file. If you are setting a border style with TZvBorders.Style, make sure you set a border color too with TZvBorders.Color.", // 168
    u"You can't use a themed color to define a theme color.", // 169
    u"The parameter \"{0}\" cannot be null.", // 170
    u"The parameter \"{0}\" cannot be null or empty.", // 171
    u"The range name \"{0}\" already exists.", // 172
    u"The range name \"{0}\" contains invalid characters. It must contain only letters, numbers and spaces and must begin with a letter. It can't be a valid cell reference either.", // 173
    u"Enum is not defined.", // 174
    u"Error in detail table \"{0}\" Can't find the master.", // 175
    u"Error in table \"{0}\". Expression \"{1}\" is not a valid sort string.", // 176
    u"\"Lookup\" tag key names can't be empty.", // 177
    u"Error in Lookup tag. Key values and key names must have the same number of elements.", // 178
    u"Table \"{0}\" doesn't support filters. To support them it must implement a \"Where(string)\" method.", // 179
    u"The count of records in a table is different from the actual number of records on it. This means that someone else has inserted or deleted records while this report was running. To avoid this issue, make sure you run the report with isolation level = SNAPSHOT.", // 180
    u"Format on date \"{0}\" in filter \"{1}\" is invalid. Format must be \"{2}\".", // 181
    u"Invalid xlsx file.", // 182
    u"File doesn't have a valid content-type", // 183
    u"Invalid zip file.", // 184
    u"Compression mode not supported.", // 185
    u"Trying to read after the end of the stream.", // 186
    u"Invalid local header in the zip file.", // 187
    u"File name for the file inside zip is too long.", // 188
    u"Invalid Index.", // 189
    u"Can't read from a compression stream.", // 190
    u"Can't seek in a compression stream.", // 191
    u"You must specify a folder to compress.", // 192
    u"Incompatible Types: Value is of type {0} and should be of type {1}.", // 193
    u"There are no pages to print. Verify that the print range is valid.", // 194
    u"Error trying to embed font \"{0}\" in the document. Font licensing doesn't allow embedding.", // 195
    u"Conditional format can't be null.", // 196
    u"Value type is invalid for ShapeOption \"{0}\".", // 197
    u"The XML that defines a ShapeGeom must begin with \"shapeGeom\" and it starts with \"{0}\".", // 198
    u"The first element in a ShapeGeom must be \"prstGeom\" or \"custGeom\" and it is \"{0}\".", // 199
    u"The column \"{0}\" in formula \"{1}\" doesn't exist.", // 200
    u"A table style name cannot be empty.", // 201
    u"The table style name \"{0}\" does not exist in the workbook.", // 202
    u"The table style name \"{0}\" already not exist in the workbook.", // 203
    u"Strict xlsx files don't support macros. You must save the file as xlsx (not xlsm), or set ExcelFile.StrictXml = false.", // 204
    u"Can't use table \"{0}\" as datasource for the report because it has a single row. In order to expand, the table in the template must have at least 2 rows: One row for the data and one empty row after that. The empty row will be removed automatically from the result.", // 205
    u"The stack is empty.", // 206
    u"Empty array member in the formula \"{0}\". Arrays in Excel formulas can't have empty elements.", // 207
    u"Invalid array member in the formula \"{0}\". Arrays in Excel formulas can only have elements of type number, string, boolean or error. Strings start with \", booleans are \"true\" or \"false\", and errors start with #. If not any of those, it should be a valid number.", // 208
    u"Charts can only be inserted in normal sheets. It is not possible to insert a chart inside a chart sheet, dialog sheet or others.", // 209
};

// clang-format on

} // namespace sheet
