// The spreadsheet host as the library reaches it: each object keeps the application it found
// in `xls` (not the assistant's process-wide one), and reads ranges of the application the
// caller put in `xls_dll`.
#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "platform/com.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::dll {

namespace {

constexpr char16_t kExcel[] = u"Excel.Application";
constexpr char16_t kWps[] = u"ket.Application";

vb::Variant get(const vb::Variant& target, vb::StringView member) {
    return vb::callByName(target, member, vb::CallKind::Get, {});
}
vb::Variant get(const vb::Variant& target, vb::StringView member, vb::Variant arg) {
    return vb::callByName(target, member, vb::CallKind::Get, {std::move(arg)});
}

bool hasObject(const vb::Variant& v) { return v.isObject() && !v.isNothing(); }

// Whether an application answers: it can count its open workbooks.
bool answers(const vb::Variant& app) {
    return hasObject(app) && vb::resume([&] { (void)get(get(app, u"Workbooks"), u"Count"); });
}

vb::Variant attached(vb::StringView progId) {
    vb::ObjectRef object = platform::runningObject(progId);
    return object ? vb::Variant(std::move(object)) : vb::Variant();
}

// A new application, shown or hidden; Empty when it cannot be created.
vb::Variant started(vb::StringView progId, bool show) {
    vb::Variant app = vb::valueOr([&] { return platform::createObject(progId); }, vb::Variant());
    if (hasObject(app)) vb::resume([&] { vb::callByName(app, u"Visible", vb::CallKind::Let, {vb::Variant(show)}); });
    return app;
}

vb::Variant findHost(MyDll& self, int16_t code, bool show, int16_t openMode) {
    if (answers(self.xls)) return self.xls;
    auto keep = [&](vb::Variant app) {
        if (!hasObject(app)) return false;
        self.xls = std::move(app);
        return true;
    };
    switch (code) {
        case 0: {
            vb::Variant excel = attached(kExcel);
            if (answers(excel) && keep(excel)) break;
            if (keep(attached(kWps))) break;
            if (openMode == 2) keep(started(kExcel, show));
            break;
        }
        case 1:
        case 2: {
            const vb::StringView progId = code == 1 ? kExcel : kWps;
            if (keep(attached(progId))) break;
            if (openMode == 2) keep(started(progId, show));
            break;
        }
        default:
            break;
    }
    return self.xls;
}

}  // namespace

vb::Variant getXlsMember(MyDll& self, Frame& f) { return findHost(self, f.i16(0), f.flag(1), f.i16(2)); }

vb::Variant getRangeMember(MyDll& self, Frame& f) {
    // A host is made to run first, as the macros expect; the range is read from `xls_dll`.
    findHost(self, 0, true, 2);
    const vb::Variant& app = self.xls_dll;
    vb::Array slots(vb::vbVariant, {vb::Bound{0, 5}});
    slots.set(0, vb::Variant(u"xls对象类型：" + vb::TypeName(app)));

    vb::String book = f.str(0);
    vb::String sheet = f.str(1);
    if (book.empty()) book = vb::valueOr([&] { return vb::TextOf(get(get(app, u"ActiveWorkbook"), u"Name")); }, vb::String());
    if (sheet.empty()) sheet = vb::valueOr([&] { return vb::TextOf(get(get(app, u"ActiveSheet"), u"Name")); }, vb::String());
    slots.set(1, vb::Variant(u"工作薄及工作表名：" + book + u" | " + sheet));

    vb::Variant range = vb::Variant::nothing();
    vb::resume([&] {
        const vb::Variant b = get(app, u"Workbooks", vb::Variant(book));
        const vb::Variant s = get(b, u"Sheets", vb::Variant(sheet));
        range = get(s, u"Range", vb::Variant(f.str(2)));
    });
    if (!range.isObject()) range = vb::Variant::nothing();
    slots.set(2, vb::Variant(u"单元格区域类型：" + vb::TypeName(range)));
    vb::Variant value;
    if (hasObject(range)) vb::resume([&] { value = get(range, u"Value"); });
    // Only a single value is described; a table, or a value without a text, leaves the
    // line empty.
    if (hasObject(range) && !value.isArray())
        vb::resume([&] { slots.set(3, vb::Variant(u"单元格区域的值：" + vb::CStr(value))); });

    switch (f.i16(3)) {
        case 1: return range;
        case 2: return value;
        case 3: {
            vb::String text;
            for (int32_t i = 0; i <= 5; ++i) {
                if (i) text += u"\n";
                text += vb::TextOf(slots.get(i));
            }
            return vb::Variant(std::move(text));
        }
        default: return {};
    }
}

}  // namespace qm::dll
