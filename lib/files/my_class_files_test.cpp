/*
 * Tests is_Missing on the one myClassFiles() instance. A table of values is checked against the
 * expected answer and also checked to be left unchanged by the call. A Variant array is followed
 * from unsized to sized to erased. The accessor is checked to give the same object each time.
 */
#include "lib/files/my_class_files.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/array/testing/test_fakes.h"
#include "runtime/variant.h"

namespace qm {
namespace {

using vb::Array;
using vb::Bound;
using vb::Variant;

// An object whose type name cannot be read (a COM object gone away).
class Unreadable : public vb::Object {
public:
    // Raises on every call; the case using it expects False, so an object whose type name cannot
    // be read still counts as present.
    vb::String typeName() const override { vb::raise(vb::err::AutomationError); }
};

// One table row: the label SCOPED_TRACE reports on failure, the value passed, and the answer
// expected.
struct Case {
    const char* what;
    Variant value;
    bool missing;
};

TEST(IsMissing, OnlyTheAbsenceOfAValueCounts) {
    Array sizedNeverAssigned(vb::vbVariant, {Bound{0, 3}});   // ReDim a(3)
    Array sizedTable(vb::vbVariant, {Bound{1, 2}, Bound{1, 2}});
    // Unsized like the Variant array, yet expected not missing: an empty array counts only when
    // its element type is Variant.
    Array neverSizedText(vb::vbString);                      // Dim s() As String
    const Case cases[] = {
        {"missing optional argument", Variant::missing(), true},
        {"other error value (CVErr(2042))", Variant(vb::ErrorValue{int32_t(0x800A07FA)}), true},
        {"Empty", Variant(), true},
        {"Null", Variant(vb::null), true},
        {"Nothing", Variant::nothing(), true},
        {"Variant() never sized", Variant(Array()), true},
        {"Variant() without elements, as Array() gives it", Variant(Array::vector({})), true},
        {"empty text", Variant(u""), false},
        {"Integer 0", Variant(int16_t(0)), false},
        {"Double 0", Variant(0.0), false},
        {"False", Variant(false), false},
        {"Date 0", Variant(vb::Date{0}), false},
        {"Variant() sized, nothing assigned", Variant(sizedNeverAssigned), false},
        {"Variant() table sized", Variant(sizedTable), false},
        {"Variant() whose first element is Empty", Variant(Array::vector({Variant()})), false},
        {"String() never sized", Variant(neverSizedText), false},
        {"String() without elements, as Split(\"\") gives it", Variant(Array::strings({})), false},
        {"range of empty cells", rangeOf(Variant(Array::table(2, 2))), false},
        {"range of one empty cell", rangeOf(Variant()), false},
        {"list object", Variant(vb::makeRef<FakeList>()), false},
        {"object without a readable type name", Variant(vb::makeRef<Unreadable>()), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept so that the next check shows is_Missing does not change the value it is given.
        const Variant before = c.value;
        EXPECT_EQ(myClassFiles().is_Missing(c.value), c.missing);
        EXPECT_EQ(c.value, before);
    }
}

TEST(IsMissing, AVariantArrayStopsBeingMissingOnceSized) {
    Variant a{Array()};
    EXPECT_TRUE(myClassFiles().is_Missing(a));
    // One element (bounds 0 to 0) is enough to stop being missing, even though that element is
    // Empty.
    a.arrayMut().redim({Bound{0, 0}});
    EXPECT_FALSE(myClassFiles().is_Missing(a));
    // Erasing returns the array to the unsized state, which counts as missing again.
    a.arrayMut().erase();
    EXPECT_TRUE(myClassFiles().is_Missing(a));
}

TEST(MyClassFiles, IsOneInstance) {
    EXPECT_EQ(&myClassFiles(), &myClassFiles());
}

}  // namespace
}  // namespace qm
