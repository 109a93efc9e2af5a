// The screen jump: the jump table read in key order, wildcard codes against the row's jump
// columns, a negative window number that ends the search, and a bad window number.
#include "GridFixture.h"

#include <stdexcept>

namespace {

// Each test fills the jump table, loads the log and calls ScreenJump with a grid row. The events
// it fires are collected in Fired, so a test can check both the answer and what was sent.
class JumpTest : public TGridFixture {
protected:
    void SetUp() override {
        TGridFixture::SetUp();
        LogColumns();
        Grid->fDefList[1]->fbJump = true; // NAME
        Grid->fData.fbJumpTable = true;
        Grid->fData.fJumpTable = "KvJUMP";
        // The column names are in mixed case, so the search has to find them whatever their
        // spelling.
        Shell(Db, "create table KvJUMP (C_CODE text, C_FILEpath text, c_windowno text, c_key integer);");
        // The handler captures the fixture, which outlives the grid because TearDown deletes the
        // grid first.
        Grid->fDoEvent = [this](TEvGrid *, const std::string &name, const std::string &user) {
            Fired.push_back(name + "|" + user);
        };
    }
    std::vector<std::string> Fired;
};

TEST_F(JumpTest, FirstMatchingCodeInKeyOrderFiresShowFile) {
    // The rows go in out of key order. ABC meets AB? (key 1) first; BAC fails that and takes B*
    // (key 2), whose window number and path lose their surrounding blanks.
    Shell(Db, "insert into KvJUMP values ('B*', '/s/b.kvs  ', ' 3 ', 2), ('AB?', '/s/abc.kvs', '1', 1),"
              "('*', '/s/any.kvs', '2', 3);");
    Load("select * from KvLOG order by ID");
    EXPECT_TRUE(Grid->ScreenJump(1)); // ABC
    EXPECT_TRUE(Grid->ScreenJump(2)); // BAC
    EXPECT_TRUE(Grid->ScreenJump(4)); // empty name: only the lone asterisk
    EXPECT_EQ(Fired, (std::vector<std::string>{"ShowFile1 \"\",,,,,\"\"|/s/abc.kvs", "ShowFile3 \"\",,,,,\"\"|/s/b.kvs",
                                               "ShowFile2 \"\",,,,,\"\"|/s/any.kvs"}));
}

TEST_F(JumpTest, NegativeWindowEndsWithoutAnEvent) {
    // The lone * has the lower key and matches first, so its -1 ends the search before the exact
    // code ABC is reached.
    Shell(Db, "insert into KvJUMP values ('*', '/s/none.kvs', '-1', 1), ('ABC', '/s/abc.kvs', '1', 2);");
    Load("select * from KvLOG order by ID");
    EXPECT_FALSE(Grid->ScreenJump(1));
    EXPECT_TRUE(Fired.empty());
}

TEST_F(JumpTest, BadWindowNumberRaisesAndTheGridGoesOn) {
    Shell(Db, "insert into KvJUMP values ('ABC', '/s/abc.kvs', 'two', 1);");
    Load("select * from KvLOG order by ID");
    // The number is converted before the event is fired, so nothing is sent for a row that cannot
    // be read.
    EXPECT_THROW(Grid->ScreenJump(1), std::runtime_error);
    EXPECT_TRUE(Fired.empty());
    // The statement was finalised: the grid's source still runs its queries.
    Shell(Db, "update KvJUMP set c_windowno = '4';");
    // The table is read anew for each jump, so the changed number counts without another load.
    EXPECT_TRUE(Grid->ScreenJump(1));
    EXPECT_EQ(Fired, (std::vector<std::string>{"ShowFile4 \"\",,,,,\"\"|/s/abc.kvs"}));
}

TEST_F(JumpTest, OnlyTheFirstHundredRowsAreSearched) {
    // A hundred codes that match nothing take keys 1 to 100, which leaves ABC as row 101, just out
    // of reach.
    Shell(Db, "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100) "
              "insert into KvJUMP select 'none' || i, '/s/none.kvs', '1', i from n;"
              "insert into KvJUMP values ('ABC', '/s/abc.kvs', '1', 101);");
    Load("select * from KvLOG order by ID");
    EXPECT_FALSE(Grid->ScreenJump(1));
    // One row less moves ABC to place 100 although its key is still 101: the limit counts rows,
    // not keys.
    Shell(Db, "delete from KvJUMP where c_key = 100;");
    EXPECT_TRUE(Grid->ScreenJump(1));
    EXPECT_EQ(Fired, (std::vector<std::string>{"ShowFile1 \"\",,,,,\"\"|/s/abc.kvs"}));
}

TEST_F(JumpTest, WithoutAHandlerTheSearchEndsQuietly) {
    Shell(Db, "insert into KvJUMP values ('ABC', '/s/abc.kvs', '1', 1);");
    Load("select * from KvLOG order by ID");
    // ABC matches here, but there is nobody to tell, so the answer is false; calling an empty
    // std::function would throw instead.
    Grid->fDoEvent = nullptr;
    EXPECT_FALSE(Grid->ScreenJump(1));
    Grid->fData.fbJumpTable = false;
    EXPECT_FALSE(Grid->ScreenJump(1));
}

} // namespace
