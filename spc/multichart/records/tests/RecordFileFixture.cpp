// Support for the binary record table tests.
#include "RecordFileFixture.h"

#include "platform/system/MessageBox.h"

#include <fstream>
#include <sstream>

// Builds the files the record table tests work on and moves their bytes between disk and memory.
// MakeThreeRecords writes a table through the real class, and tests then alter it with ReadBytes
// and WriteBytes or have it described by PythonDump. Recorded messages are cleared before and
// after each test, so none carries over to the next.
void RecordFileTest::SetUp() {
    ClearRecordedMessages();
}

void RecordFileTest::TearDown() {
    ClearRecordedMessages();
}

TDateTime At(int hour, int minute, int second) {
    return EncodeDateTime({2026, 12, 19, hour, minute, second, 0});
}

std::string RecordFileTest::MakeThreeRecords() {
    std::string path = FFolder.File("lots.bds");
    TBinaryVozoFeeder table;
    table.SetTableName(path);
    table.AddFieldDef("PTIME", TFieldType::ftDateTime);
    table.AddFieldDef("LOT", TFieldType::ftString, 16);
    table.AddFieldDef("VAL", TFieldType::ftFloat);
    table.CreateTable();
    table.Open();
    const char *lots[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        table.Append();
        table.FieldByName("PTIME").SetAsDateTime(At(10 + i));
        table.FieldByName("LOT").SetAsString(lots[i]);
        table.FieldByName("VAL").SetAsFloat(i + 1);
        table.Post();
    }
    // Closed before the path is handed out, because callers read and overwrite the file directly.
    table.Close();
    return path;
}

std::string RecordFileTest::PythonDump(const std::string &path) {
    std::string output;
    // A failing script marks the test as failed but does not stop it; the output is still
    // returned.
    int code = RunProgram({"/usr/bin/python3", std::string(KV_TEST_DATA) + "/read_bds.py", path}, &output);
    EXPECT_EQ(code, 0) << output;
    return output;
}

std::string RecordFileTest::ReadBytes(const std::string &path) {
    // A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void RecordFileTest::WriteBytes(const std::string &path, const std::string &bytes) {
    // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file is closed before the caller opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
