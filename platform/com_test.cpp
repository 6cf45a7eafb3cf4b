// CreateObject through the seam. On Windows "Scripting.Dictionary" is the system's COM
// class (every argument and result crosses VARIANT <-> vb::Variant); on Linux it is the
// in-process Dictionary. The expectations are the same for both.
#include "platform/com.h"

#include <gtest/gtest.h>

#include <vector>

#include "runtime/collection.h"
#include "runtime/error.h"
#include "runtime/testing/test_support.h"
#include "runtime/variant.h"

namespace {

using vb::CallKind;
using vb::Variant;
using vb::errorOf;

// Invokes a member by name through the late-bound call path, with the argument vector passed as
// Args; with no kind given, the call is a method call.
Variant call(const Variant& target, vb::StringView name, std::vector<Variant> args = {},
             CallKind kind = CallKind::Method) {
    return vb::callByName(target, name, kind, vb::Args(args));
}
// A property read, which is how Count and Item are fetched.
Variant get(const Variant& target, vb::StringView name, std::vector<Variant> args = {}) {
    return call(target, name, std::move(args), CallKind::Get);
}
// A property assignment; its result is discarded.
void let(const Variant& target, vb::StringView name, std::vector<Variant> args) {
    call(target, name, std::move(args), CallKind::Let);
}

// Each test gets a new dictionary made through createObject, so it starts empty and goes through
// the same seam as program code.
class ScriptingDictionary : public ::testing::Test {
protected:
    Variant d = platform::createObject(u"Scripting.Dictionary");
};

TEST_F(ScriptingDictionary, AddItemCountExistsKeys) {
    ASSERT_TRUE(d.isObject());
    EXPECT_EQ(vb::TypeName(d), u"Dictionary");

    call(d, u"Add", {Variant(u"甲"), Variant(int32_t(1))});
    // A number key next to a text key, so key types are kept apart.
    call(d, u"Add", {Variant(int32_t(2)), Variant(u"two")});
    EXPECT_EQ(get(d, u"Count"), Variant(int32_t(2)));
    EXPECT_EQ(get(d, u"Item", {Variant(u"甲")}), Variant(int32_t(1)));
    EXPECT_EQ(get(d, u"Item", {Variant(int32_t(2))}), Variant(u"two"));
    // The default member is Item.
    EXPECT_EQ(get(d, u"", {Variant(u"甲")}), Variant(int32_t(1)));

    EXPECT_EQ(call(d, u"Exists", {Variant(u"甲")}), Variant(true));
    EXPECT_EQ(call(d, u"Exists", {Variant(u"乙")}), Variant(false));
    // A text key and a number key are different keys.
    EXPECT_EQ(call(d, u"Exists", {Variant(u"2")}), Variant(false));

    // Keys come back as a zero-based array in the order they were added: two keys give bounds 0 to
    // 1.
    const Variant keys = call(d, u"Keys");
    ASSERT_TRUE(keys.isArray());
    EXPECT_EQ(vb::TypeName(keys), u"Variant()");
    EXPECT_EQ(keys.array().dims(), 1);
    EXPECT_EQ(keys.array().lbound(), 0);
    EXPECT_EQ(keys.array().ubound(), 1);
    EXPECT_EQ(keys.array().get(0), Variant(u"甲"));
    EXPECT_EQ(keys.array().get(1), Variant(int32_t(2)));

    const Variant items = call(d, u"Items");
    EXPECT_EQ(items.array().get(0), Variant(int32_t(1)));
    EXPECT_EQ(items.array().get(1), Variant(u"two"));
}

TEST_F(ScriptingDictionary, ValuesOfEverySubtypeComeBackUnchanged) {
    // lo 123456789012345 with scale 4 and the sign set is -12345678901.2345.
    vb::Decimal dec;
    dec.lo = 123456789012345ull;
    dec.scale = 4;
    dec.negative = true;
    // The subtype is checked as well as the value, so a value that came back as another subtype
    // would fail even where it compares equal. 0.1 + 0.2 is not exactly 0.3, so any rounding on
    // the way would show.
    const std::vector<std::pair<const char16_t*, Variant>> values = {
        {u"empty", Variant()},
        {u"null", Variant(vb::null)},
        {u"boolean", Variant(true)},
        {u"byte", Variant(uint8_t(200))},
        {u"integer", Variant(int16_t(-12345))},
        {u"long", Variant(int32_t(-2000000000))},
        {u"single", Variant(1.5f)},
        {u"double", Variant(0.1 + 0.2)},
        {u"currency", Variant(vb::Currency::fromScaled(-123456789))},
        {u"date", Variant(vb::Date{45296.5423611111})},
        {u"decimal", Variant(dec)},
        {u"string", Variant(u"中文 text\r\n")},
        {u"empty string", Variant(u"")},
        {u"error", Variant(vb::ErrorValue{int32_t(0x800A07FAu)})},
        {u"nothing", Variant::nothing()},
    };
    // All keys are added before any is read, so each Item lookup runs among all fifteen keys.
    for (const auto& [key, value] : values) call(d, u"Add", {Variant(key), value});
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(vb::toUtf8(key));
        const Variant back = get(d, u"Item", {Variant(key)});
        EXPECT_EQ(back.varType(), value.varType());
        EXPECT_EQ(back, value);
    }
}

TEST_F(ScriptingDictionary, ArraysKeepTypeBoundsAndOrder) {
    // A 2-D array with a different lower bound per dimension: a swap of the dimensions or of
    // the element order would show.
    vb::Array table(vb::vbVariant, {vb::Bound{1, 2}, vb::Bound{0, 2}});
    // Element (i, j) holds i*10+j; for example (2, 1) holds 21, and the dimensions 1..2 and 0..2
    // give six elements.
    for (int32_t i = 1; i <= 2; ++i)
        for (int32_t j = 0; j <= 2; ++j) table.set(i, j, Variant(i * 10 + j));
    // One element becomes text, so the array also carries mixed subtypes.
    table.set(2, 2, Variant(u"文字"));
    // Setting Item on a key that is not there adds it.
    let(d, u"Item", {Variant(u"table"), Variant(table)});

    const Variant back = get(d, u"Item", {Variant(u"table")});
    ASSERT_TRUE(back.isArray());
    const vb::Array& a = back.array();
    EXPECT_EQ(vb::TypeName(back), u"Variant()");
    ASSERT_EQ(a.dims(), 2);
    // lbound and ubound take a dimension counted from 1.
    EXPECT_EQ(a.lbound(1), 1);
    EXPECT_EQ(a.ubound(1), 2);
    EXPECT_EQ(a.lbound(2), 0);
    EXPECT_EQ(a.ubound(2), 2);
    for (int32_t i = 1; i <= 2; ++i)
        for (int32_t j = 0; j <= 2; ++j)
            EXPECT_EQ(a.get(i, j), table.get(i, j)) << i << "," << j;

    // Typed arrays, a 3-D one, an array inside an array, an unsized and a sized-empty one.
    const uint8_t raw[] = {0, 1, 0xFF};
    // Three dimensions with bounds 0..1, 1..2 and -1..0; the one element set is (1, 2, 0), an
    // upper bound in each of the first two dimensions.
    vb::Array cube(vb::vbLong, {vb::Bound{0, 1}, vb::Bound{1, 2}, vb::Bound{-1, 0}});
    cube.set(std::vector<int32_t>{1, 2, 0}, Variant(int32_t(7)));
    // An array held as an element of another array, next to a plain number.
    vb::Array nested = vb::Array::vector({Variant(vb::Array::strings({u"x", u"y"})), Variant(int32_t(3))});
    const std::vector<std::pair<const char16_t*, vb::Array>> arrays = {
        {u"String()", vb::Array::strings({u"甲", u"", u"丙"}, 1)},
        {u"Byte()", vb::Array::bytes(raw)},
        {u"Long()", cube},
        {u"Variant()", nested},
        {u"Double()", vb::Array(vb::vbDouble)},  // never sized
        {u"Variant()", vb::Array::vector({})},    // sized, no elements
    };
    // The keys run from 100 to 105, numbers that clash with no key added earlier.
    int n = 0;
    for (const auto& [typeName, array] : arrays) {
        SCOPED_TRACE(vb::toUtf8(typeName));
        const Variant key(int32_t(100 + n++));
        let(d, u"Item", {key, Variant(array)});
        const Variant got = get(d, u"Item", {key});
        ASSERT_TRUE(got.isArray());
        EXPECT_EQ(vb::TypeName(got), typeName);
        EXPECT_EQ(got.array().dims(), array.dims());
        // isSized tells the never-sized Double() array apart from the sized empty Variant() array,
        // which have no elements either way.
        EXPECT_EQ(got.array().isSized(), array.isSized());
        EXPECT_EQ(got, Variant(array));
    }
}

TEST_F(ScriptingDictionary, OurObjectsGoInAndComeBackAsThemselves) {
    auto collection = vb::Collection::create();
    collection->add(Variant(u"first"));
    call(d, u"Add", {Variant(u"c"), Variant(collection)});
    const Variant back = get(d, u"Item", {Variant(u"c")});
    ASSERT_TRUE(back.isObject());
    // The same object comes back, not a copy: the pointers are equal.
    EXPECT_EQ(back.objectPtr(), collection.get());

    // A dictionary inside a dictionary, used through the one returned.
    Variant inner = platform::createObject(u"Scripting.Dictionary");
    call(inner, u"Add", {Variant(u"k"), Variant(u"v")});
    call(d, u"Add", {Variant(u"inner"), inner});
    const Variant innerBack = get(d, u"Item", {Variant(u"inner")});
    // The returned inner dictionary is used by another call, so it is a working object, not just a
    // value.
    EXPECT_EQ(get(innerBack, u"Item", {Variant(u"k")}), Variant(u"v"));
    EXPECT_EQ(vb::TypeName(innerBack), u"Dictionary");
}

TEST_F(ScriptingDictionary, ErrorsKeepTheirNumbers) {
    call(d, u"Add", {Variant(u"a"), Variant(int32_t(1))});
    // An unknown method and an unknown property raise the same number.
    EXPECT_EQ(errorOf([&] { call(d, u"NoSuchMember"); }), 438);
    EXPECT_EQ(errorOf([&] { get(d, u"NoSuchProperty"); }), 438);
    // Adding a key that exists raises, and so does removing a key never added.
    EXPECT_EQ(errorOf([&] { call(d, u"Add", {Variant(u"a"), Variant(int32_t(2))}); }), 457);
    EXPECT_EQ(errorOf([&] { call(d, u"Remove", {Variant(u"missing")}); }), 32811);
    // A failed call leaves the dictionary as it was.
    EXPECT_EQ(get(d, u"Count"), Variant(int32_t(1)));
}

TEST_F(ScriptingDictionary, ItemReadInsertsAndCompareModeIsAProperty) {
    // Reading a missing key through Item gives Empty and adds that key, so Count becomes 1;
    // RemoveAll then empties the dictionary again.
    EXPECT_EQ(get(d, u"Item", {Variant(u"new")}), Variant());
    EXPECT_EQ(get(d, u"Count"), Variant(int32_t(1)));
    call(d, u"RemoveAll");

    // With CompareMode 1, keys compare ignoring case, so "KEY" finds "Key".
    let(d, u"CompareMode", {Variant(int32_t(1))});
    EXPECT_EQ(get(d, u"CompareMode"), Variant(int32_t(1)));
    call(d, u"Add", {Variant(u"Key"), Variant(u"v")});
    EXPECT_EQ(call(d, u"Exists", {Variant(u"KEY")}), Variant(true));
}

// A Collection whose Add is called through the seam's factory table on both systems.
TEST(CreateObject, RegisteredFactoriesComeFirstAndIgnoreCase) {
    // made counts the factory's calls, which shows that createObject used the registration and not
    // the system class.
    int made = 0;
    platform::registerFactory(u"Qm.TestCollection", [&made] {
        ++made;
        return vb::ObjectRef(vb::Collection::create());
    });
    // Blanks and case differ from the registered name; trimming and case-insensitive matching
    // still find it.
    const Variant c = platform::createObject(u"  qm.testcollection ");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(vb::TypeName(c), u"Collection");
    EXPECT_TRUE(platform::hasFactory(u"QM.TESTCOLLECTION"));

    // Registering again replaces the factory; one that returns Nothing makes createObject raise
    // 429.
    platform::registerFactory(u"Qm.TestCollection", [] { return vb::ObjectRef(); });
    EXPECT_EQ(errorOf([] { platform::createObject(u"Qm.TestCollection"); }), 429);

    // After removal the name goes to the backend, which knows no such class, so 429 is raised
    // again.
    platform::unregisterFactory(u"qm.TestCollection");
    EXPECT_FALSE(platform::hasFactory(u"Qm.TestCollection"));
    EXPECT_EQ(errorOf([] { platform::createObject(u"Qm.TestCollection"); }), 429);
}

TEST(CreateObject, UnknownClassesRaise429) {
    // An unknown name, an empty name (rejected before any search) and a name in GUID form that
    // nothing registered.
    for (const char16_t* progId : {u"No.Such.Class", u"", u"{00000000-0000-0000-0000-000000000001}"}) {
        SCOPED_TRACE(vb::toUtf8(progId));
        EXPECT_EQ(errorOf([&] { platform::createObject(progId); }), 429);
    }
}

}  // namespace

namespace {

// An object that only reports a type name; the tests compare its reference to see which entry
// answered.
class Marker : public vb::Object {
public:
    vb::String typeName() const override { return u"Application"; }
};

// A registered running object answers before the system is asked; registering Nothing
// says that none runs, and an unknown class runs nowhere.
TEST(RunningObject, RegistrationsComeFirst) {
    // Before any registration the backend finds nothing, and an empty name gives Nothing directly.
    EXPECT_FALSE(platform::runningObject(u"No.Such.Class.QM"));
    EXPECT_FALSE(platform::runningObject(u""));

    const vb::ObjectRef fake = vb::makeRef<Marker>();
    platform::registerRunningObject(u"Excel.Application", fake);
    // The lookup trims the name and ignores its case.
    EXPECT_EQ(platform::runningObject(u" excel.application "), fake);

    // A null registration under another spelling replaces the entry, and is returned without
    // asking the system.
    platform::registerRunningObject(u"EXCEL.APPLICATION", vb::ObjectRef());
    EXPECT_FALSE(platform::runningObject(u"Excel.Application"));

    // With the entry removed, the backend is asked again.
    platform::unregisterRunningObject(u"excel.Application");
    // Neither Linux nor Wine has a spreadsheet program running.
    EXPECT_FALSE(platform::runningObject(u"Excel.Application"));
    // A creatable class that is not running.
    EXPECT_FALSE(platform::runningObject(u"Scripting.Dictionary"));
}

TEST(ObjectByFileName, RegistrationsComeFirstAndOtherwiseNothingBinds) {
    const vb::String book = u"C:\\.zolv\\Aldemor基础数据表.xlsm";
    // Before registration, the file binds to nothing, and an empty path gives Nothing.
    EXPECT_FALSE(platform::objectByFileName(book));
    EXPECT_FALSE(platform::objectByFileName(u""));
    const vb::ObjectRef fake = vb::makeRef<Marker>();
    platform::registerFileObject(book, fake);
    // The same path in other letter case finds the registered object.
    EXPECT_EQ(platform::objectByFileName(u"c:\\.ZOLV\\aldemor基础数据表.XLSM"), fake);
    EXPECT_FALSE(platform::runningObject(book)) << "file objects are a table of their own";
    // Removing the file entry leaves the backend to answer, and it binds nothing.
    platform::unregisterFileObject(book);
    // No program is registered for workbooks on Linux or in the test prefix.
    EXPECT_FALSE(platform::objectByFileName(book));
}

}  // namespace
