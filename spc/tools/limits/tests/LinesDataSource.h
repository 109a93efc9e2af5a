// The data source "KorSPC_Lines" that the sample documents name, over the sample rows.
#pragma once

#include <string>

// Makes the database anew and answers its file: one file for the whole run behind the one name,
// since the driver manager keeps where a name it has read leads for the process.
std::string FreshLinesDataSource();
