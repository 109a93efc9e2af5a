// Messages of the document tree's exception codes (codes 11 to 13 are English by origin).
#include "shared/services/xml/DomException.h"

namespace {

// Gives each DOM exception code its fixed text, which the exception then carries as its what()
// message beside the number. The position is the key: code n reads entry n - 1, so entries must
// not be reordered or left out.
const char *const DomMessages[15] = {
    "添え字またはサイズが負であるか，許容値よりも大きい",
    "指定された範囲のテキストが１つの DOMString に収まらない",
    "ノードの属さない箇所にノードが挿入された",
    "ノードを作成した文書と異なる（そのノードをサポートしない）文書でノードが使われた",
    "名前の中などで，不当なキャラクタが指定された",
    "データをサポートしないノードにデータが指定された",
    "修正が許されないオブジェクトを修正しようと試みられた",
    "ノードが存在しない文脈でそのノードを参照しようと試みられた",
    "実装が，要求されたオブジェクトの型をサポートしない",
    "既に他の箇所で利用されているアトリビュートを追加しようと試みられた",
    "If an attempt is made to use an object that is not, or is no longer, usable. ",
    "If an invalid or illegal string is specified.",
    "If an attempt is made to modify the type of the underlying object.",
    "不整な名前空間が使用された",
    "引数または操作はオブジェクトでサポートされない",
};

} // namespace

const char *EDomException::MessageOf(int Code) {
    // Code 15 reads the last entry, 14. A code outside the range gets an empty message instead of
    // reading beyond the table.
    return Code >= 1 && Code <= 15 ? DomMessages[Code - 1] : "";
}

EDomException::EDomException(int Code) : std::runtime_error(MessageOf(Code)), FCode(Code) {}
