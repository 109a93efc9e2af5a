// OBJ record bodies from a file: refused with an exception of the file layers, or read into
// subrecords whose accessors answer and which write a body that reads back and writes the same.
// A list box's selection flags, read, inverted and set, read back as set.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/ObjRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/shapes/MsObj.h"

using namespace sheet;

namespace {

TBytes Written(TObjRecord &obj) {
    TBiffBytesStream out;
    obj.WriteBiff(out, nullptr, 0);
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == obj.FullSize());
    return TBytes(out.Bytes.begin() + 4, out.Bytes.end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const TBytes body(data, data + size);
    std::unique_ptr<TObjRecord> obj;
    try {
        obj = TObjRecord::CreateFromBiff(body, 0);
    } catch (const Exception &) {
        return 0;
    }
    (void)obj->ObjType();
    (void)obj->IsLinkedPicture();
    (void)obj->IsEmbeddedObject();
    (void)obj->IsAutoFilterDropDown();
    const bool look = obj->Is3D();
    obj->SetIs3D(!look);
    obj->SetIs3D(look);
    obj->SetCheckState(obj->CheckState());
    TMsObj control;
    control.Obj = std::move(obj);
    std::vector<bool> chosen = control.GetMultiSelection();
    chosen.flip();
    const bool listed = control.Obj->SubrecordOf(ftLbsData) && !chosen.empty();
    control.SetMultiSelection(chosen);
    if (listed && control.GetMultiSelection().size() == chosen.size())
        FUZZ_CHECK(control.GetMultiSelection() == chosen);
    obj = std::move(control.Obj);
    TBytes first;
    try {
        first = Written(*obj);
    } catch (const Exception &) {
        return 0; // a body that grew past what one record holds
    }
    std::unique_ptr<TObjRecord> again = TObjRecord::CreateFromBiff(first, 0);
    FUZZ_CHECK(Written(*again) == first);
    return 0;
}
