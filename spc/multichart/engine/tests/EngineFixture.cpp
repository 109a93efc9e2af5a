/*
 * Builds the settings that engine tests start from: each writer fills a document object, saves it
 * in the caller's folder and returns the path. CsvItem is meant for use inside the edit callback
 * of WriteItemDoc, and WriteChartList then ties the item files together.
 */
#include "EngineFixture.h"

#include "spc/multichart/engine/PPFormat.h"

std::string WriteItemDoc(const TTempFolder &folder, const std::string &name,
                         const std::function<void(TPFormat &)> &edit) {
    TPFormat pf;
    pf.SetInt("VerNo", 465);
    pf.SetInt("ButtonNo", 2);
    pf.SetBool("XGrapDrow", true);
    pf.SetBool("RSGrapDrow", true);
    pf.SetInt("DrowGrap", 2);
    pf.SetBool("AlarmVisible", true);
    pf.SetBool("DataListVisible", true);
    pf.SetInt("LotCnt", 10);
    for (const char *c : {"X", "R", "S"})
        pf.SetBool(std::string(c) + "AutoOperation", true);
    pf.SetInt("TimeWidth", 1);
    pf.DateNames[1] = {"1day", 86400};
    pf.SetFloat("XScalVal", 10);
    pf.SetBool("bGraphFrameSize", true);
    // The callback runs after the defaults and before the save, so a test can override any of
    // them. An empty function leaves the defaults.
    if (edit)
        edit(pf);
    const std::string path = folder.File(name);
    pf.Save(path);
    return path;
}

std::string WriteChartList(const TTempFolder &folder, const std::string &name,
                           const std::vector<std::pair<std::string, std::string>> &items, bool latest) {
    TPPFormat list;
    list.LatestVisible = latest;
    for (size_t i = 0; i < items.size(); ++i) {
        // Files and names are keyed from 1, so items[0] becomes entry 1.
        list.Files[static_cast<int>(i) + 1] = items[i].first;
        list.Names[static_cast<int>(i) + 1] = items[i].second;
    }
    const std::string path = folder.File(name);
    list.Save(path);
    return path;
}

void CsvItem(TPFormat &pf, const std::string &csv, int values) {
    pf.SetBool("CSVConnect", true);
    pf.SetText("CSVFileName", csv);
    pf.SetInt("CSVDataStrCol", 1);
    pf.SetInt("CSVDataFinCol", values);
}
