// Registration of the mail job file type: HKCR ".KIM" → "KIMFile" with its icon and open command.
#pragma once

#include <string>

void RegisterJobFileType(const std::string &program);
void UnregisterJobFileType();
