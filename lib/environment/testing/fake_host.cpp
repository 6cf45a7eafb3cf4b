/*
 * Implements a scriptable spreadsheet host for tests: an application object whose invoke matches
 * member names ignoring case, plus workbooks, workbook, sheet, range, selection and
 * worksheet-function objects that answer from fields the test sets. Calls on the application, its
 * workbooks collection and its worksheet functions go through callText into the host's call log
 * before failIfAsked can raise 1004, so a call made to fail still shows in the log. Child objects
 * hold the host pointer or their workbook and read its state on each call. HostRegistration puts
 * hosts into the platform's running-object and factory tables and counts creations per upper-cased
 * class id.
 */
#include "lib/environment/testing/fake_host.h"

#include <cmath>
#include <optional>

#include "platform/com.h"
#include "platform/processes.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"

namespace qm::testing {

namespace {

constexpr int32_t kHostError = 1004;  // what a host raises for a failed member

// Joins the arguments' texts with commas and no spaces, so (3.14159, 2) gives "3.14159,2".
vb::String argText(vb::Args args) {
    vb::String out;
    for (size_t i = 0; i < args.size(); ++i) {
        if (i) out += u",";
        out += vb::TextOf(args[i]);
    }
    return out;
}

// Writes (Let or Set) log as "name=value" from the last argument; other calls log as "name(args)",
// or as the bare name without arguments. Setting Visible to True logs "Visible=True".
vb::String callText(vb::StringView prefix, vb::StringView name, vb::CallKind kind, vb::Args args) {
    vb::String out(prefix);
    out += name;
    if (kind == vb::CallKind::Let || kind == vb::CallKind::Set) {
        out += u"=";
        out += args.empty() ? vb::String() : vb::TextOf(args.back());
    } else if (!args.empty()) {
        out += u"(" + argText(args) + u")";
    }
    return out;
}

bool is(vb::StringView a, const char16_t* b) { return vb::equalsIgnoreCase(a, b); }

// Raises 1004 with a message naming the member, for worksheet functions given arguments they
// cannot use.
[[noreturn]] void hostError(vb::StringView member) {
    vb::raise(kHostError, u"无法取得 WorksheetFunction 类的 " + vb::String(member) + u" 属性");
}

// A worksheet function's number argument: the host reads numbers and numeric texts.
double number(vb::Args args, size_t i, vb::StringView member) {
    // A missing argument fails as the host does, rather than reading as zero.
    if (i >= args.size() || args[i].isMissing()) hostError(member);
    try {
        // A conversion error becomes the host's 1004 rather than the runtime's own error.
        return vb::CDbl(args[i]);
    } catch (const vb::Error&) {
        hostError(member);
    }
}

// Rounds |x| at 10^digits and then restores the sign, so every mode is symmetric around zero;
// digits is truncated, and negative digits round to tens or hundreds. Round(-2.5,0): v=2.5,
// floor(3.000000001)=3, giving -3. RoundUp(1.21,1): v=12.1, ceil gives 13, giving 1.3.
// Round(1234,-2): scale 0.01, v=12.34, floor(12.84)=12, giving 1200.
double roundAway(double x, double digits, int mode /*0 half away, 1 up, -1 down*/) {
    const double scale = std::pow(10.0, std::trunc(digits));
    const double v = std::fabs(x) * scale;
    double r;
    // The 1e-9 nudges absorb binary error, such as 2.345*100 landing just under 234.5, so halves
    // still go away from zero, RoundUp does not raise a whole number, and RoundDown does not drop
    // one a step.
    if (mode == 0)
        r = std::floor(v + 0.5 + 1e-9 * (v == 0 ? 0 : 1));
    else if (mode == 1)
        r = std::ceil(v - 1e-9);
    else
        r = std::floor(v + 1e-9);
    r /= scale;
    return x < 0 ? -r : r;
}

// The host's wildcard search: "?" one character, "*" any run, "~" escapes; no case.
int32_t wildcardSearch(vb::StringView find, vb::StringView within, int32_t start) {
    // Both texts are upper-cased once so the comparison ignores case; "?", "*" and "~" are
    // unchanged by it.
    const vb::String f = vb::UCase(find), w = vb::UCase(within);
    // Tests whether the pattern matches text starting at pos; text may remain after the match,
    // since Search finds a position, not a whole-string match.
    auto matchAt = [&](size_t pos) {
        // Backtracking over "*" with the classic two-pointer walk.
        size_t i = pos, j = 0, starJ = vb::String::npos, starI = 0;
        while (j < f.size()) {
            if (f[j] == u'*') {
                starJ = j++;
                starI = i;
                continue;
            }
            char16_t want = f[j];
            size_t step = 1;
            // "~" takes the next pattern character literally, so "~*" matches only a "*"; a
            // trailing "~" stands for itself.
            if (want == u'~' && j + 1 < f.size()) {
                want = f[j + 1];
                step = 2;
            }
            // "?" is a wildcard only when not escaped (step 1); "~?" compares as a plain "?".
            if (i < w.size() && ((f[j] == u'?' && step == 1) || w[i] == want)) {
                ++i;
                j += step;
            } else if (starJ != vb::String::npos && starI < w.size()) {
                j = starJ + 1;
                i = ++starI;
            } else {
                return false;
            }
        }
        return true;
    };
    // start is 1-based and may be one past the end, where only a pattern that matches empty text
    // succeeds; 0 means no match.
    if (start < 1 || size_t(start) > w.size() + 1) return 0;
    // Tries each position left to right and returns the first: "B*D" in "abcd" from 1 fails at
    // position 1 and matches at 2.
    for (size_t p = size_t(start) - 1; p <= w.size(); ++p)
        if (matchAt(p)) return int32_t(p + 1);
    return 0;
}

class FakeWorksheetFunction : public vb::Object {
public:
    explicit FakeWorksheetFunction(FakeHost* host) : host_(host) {}
    vb::String typeName() const override { return u"WorksheetFunction"; }

    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        // Recording comes before the failure check, so a function listed in failing still appears
        // in calls.
        host_->record(callText(u"WorksheetFunction.", name, kind, args));
        host_->failIfAsked(name);
        if (is(name, u"Round") || is(name, u"RoundUp") || is(name, u"RoundDown")) {
            const double x = number(args, 0, name), d = number(args, 1, name);
            // Mode 0 for Round, 1 for RoundUp, -1 for RoundDown.
            return roundAway(x, d, is(name, u"Round") ? 0 : is(name, u"RoundUp") ? 1 : -1);
        }
        if (is(name, u"Even") || is(name, u"Odd")) {
            const double x = number(args, 0, name);
            const bool even = is(name, u"Even");
            // Rounds |x| up to a whole number (the tolerance keeps 3.0000000000001 at 3), then
            // adds one if its parity is wrong: Even(3) gives 4, Odd(2) gives 3, Even(-1.5) gives
            // -2, Odd(0) gives 1.
            double m = std::ceil(std::fabs(x) - 1e-12);
            if (even ? std::fmod(m, 2) != 0 : (std::fmod(m, 2) == 0)) m += 1;
            return x < 0 ? -m : m;
        }
        if (is(name, u"IsEven") || is(name, u"IsOdd")) {
            // Fractions are dropped before the parity test, so IsOdd(3.9) and IsEven(-2.5) are
            // both True.
            const double t = std::trunc(number(args, 0, name));
            const bool even = std::fmod(std::fabs(t), 2) == 0;
            return vb::Variant(is(name, u"IsEven") ? even : !even);
        }
        if (is(name, u"Search")) {
            // Search needs the pattern and the text; a missing start means 1, and no match raises
            // 1004 instead of returning 0.
            if (args.size() < 2) hostError(name);
            const int32_t start = args.size() > 2 && !args[2].isMissing() ? int32_t(number(args, 2, name)) : 1;
            const int32_t at = wildcardSearch(vb::TextOf(args[0]), vb::TextOf(args[1]), start);
            if (at == 0) hostError(name);
            return double(at);
        }
        return Object::invoke(name, kind, args);
    }

private:
    FakeHost* host_;
};

class FakeSelection : public vb::Object {
public:
    explicit FakeSelection(FakeHost* host) : host_(host) {}
    vb::String typeName() const override { return u"Range"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        // Value and the default member (empty name) both read selectionValue at the time of the
        // call; the log entry is fixed text with no arguments.
        if (is(name, u"Value") || name.empty()) {
            host_->record(u"Selection.Value");
            return host_->selectionValue;
        }
        return Object::invoke(name, kind, args);
    }

private:
    FakeHost* host_;
};

}  // namespace

vb::Variant hostNameError() { return vb::ErrorValue{int32_t(0x800A07EDu)}; }
vb::Variant hostValueError() { return vb::ErrorValue{int32_t(0x800A07DFu)}; }

// The constructor is private, so hosts are made only through these two factories, each filling
// caption, version and path.
FakeHostRef FakeHost::excel() {
    FakeHostRef h(new FakeHost());
    h->caption = u"工作簿1 - Excel";
    h->version = u"16.0";
    h->path = u"C:\\Program Files\\Microsoft Office\\root\\Office16";
    return h;
}

FakeHostRef FakeHost::wps() {
    FakeHostRef h(new FakeHost());
    h->caption = u"工作簿1 - WPS 表格";
    h->version = u"11.0";
    h->path = u"C:\\Users\\a\\AppData\\Local\\Kingsoft\\WPS Office\\11.1.0.12345\\office6";
    return h;
}

// Compares names ignoring case and raises 1004 without a message.
void FakeHost::failIfAsked(vb::StringView member) {
    for (const auto& f : failing)
        if (vb::equalsIgnoreCase(f, member)) vb::raise(kHostError);
}

vb::Ref<FakeWorkbooks> FakeHost::workbooks() {
    // Created on first use and kept, so every access and every addWorkbook share one list.
    if (!workbooks_) workbooks_ = vb::makeRef<FakeWorkbooks>(this);
    return workbooks_;
}

// The book is appended, so Workbooks(i) finds it by its 1-based position in the order added.
vb::Ref<FakeWorkbook> FakeHost::addWorkbook(vb::StringView name, vb::StringView folder) {
    auto book = vb::makeRef<FakeWorkbook>(vb::String(name), vb::String(folder));
    workbooks()->books.push_back(book);
    return book;
}

// The call is logged and may fail before dispatch, so any member listed in failing raises 1004 yet
// still shows in calls.
vb::Variant FakeHost::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    record(callText(u"", name, kind, args));
    failIfAsked(name);
    const bool write = kind == vb::CallKind::Let || kind == vb::CallKind::Set;
    // Writes store the last argument (Empty without one) and return Empty; reads return the stored
    // value.
    auto property = [&](vb::Variant& slot) -> vb::Variant {
        if (write) {
            slot = args.empty() ? vb::Variant() : args.back();
            return {};
        }
        return slot;
    };
    // Caption, Version and Path return their field whatever the call kind, so writing them changes
    // nothing.
    if (is(name, u"Caption")) return caption;
    if (is(name, u"Version")) return version;
    if (is(name, u"Path")) return path;
    // Name reads the caption; writing it is ignored.
    if (is(name, u"Name")) return write ? vb::Variant() : vb::Variant(caption);
    if (is(name, u"Visible")) return property(visible);
    if (is(name, u"ScreenUpdating")) return property(screenUpdating);
    if (is(name, u"DisplayAlerts")) return property(displayAlerts);
    if (is(name, u"Calculation")) return property(calculation);
    if (is(name, u"Workbooks")) {
        // Workbooks(name) is the collection's default member.
        if (!args.empty()) return workbooks()->invoke(u"Item", vb::CallKind::Get, args);
        return vb::Variant(workbooks());
    }
    if (is(name, u"ThisWorkbook")) return thisWorkbook;
    if (is(name, u"ActiveWorkbook")) return activeWorkbook;
    if (is(name, u"ActiveSheet")) {
        // Nothing when no workbook object is active; otherwise the workbook names its own active
        // sheet.
        if (!activeWorkbook.isObject() || activeWorkbook.isNothing()) return vb::Variant::nothing();
        return activeWorkbook.objectPtr()->invoke(u"ActiveSheet", vb::CallKind::Get, {});
    }
    // Each access makes a new object, so the test can change selectionValue between reads.
    if (is(name, u"Selection")) return vb::Variant(vb::makeRef<FakeSelection>(this));
    if (is(name, u"WorksheetFunction"))
        return vb::Variant(vb::makeRef<FakeWorksheetFunction>(this));
    if (is(name, u"Evaluate")) {
        const vb::String text = args.empty() ? vb::String() : vb::TextOf(args[0]);
        // Every text is kept in evaluated, found or not; lookup is by exact text, so case and
        // spacing matter.
        evaluated.push_back(text);
        auto it = evaluateTable.find(text);
        return it == evaluateTable.end() ? hostNameError() : it->second;
    }
    return Object::invoke(name, kind, args);
}

namespace {

// "D100" as (row 100, column 4); nullopt for anything else.
std::optional<std::pair<int32_t, int32_t>> cellPosition(vb::StringView a) {
    // Letters give a base-26 column with A=1, so "AA1" is column 27, and digits must follow to the
    // end. Text with no letters, no digits or anything after the digits gives nullopt; row 0, as
    // in "A0", passes.
    size_t i = 0;
    int32_t col = 0, row = 0;
    for (; i < a.size() && vb::upperChar(a[i]) >= u'A' && vb::upperChar(a[i]) <= u'Z'; ++i)
        col = col * 26 + (vb::upperChar(a[i]) - u'A' + 1);
    const size_t digits = i;
    for (; i < a.size() && a[i] >= u'0' && a[i] <= u'9'; ++i) row = row * 10 + (a[i] - u'0');
    if (col == 0 || digits == i || i != a.size()) return std::nullopt;
    return std::make_pair(row, col);
}

class FakeRange : public vb::Object {
public:
    FakeRange(vb::Ref<FakeWorkbook> book, vb::String sheet, vb::String address)
        : book_(std::move(book)), sheet_(std::move(sheet)), address_(std::move(address)) {}
    vb::String typeName() const override { return u"Range"; }
    vb::Variant invoke(vb::StringView member, vb::CallKind kind, vb::Args args) override {
        // Only Value and the default member read cells; other members go to the base Object.
        if (!(is(member, u"Value") || member.empty())) return Object::invoke(member, kind, args);
        const size_t colon = address_.find(u':');
        if (colon == vb::String::npos) {
            // The key is the sheet name, "!" and the address exactly as passed to Range, so "a1"
            // and "A1" are different cells.
            auto it = book_->cells.find(sheet_ + u"!" + address_);
            return it == book_->cells.end() ? vb::Variant() : it->second;
        }
        const auto from = cellPosition(vb::StringView(address_).substr(0, colon));
        const auto to = cellPosition(vb::StringView(address_).substr(colon + 1));
        const int32_t rows = to->first - from->first + 1, cols = to->second - from->second + 1;
        // Builds a 1-based table the size of the range whose cells hold their own row and column:
        // "A1:B2" gives 2 rows and 2 columns, with cell (2,1) holding "2,1".
        vb::Array table(vb::vbVariant, {vb::Bound{1, rows}, vb::Bound{1, cols}});
        for (int32_t r = 1; r <= rows; ++r)
            for (int32_t c = 1; c <= cols; ++c)
                table.set(r, c, vb::Variant(vb::CStr(vb::Variant(r)) + u"," + vb::CStr(vb::Variant(c))));
        return vb::Variant(std::move(table));
    }

private:
    vb::Ref<FakeWorkbook> book_;
    vb::String sheet_;
    vb::String address_;
};

// A sheet of a fake workbook: its name, and its ranges by address (an address the host
// cannot read raises 1004).
class FakeSheet : public vb::Object {
public:
    FakeSheet(vb::Ref<FakeWorkbook> book, vb::String name) : book_(std::move(book)), name_(std::move(name)) {}
    vb::String typeName() const override { return u"Worksheet"; }
    vb::Variant invoke(vb::StringView member, vb::CallKind kind, vb::Args args) override {
        if (is(member, u"Name")) return name_;
        if (is(member, u"Range")) {
            // The address is checked when the range is made, so a bad address fails at Range
            // rather than at Value.
            const vb::String address = args.empty() ? vb::String() : vb::TextOf(args[0]);
            const size_t colon = address.find(u':');
            const bool ok = colon == vb::String::npos
                                ? cellPosition(address).has_value()
                                : cellPosition(vb::StringView(address).substr(0, colon)) &&
                                      cellPosition(vb::StringView(address).substr(colon + 1));
            if (!ok) vb::raise(1004);
            return vb::Variant(vb::ObjectRef(vb::makeRef<FakeRange>(book_, name_, address)));
        }
        return Object::invoke(member, kind, args);
    }

private:
    vb::Ref<FakeWorkbook> book_;
    vb::String name_;
};

}  // namespace

vb::Variant FakeWorkbook::invoke(vb::StringView member, vb::CallKind kind, vb::Args args) {
    if (is(member, u"Sheets") || is(member, u"Worksheets")) {
        // A workbook not ready or already closed has no sheets: every lookup raises subscript out
        // of range.
        if (!ready || closed) vb::raise(vb::err::SubscriptOutOfRange);
        const vb::Variant& key = vb::argAt(args, 0);
        const vb::Ref<FakeWorkbook> self(this);
        // Text keys match sheet names ignoring case; any other key goes through CLng as a 1-based
        // index.
        if (key.isString()) {
            for (const auto& n : sheetNames)
                if (vb::equalsIgnoreCase(n, key.str())) return vb::Variant(vb::ObjectRef(vb::makeRef<FakeSheet>(self, n)));
            vb::raise(vb::err::SubscriptOutOfRange);
        }
        const int32_t i = vb::CLng(key);
        if (i < 1 || size_t(i) > sheetNames.size()) vb::raise(vb::err::SubscriptOutOfRange);
        return vb::Variant(vb::ObjectRef(vb::makeRef<FakeSheet>(self, sheetNames[size_t(i) - 1])));
    }
    // The active sheet's name is used as set, with no check that sheetNames holds it.
    if (is(member, u"ActiveSheet")) return vb::Variant(vb::ObjectRef(vb::makeRef<FakeSheet>(vb::Ref<FakeWorkbook>(this), activeSheet)));
    if (is(member, u"Name")) return name;
    if (is(member, u"Path")) return folder;
    // Joins folder and name with a backslash, even when folder is empty.
    if (is(member, u"FullName")) return folder + u"\\" + name;
    if (is(member, u"Saved")) {
        // Only Let writes Saved, with CBool of its first argument; savedUnreadable affects reads
        // only.
        if (kind == vb::CallKind::Let) {
            saved = vb::CBool(vb::argAt(args, 0));
            return {};
        }
        if (savedUnreadable) vb::raise(1004);
        return saved;
    }
    if (is(member, u"Close")) {
        // Close marks the book closed but leaves it in the collection, so later Sheets calls
        // raise; the SaveChanges value is kept for the test.
        closed = true;
        closeSaveChanges = args.empty() ? vb::Variant::missing() : vb::argAt(args, 0);
        return {};
    }
    return Object::invoke(member, kind, args);
}

vb::Variant FakeWorkbooks::invoke(vb::StringView member, vb::CallKind kind, vb::Args args) {
    // Each call on the collection is logged with the "Workbooks." prefix before dispatch.
    host_->record(callText(u"Workbooks.", member, kind, args));
    if (is(member, u"Count")) return int32_t(books.size());
    if (is(member, u"Item") || member.empty()) {
        const vb::Variant& key = vb::argAt(args, 0);
        if (key.isString()) {
            // The first book whose name matches ignoring case wins; a number is a 1-based index in
            // order added; anything else raises subscript out of range.
            for (const auto& b : books)
                if (vb::equalsIgnoreCase(b->name, key.str())) return vb::Variant(b);
            vb::raise(vb::err::SubscriptOutOfRange);
        }
        const int32_t i = vb::CLng(key);
        if (i < 1 || size_t(i) > books.size()) vb::raise(vb::err::SubscriptOutOfRange);
        return vb::Variant(books[size_t(i) - 1]);
    }
    if (is(member, u"Open")) {
        // Open fails when "Open" is in failing; it has already been logged by then.
        host_->failIfAsked(u"Open");
        const vb::String full = vb::TextOf(vb::argAt(args, 0));
        // Splits at the last "\" or "/": "C:\x.xlsx" gives folder "C:" and name "x.xlsx"; a bare
        // name gets an empty folder.
        const size_t slash = full.find_last_of(u"\\/");
        const vb::String folder = slash == vb::String::npos ? vb::String() : full.substr(0, slash);
        const vb::String file = slash == vb::String::npos ? full : full.substr(slash + 1);
        return vb::Variant(host_->addWorkbook(file, folder));
    }
    return Object::invoke(member, kind, args);
}

HostRegistration::HostRegistration() {
    // Both classes start with no running object and a factory that yields Nothing, so lookup and
    // creation find nothing unless a test registers a host.
    for (const char16_t* progId : {u"Excel.Application", u"ket.Application"}) {
        platform::registerRunningObject(progId, vb::ObjectRef());
        platform::registerFactory(progId, [] { return vb::ObjectRef(); });
    }
}

HostRegistration::~HostRegistration() {
    // Undoes the constructor and every running and creatable call, fake processes included.
    for (const char16_t* progId : {u"Excel.Application", u"ket.Application"}) {
        platform::unregisterRunningObject(progId);
        platform::unregisterFactory(progId);
    }
    // Other classes made creatable (a class id in braces) go too.
    for (const auto& entry : created_) platform::unregisterFactory(entry.first);
    platform::clearFakeProcesses();
}

void HostRegistration::running(vb::StringView progId, FakeHostRef host) {
    platform::registerRunningObject(progId, vb::ObjectRef(host));
    platform::ProcessEntry process;
    process.id = 900000 + uint32_t(created_.size());
    process.parentId = 1;
    // The ket class gets the wps.exe process; any other class gets EXCEL.EXE.
    process.imageName = vb::equalsIgnoreCase(progId, u"ket.Application") ? u"wps.exe" : u"EXCEL.EXE";
    platform::addFakeProcess(process);
}

void HostRegistration::creatable(vb::StringView progId, FakeHostRef host) {
    // Keys are upper-cased so created() finds the count whatever case the test uses.
    const vb::String key = vb::upperCased(progId);
    created_[key];
    // std::map nodes do not move on insertion, so this pointer stays valid while the registration
    // lives, which is as long as the factory stays registered.
    int* counter = &created_[key];
    platform::registerFactory(progId, [host, counter] {
        // Only a real host is counted; a Nothing factory leaves the count at 0 and creation fails.
        if (host) ++*counter;
        return vb::ObjectRef(host);
    });
}

int HostRegistration::created(vb::StringView progId) const {
    // A class never made creatable reports 0.
    auto it = created_.find(vb::upperCased(progId));
    return it == created_.end() ? 0 : it->second;
}

}  // namespace qm::testing
