// A spreadsheet host for tests: an application object with the members the system uses of
// Excel and WPS Spreadsheets, registered in the seam's tables in place of the real class.
// It answers Evaluate from the test's table, computes the worksheet functions itself, and
// records every member call in order, so that a test can check what reached the host.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "runtime/object.h"
#include "runtime/ref.h"
#include "runtime/variant.h"

namespace qm::testing {

class FakeWorkbook;
class FakeWorkbooks;

// The error value a host gives for a name it does not know (#NAME?, CVErr 2029).
vb::Variant hostNameError();
// The error value of a formula the host cannot compute (#VALUE!, CVErr 2015).
vb::Variant hostValueError();

class FakeHost : public vb::Object {
public:
    // "Excel" gives the caption "工作簿1 - Excel" and version "16.0"; "WPS" gives
    // "工作簿1 - WPS 表格", version "11.0" and a path holding the build 12345.
    static vb::Ref<FakeHost> excel();
    static vb::Ref<FakeHost> wps();

    vb::String typeName() const override { return u"Application"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;

    // What the host answers: properties, and Evaluate's table (text as sent -> value;
    // a text not in it gives #NAME?).
    vb::String caption;
    vb::String version;
    vb::String path;
    std::map<vb::String, vb::Variant> evaluateTable;
    vb::Variant selectionValue;
    // Members that raise error 1004 when called (by name, case as written here).
    std::set<vb::String> failing;

    // The properties written, as the host holds them now.
    vb::Variant visible = vb::Variant(false);
    vb::Variant screenUpdating = vb::Variant(true);
    vb::Variant displayAlerts = vb::Variant(true);
    vb::Variant calculation = vb::Variant(int32_t(-4105));

    // Workbooks: open ones are added with addWorkbook; Workbooks.Open adds one too.
    vb::Ref<FakeWorkbook> addWorkbook(vb::StringView name, vb::StringView folder = u"C:\\data");
    vb::Ref<FakeWorkbooks> workbooks();
    // ThisWorkbook and ActiveWorkbook: set by the test (Nothing when unset). ActiveSheet is
    // the active workbook's active sheet.
    vb::Variant thisWorkbook = vb::Variant::nothing();
    vb::Variant activeWorkbook = vb::Variant::nothing();

    // Every member call in order: "Caption", "Visible=True", "Evaluate(sum(5))",
    // "WorksheetFunction.Round(3.14159,2)", "Workbooks.Open(C:\x.xlsx)".
    std::vector<vb::String> calls;
    // The texts handed to Evaluate, in order.
    std::vector<vb::String> evaluated;

    void record(vb::String call) { calls.push_back(std::move(call)); }
    void failIfAsked(vb::StringView member);

private:
    FakeHost() = default;
    vb::Ref<FakeWorkbooks> workbooks_;
};

using FakeHostRef = vb::Ref<FakeHost>;

class FakeWorkbook : public vb::Object {
public:
    FakeWorkbook(vb::String name, vb::String folder) : name(std::move(name)), folder(std::move(folder)) {}
    vb::String typeName() const override { return u"Workbook"; }
    vb::Variant invoke(vb::StringView member, vb::CallKind kind, vb::Args args) override;

    vb::String name;
    vb::String folder;
    bool closed = false;
    // Saved: false when the workbook has changes not yet saved (a test sets it; the host
    // model's writes set it too). `savedUnreadable` makes reading it raise 1004.
    bool saved = true;
    bool savedUnreadable = false;
    // What Close was asked about saving: its SaveChanges argument as given (Missing when
    // Close was called without one, Empty while it was not called).
    vb::Variant closeSaveChanges;
    // Sheets(1).Range("A1") can be read (a workbook still loading raises).
    bool ready = true;

    // Its sheets by name (Sheets(i) and Sheets(name)), and the active one's name.
    std::vector<vb::String> sheetNames{u"Sheet1"};
    vb::String activeSheet = u"Sheet1";
    // Range(address).Value: a one-cell address reads its cell here (Empty when unset); an
    // "A1:D100" address a table from 1 of its size, each cell "sheet!A1"-style text of its
    // position. Keys are "sheet!ADDRESS" as written by the test.
    std::map<vb::String, vb::Variant> cells;
};

class FakeWorkbooks : public vb::Object {
public:
    explicit FakeWorkbooks(FakeHost* host) : host_(host) {}
    vb::String typeName() const override { return u"Workbooks"; }
    // Count, Item (default member; 1-based index or name), Open(path).
    vb::Variant invoke(vb::StringView member, vb::CallKind kind, vb::Args args) override;

    std::vector<vb::Ref<FakeWorkbook>> books;

private:
    FakeHost* host_;  // the owner, which outlives its collection
};

// Registers a host in the seam for the test's lifetime and removes it again: as the
// running object of its class (with a fake process of the class's image name) and/or as
// what CreateObject gives. A class not registered neither runs nor can be created while
// the scope lives, on every system.
class HostRegistration {
public:
    HostRegistration();
    ~HostRegistration();
    HostRegistration(const HostRegistration&) = delete;
    HostRegistration& operator=(const HostRegistration&) = delete;

    // "Excel.Application" (process "EXCEL.EXE") or "ket.Application" ("wps.exe").
    void running(vb::StringView progId, FakeHostRef host);
    // Creation gives `host`; Nothing makes creation fail.
    void creatable(vb::StringView progId, FakeHostRef host);
    // How many objects CreateObject made of the class.
    int created(vb::StringView progId) const;

private:
    std::map<vb::String, int> created_;
};

}  // namespace qm::testing
