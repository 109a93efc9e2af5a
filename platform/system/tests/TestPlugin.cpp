// A library loaded by the tests through its Windows name.
extern "C" int KvTestAnswer() { return 42; }
