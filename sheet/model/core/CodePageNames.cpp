// Registered names of the code pages that encodings report (web and MIME names).
#include "sheet/model/core/Streams.h"

#include <algorithm>
#include <iterator>

namespace sheet {

namespace {

// Maps numeric code pages to text names through one constant table. EncodingWebName finds the
// entry by binary search, so the rows must stay in ascending CodePage order; a row added out of
// place can make itself or its neighbours impossible to find. EncodingMimeName settles a few code
// pages itself and leaves the others to EncodingWebName. Both return an empty string for a code
// page that has no row, and neither throws for it.
struct TCodePageName {
    int CodePage;
    const char16_t *Name;
};

// clang-format off
const TCodePageName CodePageNames[] = {
    {37, u"IBM037"},
    {437, u"IBM437"},
    {500, u"IBM500"},
    {708, u"ASMO-708"},
    {720, u"DOS-720"},
    {737, u"ibm737"},
    {775, u"ibm775"},
    {850, u"ibm850"},
    {852, u"ibm852"},
    {855, u"IBM855"},
    {857, u"ibm857"},
    {858, u"IBM00858"},
    {860, u"IBM860"},
    {861, u"ibm861"},
    {862, u"DOS-862"},
    {863, u"IBM863"},
    {864, u"IBM864"},
    {865, u"IBM865"},
    {866, u"cp866"},
    {869, u"ibm869"},
    {870, u"IBM870"},
    {874, u"windows-874"},
    {875, u"cp875"},
    {932, u"shift_jis"},
    {936, u"gb2312"},
    {949, u"ks_c_5601-1987"},
    {950, u"big5"},
    {1026, u"IBM1026"},
    {1047, u"IBM01047"},
    {1140, u"IBM01140"},
    {1141, u"IBM01141"},
    {1142, u"IBM01142"},
    {1143, u"IBM01143"},
    {1144, u"IBM01144"},
    {1145, u"IBM01145"},
    {1146, u"IBM01146"},
    {1147, u"IBM01147"},
    {1148, u"IBM01148"},
    {1149, u"IBM01149"},
    {1200, u"utf-16"},
    {1201, u"utf-16BE"},
    {1250, u"windows-1250"},
    {1251, u"windows-1251"},
    {1252, u"Windows-1252"},
    {1253, u"windows-1253"},
    {1254, u"windows-1254"},
    {1255, u"windows-1255"},
    {1256, u"windows-1256"},
    {1257, u"windows-1257"},
    {1258, u"windows-1258"},
    {1361, u"Johab"},
    {10000, u"macintosh"},
    {10001, u"x-mac-japanese"},
    {10002, u"x-mac-chinesetrad"},
    {10003, u"x-mac-korean"},
    {10004, u"x-mac-arabic"},
    {10005, u"x-mac-hebrew"},
    {10006, u"x-mac-greek"},
    {10007, u"x-mac-cyrillic"},
    {10008, u"x-mac-chinesesimp"},
    {10010, u"x-mac-romanian"},
    {10017, u"x-mac-ukrainian"},
    {10021, u"x-mac-thai"},
    {10029, u"x-mac-ce"},
    {10079, u"x-mac-icelandic"},
    {10081, u"x-mac-turkish"},
    {10082, u"x-mac-croatian"},
    {12000, u"utf-32"},
    {12001, u"utf-32BE"},
    {20000, u"x-Chinese-CNS"},
    {20001, u"x-cp20001"},
    {20002, u"x-Chinese-Eten"},
    {20003, u"x-cp20003"},
    {20004, u"x-cp20004"},
    {20005, u"x-cp20005"},
    {20105, u"x-IA5"},
    {20106, u"x-IA5-German"},
    {20107, u"x-IA5-Swedish"},
    {20108, u"x-IA5-Norwegian"},
    {20127, u"us-ascii"},
    {20261, u"x-cp20261"},
    {20269, u"x-cp20269"},
    {20273, u"IBM273"},
    {20277, u"IBM277"},
    {20278, u"IBM278"},
    {20280, u"IBM280"},
    {20284, u"IBM284"},
    {20285, u"IBM285"},
    {20290, u"IBM290"},
    {20297, u"IBM297"},
    {20420, u"IBM420"},
    {20423, u"IBM423"},
    {20424, u"IBM424"},
    {20833, u"x-EBCDIC-KoreanExtended"},
    {20838, u"IBM-Thai"},
    {20866, u"koi8-r"},
    {20871, u"IBM871"},
    {20880, u"IBM880"},
    {20905, u"IBM905"},
    {20924, u"IBM00924"},
    {20932, u"EUC-JP"},
    {20936, u"x-cp20936"},
    {20949, u"x-cp20949"},
    {21025, u"cp1025"},
    {21866, u"koi8-u"},
    {28591, u"iso-8859-1"},
    {28592, u"iso-8859-2"},
    {28593, u"iso-8859-3"},
    {28594, u"iso-8859-4"},
    {28595, u"iso-8859-5"},
    {28596, u"iso-8859-6"},
    {28597, u"iso-8859-7"},
    {28598, u"iso-8859-8"},
    {28599, u"iso-8859-9"},
    {28603, u"iso-8859-13"},
    {28605, u"iso-8859-15"},
    {29001, u"x-Europa"},
    {38598, u"iso-8859-8-i"},
    {50220, u"iso-2022-jp"},
    {50221, u"csISO2022JP"},
    {50222, u"iso-2022-jp"},
    {50225, u"iso-2022-kr"},
    {50227, u"x-cp50227"},
    {51932, u"euc-jp"},
    {51936, u"EUC-CN"},
    {51949, u"euc-kr"},
    {52936, u"hz-gb-2312"},
    {54936, u"GB18030"},
    {57002, u"x-iscii-de"},
    {57003, u"x-iscii-be"},
    {57004, u"x-iscii-ta"},
    {57005, u"x-iscii-te"},
    {57006, u"x-iscii-as"},
    {57007, u"x-iscii-or"},
    {57008, u"x-iscii-ka"},
    {57009, u"x-iscii-ma"},
    {57010, u"x-iscii-gu"},
    {57011, u"x-iscii-pa"},
    {65000, u"utf-7"},
    {65001, u"utf-8"},
};
// clang-format on

} // namespace

// The mapping runs one way: 50220 and 50222 share the name iso-2022-jp, so a name does not
// identify a single code page. Letter case comes straight from the table and varies between rows,
// as in EUC-JP for 20932 and euc-jp for 51932.
std::u16string EncodingWebName(int codePage) {
    // Yields the first row whose CodePage is not less than the one asked for, which need not be an
    // exact match.
    auto it = std::lower_bound(std::begin(CodePageNames), std::end(CodePageNames), codePage,
                               [](const TCodePageName &e, int cp) { return e.CodePage < cp; });
    // The end test must come first, because a code page above 65001 leaves no row to read. The
    // equality test rejects near misses: 1000 lands on the row for 1026 and gives an empty string.
    return it != std::end(CodePageNames) && it->CodePage == codePage ? it->Name : u"";
}

// Differs from EncodingWebName for just three code pages: 932, 50221 and 50225. The overrides have
// to run before the lookup, since the table has its own names for all three.
std::u16string EncodingMimeName(int codePage) {
    // These replace shift_jis and csISO2022JP. Code pages 50220 and 50222 need no case here
    // because their rows already say iso-2022-jp.
    if (codePage == 932 || codePage == 50221)
        return u"iso-2022-jp";
    if (codePage == 50225)
        return u"euc-kr";
    return EncodingWebName(codePage);
}

} // namespace sheet
