// The file types of the SPC tools' documents under the classes root: the extension key naming
// the class, whose description, icon and open command name the program. Failures are ignored:
// the program ends in any case.
#pragma once

#include <string>

struct TSpcToolFileType {
    std::string Extension;   // "\\.KPLC"
    std::string ClassName;   // "KPLCFile"
    std::string Description; // "KorSPCLineCalc"
};

void RegisterFileType(const TSpcToolFileType &type, const std::string &program);
void UnregisterFileType(const TSpcToolFileType &type);
