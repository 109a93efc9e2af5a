// Damaged documents: a clear error naming what is wrong, no password in it, and the settings
// loaded before (and the caller's copy) unchanged.
#include "KevFixture.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

// A valid new root attribute and DB element stand before the damaged part. If loading changed the
// object while still reading, these values would show up in the comparison with the reference.
std::string Doc(const std::string &body) {
    return "<?xml version=\"1.0\"?>\r\n<root SilentButton=\"9\"><DB DSN=\"new\" PWD=\"hunter2\"/>" + body + "</root>";
}

// FONT_STYLE is left out on purpose, so that one case can miss it and another can add a value out
// of range.
const std::string FontAttrs = " FONT_CHARSET=\"0\" FONT_COLOR=\"0\" FONT_NAME=\"A\" FONT_SIZE=\"9\" FONT_PITCH=\"0\"";
// Level is left out, so the cases can omit it or give a text that is no number.
const std::string ColorAttrs = " Point=\"*\" CAPTION=\"*\" Ack=\"*\" S1=\"true\" S2=\"true\" S3=\"true\" S4=\"true\" "
                               "Color=\"0\" BkColor=\"0\"";

} // namespace

TEST(DocumentFailure, DamagedDocumentsRaiseAndChangeNothing) {
    // Every text in mentions must occur in the message: the element, the attribute and, where
    // there is one, the bad value.
    struct {
        std::string src;
        std::vector<std::string> mentions;
    } cases[] = {
        {"", {"well-formed"}},
        {"@", {"well-formed"}},
        {"<?xml version=\"1.0\"?><root><DB PWD=\"hunter2\" DSN=bad/></root>", {"well-formed"}},
        {"<?xml version=\"1.0\"?><root><DB PWD='hunter2'></root>", {"well-formed"}},
        {"<root><DB PWD=\"hunter2\"/>", {"well-formed"}},
        {"<root DSN=\"\xFF\xFE\"/>", {"UTF-8"}},
        {Doc("<Format EDateFormat=\"a\" RDateFormat=\"b\" EString=\"c\" RString=\"d\" IString=\"e\"/>"),
         {"Format", "PString", "missing"}},
        {Doc("<RowColor><COLUMN0" + ColorAttrs + "/></RowColor>"), {"RowColor/COLUMN0", "Level"}},
        {Doc("<RowColor><COLUMN0" + ColorAttrs + " Level=\"high\"/></RowColor>"), {"Level", "high"}},
        {Doc("<RowColor><COLUMN0 Point=\"*\" CAPTION=\"*\" Ack=\"*\" Level=\"0\" S1=\"maybe\"/></RowColor>"), {"S1"}},
        {Doc("<ColumnDef><COLUMN4 NAME=\"04:LEVEL\" CAPTION=\"L\" WIDTH=\"5\"/></ColumnDef>"),
         {"ColumnDef/COLUMN4", "VISIBLE"}},
        {Doc("<ColumnDef><COLUMN4 NAME=\"n\" CAPTION=\"L\" WIDTH=\"wide\" VISIBLE=\"1\"/></ColumnDef>"), {"WIDTH"}},
        {Doc("<FontDef" + FontAttrs + "/>"), {"FontDef", "FONT_STYLE"}},
        {Doc("<HeaderFontDef FONT_CHARSET=\"0\" FONT_COLOR=\"0\" FONT_SIZE=\"9\" FONT_PITCH=\"0\" FONT_STYLE=\"0\"/>"),
         {"HeaderFontDef", "FONT_NAME"}},
        {Doc("<FontDef" + FontAttrs + " FONT_STYLE=\"300\"/>"), {"FONT_STYLE", "300"}},
        {Doc("<Rules><Item Enabled=\"1\"/></Rules>"), {"Rules/Item", "ID"}},
        {Doc("<Rules><Item ID=\"first\"/></Rules>"), {"ID", "first"}},
        {Doc("<CheckList><Item ID=\"1\"/><Item COMMENT=\"x\"/></CheckList>"), {"CheckList/Item", "ID"}},
        {"<root><DB PWD=\"hunter2\" ScanInterval=\"fast\"/></root>", {"DB", "ScanInterval", "fast"}},
        {"<root><DB DoEvent=\"yes\"/></root>", {"DB", "DoEvent"}},
        {"<root><DB DeletePriod=\"\"/></root>", {"DeletePriod"}},
    };
    TTempFolder tmp;
    for (const auto &c : cases) {
        // Both objects are filled anew for each case, so one case cannot hide the damage done by
        // another.
        TDataObject doc, reference;
        FillEverything(doc);
        FillEverything(reference);
        std::string copy = "kept";
        try {
            doc.LoadFromStream(c.src, &copy);
            // Reached only when the load did not raise; the checks after the try block still run.
            ADD_FAILURE() << "loaded: " << c.src;
        } catch (const EKevError &e) {
            const std::string message = e.what();
            for (const std::string &m : c.mentions)
                EXPECT_NE(message.find(m), std::string::npos) << message;
            // Neither the password in the damaged document nor the one already held by the object
            // may be quoted in the message.
            EXPECT_EQ(message.find("hunter2"), std::string::npos) << message;
            EXPECT_EQ(message.find(FixturePassword), std::string::npos) << message;
        }
        // The caller's string is written only on success, so it must still hold its old text.
        EXPECT_EQ(copy, "kept");
        ExpectSameDocument(doc, reference);

        // The same through a file.
        tmp.Write("bad.kev2", c.src);
        // The object still equals the reference here, so it can be used again for the load from a
        // file.
        EXPECT_THROW(doc.LoadFromXML(tmp.File("bad.kev2"), nullptr), EKevError) << c.src;
        ExpectSameDocument(doc, reference);
    }
}

TEST(DocumentFailure, MissingFile) {
    TTempFolder tmp;
    TDataObject doc, reference;
    FillEverything(doc);
    FillEverything(reference);
    // A file that cannot be opened raises std::system_error, not the EKevError of a damaged
    // document, so callers can tell the two apart.
    EXPECT_THROW(doc.LoadFromXML(tmp.File("none.kev2"), nullptr), std::system_error);
    ExpectSameDocument(doc, reference);
    // Saving does not create missing folders; it fails in the same way.
    EXPECT_THROW(doc.SaveToXML(tmp.File("no/such/folder/a.kev2"), nullptr), std::system_error);
}
