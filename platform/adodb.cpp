/*
 * Implements ADO-style Connection, Recordset, Fields and Field objects as vb::Object classes whose
 * invoke methods dispatch on the member name (case ignored) and on the call kind. A Connection
 * owns one OdbcConnection, and its run method executes every statement, both for Execute and for
 * Recordset.Open. A recordset takes a whole OdbcResult at once into a Rows block, which it shares
 * with every Fields and Field object it hands out, so those objects always read the recordset's
 * current position. Every failure goes through raiseAdo, which raises a vb::Error with the source
 * ADODB.
 */
#include "platform/adodb.h"

#include <algorithm>
#include <memory>

#include "platform/com.h"
#include "platform/odbc.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/error.h"
#include "runtime/text.h"
#include "runtime/variant.h"

namespace platform {

namespace {

// ADO's numbers and the texts a zh-CN system shows for them.
constexpr int32_t kNoCurrentRecord = 3021;
constexpr int32_t kClosed = 3704;
constexpr int32_t kOpen = 3705;
constexpr int32_t kNoConnection = 3709;
constexpr int32_t kNoSuchItem = 3265;
constexpr int32_t kNoProvider = 3706;
constexpr int32_t kBadArguments = 3001;
// Raised with the driver's own message when a login or statement fails; the cast wraps the
// unsigned constant into the negative int32_t that the error number carries.
constexpr int32_t kProviderError = int32_t(0x80004005u);

// Never returns. A text passed in wins; otherwise the numbers below get their fixed texts, and any
// other number is raised with an empty description.
[[noreturn]] void raiseAdo(int32_t number, vb::String text = {}) {
    if (text.empty()) {
        switch (number) {
            case kNoCurrentRecord:
                text = u"BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所要求的操作要求一个当前的记录。";
                break;
            case kClosed: text = u"对象关闭时，不允许操作。"; break;
            case kOpen: text = u"对象打开时，不允许操作。"; break;
            case kNoConnection: text = u"连接无法用于执行此操作。在此上下文中它可能已被关闭或无效。"; break;
            case kNoSuchItem: text = u"在对应所需名称或序数的集合中未找到项目。"; break;
            case kNoProvider: text = u"未找到提供程序。该程序可能未正确安装。"; break;
            case kBadArguments: text = u"参数类型不正确，或不在可以接受的范围之内，或与其他参数冲突。"; break;
            default: break;
        }
    }
    throw vb::Error(number, std::move(text), u"ADODB");
}

bool named(vb::StringView name, vb::StringView member) { return vb::equalsIgnoreCase(name, member); }
// A property Get and a method call both count as reads, so rst.EOF and rst.EOF() are answered
// alike.
bool reads(vb::CallKind kind) { return kind == vb::CallKind::Get || kind == vb::CallKind::Method; }
// An argument counts as given only when present and neither Missing nor Empty, so an omitted
// optional argument and an explicit Empty both take the default.
bool given(vb::Args args, size_t i) {
    const vb::Variant& v = vb::argAt(args, i);
    return !v.isMissing() && !v.isEmpty();
}

// The value assigned by a Let or Set: the last argument.
const vb::Variant& assigned(vb::Args args) {
    // A Let or Set that arrives with no arguments raises ArgumentNotOptional instead of reading
    // past the end.
    if (args.empty()) vb::raise(vb::err::ArgumentNotOptional);
    return args.back();
}

// An OLE DB provider other than the one that carries ODBC: this stand-in has none.
bool namesOleDbProvider(vb::StringView text) {
    // Upper-casing once makes both the key and the MSDASQL check ignore case.
    vb::String upper = vb::UCase(vb::String(text));
    size_t at = 0;
    while (at < upper.size()) {
        while (at < upper.size() && (upper[at] == u' ' || upper[at] == u';')) ++at;
        // Only a Provider key at the start of a segment counts. Example: " ;
        // Provider=SQLOLEDB;Server=x" skips to the P, and "SQLOLED" differs from "MSDASQL", so the
        // string names an OLE DB provider. A string with no Provider key returns false.
        if (upper.compare(at, 9, u"PROVIDER=") == 0) return upper.compare(at + 9, 7, u"MSDASQL") != 0;
        // Jumps to the next ';', which the following pass skips; when none is left, the scan ends.
        at = upper.find(u';', at);
        if (at == vb::String::npos) break;
    }
    return false;
}

// The rows a recordset holds, shared with the Field objects it hands out.
struct Rows {
    OdbcResult result;
    int64_t position = 0;  // -1 before the first record (BOF), rowCount() after the last (EOF)

    int64_t count() const { return int64_t(result.rowCount()); }
    // An empty result is both BOF and EOF whatever position holds. Position starts at 0, so a
    // non-empty result opens on its first record.
    bool bof() const { return count() == 0 || position < 0; }
    bool eof() const { return count() == 0 || position >= count(); }
};

// A Field keeps only a column index and reads the shared Rows at each access. One Field object
// followed across MoveNext therefore gives each row's value in turn, and it keeps the rows alive
// after its recordset closes.
class AdoField final : public vb::Object {
public:
    AdoField(std::shared_ptr<Rows> rows, size_t column) : rows_(std::move(rows)), column_(column) {}
    vb::String typeName() const override { return u"Field"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (named(name, u"Name") && reads(kind)) return vb::Variant(rows_->result.columns[column_]);
        // Value and the default member both read the cell, so field() reads like field.Value.
        if ((name.empty() || named(name, u"Value")) && reads(kind)) {
            if (rows_->bof() || rows_->eof()) raiseAdo(kNoCurrentRecord);
            return rows_->result.cell(size_t(rows_->position), column_);
        }
        return vb::Object::invoke(name, kind, args);
    }

private:
    std::shared_ptr<Rows> rows_;
    size_t column_;
};

// A string key is a column name, matched case-insensitively, and the first match wins. Any other
// key is converted with CLng to a zero-based index. Both paths raise kNoSuchItem on a miss; for
// example, index 2 of two columns is out of range.
vb::ObjectRef fieldOf(const std::shared_ptr<Rows>& rows, const vb::Variant& key) {
    const auto& columns = rows->result.columns;
    if (key.isString()) {
        for (size_t c = 0; c < columns.size(); ++c)
            if (vb::equalsIgnoreCase(columns[c], key.str())) return vb::ObjectRef(new AdoField(rows, c));
        raiseAdo(kNoSuchItem);
    }
    int32_t index = -1;
    try {
        index = vb::CLng(key);
    } catch (const vb::Error&) {
        // An index that is no number names no field: ADO's own error, not the conversion's.
        raiseAdo(kNoSuchItem);
    }
    if (index < 0 || size_t(index) >= columns.size()) raiseAdo(kNoSuchItem);
    return vb::ObjectRef(new AdoField(rows, size_t(index)));
}

// Count and Item over the shared rows. Item with no argument falls through to the base invoke.
class AdoFields final : public vb::Object {
public:
    explicit AdoFields(std::shared_ptr<Rows> rows) : rows_(std::move(rows)) {}
    vb::String typeName() const override { return u"Fields"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        if (named(name, u"Count") && reads(kind)) return vb::Variant(int32_t(rows_->result.columns.size()));
        if ((name.empty() || named(name, u"Item")) && reads(kind) && !args.empty())
            return vb::Variant(fieldOf(rows_, args[0]));
        return vb::Object::invoke(name, kind, args);
    }

private:
    std::shared_ptr<Rows> rows_;
};

class AdoConnection;

// Stays closed until open or take succeeds. rows_ is null while closed, which is why each accessor
// calls requireOpen before touching it.
class AdoRecordset final : public vb::Object {
public:
    vb::String typeName() const override { return u"Recordset"; }
    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override;

    // Opens on rows a statement gave (Connection.Execute).
    void take(OdbcResult result) {
        // A fresh Rows block each time, so Field objects from an earlier opening keep the rows
        // they were made from.
        rows_ = std::make_shared<Rows>();
        rows_->result = std::move(result);
        open_ = true;
    }

private:
    void requireOpen() const {
        if (!open_) raiseAdo(kClosed);
    }
    // Used by GetRows and GetString, which need the recordset open and positioned on a row.
    void requireRecord() const {
        requireOpen();
        if (rows_->bof() || rows_->eof()) raiseAdo(kNoCurrentRecord);
    }
    void open(vb::Args args);
    vb::Variant getRows(vb::Args args);
    vb::Variant getString(vb::Args args);

    bool open_ = false;
    std::shared_ptr<Rows> rows_;
    vb::Variant source_, activeConnection_ = vb::Variant::nothing();
    // These defaults are only stored and reported back; Open never passes them to ODBC.
    vb::Variant cursorType_ = vb::Variant(int32_t(0)), lockType_ = vb::Variant(int32_t(1)),
                cursorLocation_ = vb::Variant(int32_t(2));
};

class AdoConnection final : public vb::Object {
public:
    vb::String typeName() const override { return u"Connection"; }

    vb::Variant invoke(vb::StringView name, vb::CallKind kind, vb::Args args) override {
        const bool assign = kind == vb::CallKind::Let || kind == vb::CallKind::Set;
        if (named(name, u"State") && reads(kind)) return vb::Variant(int32_t(isOpen() ? 1 : 0));
        if (named(name, u"ConnectionString")) {
            if (assign) {
                // Changing the string of an open connection raises kOpen; reading it is allowed at
                // any time.
                if (isOpen()) raiseAdo(kOpen);
                connectionString_ = vb::CStr(assigned(args));
                return {};
            }
            return vb::Variant(connectionString_);
        }
        if (named(name, u"ConnectionTimeout")) {
            if (assign) {
                // Any Long is stored here; Open clamps a negative time-out to 0 only when it
                // passes the value on.
                timeout_ = vb::CLng(assigned(args));
                return {};
            }
            return vb::Variant(timeout_);
        }
        if (named(name, u"CommandTimeout")) {
            if (assign) {
                // CommandTimeout and CursorLocation are only stored and read back; no statement
                // uses them.
                commandTimeout_ = vb::CLng(assigned(args));
                return {};
            }
            return vb::Variant(commandTimeout_);
        }
        if (named(name, u"CursorLocation")) {
            if (assign) {
                cursorLocation_ = vb::CLng(assigned(args));
                return {};
            }
            return vb::Variant(cursorLocation_);
        }
        if (named(name, u"Open") && kind == vb::CallKind::Method) {
            open(args);
            return {};
        }
        if (named(name, u"Close") && kind == vb::CallKind::Method) {
            if (!isOpen()) raiseAdo(kClosed);
            // Destroying the OdbcConnection is what ends the session. The same happens through the
            // unique_ptr when the Connection object goes with its last reference.
            connection_.reset();
            return {};
        }
        if (named(name, u"Execute") && kind == vb::CallKind::Method) return execute(args);
        return vb::Object::invoke(name, kind, args);
    }

    // Open only when a connection object exists and also reports itself open.
    bool isOpen() const { return connection_ && connection_->isOpen(); }

    // Runs a statement for a recordset of this connection.
    OdbcResult run(vb::StringView statement) {
        if (!isOpen()) raiseAdo(kNoConnection);
        OdbcResult r = connection_->execute(statement);
        // A failed statement raises with the driver's message, so the caller never sees a result
        // whose status is bad.
        if (!r.status.ok) raiseAdo(kProviderError, r.status.message);
        return r;
    }

private:
    void open(vb::Args args) {
        if (isOpen()) raiseAdo(kOpen);
        // An argument replaces the stored ConnectionString, which persists, so a later Open with
        // no arguments reuses it.
        if (given(args, 0)) connectionString_ = vb::CStr(args[0]);
        vb::String text = connectionString_;
        // Checked before any ODBC call, so an OLE DB provider string never reaches the driver.
        if (namesOleDbProvider(text)) raiseAdo(kNoProvider);
        // A user and password given apart from the string join it as ODBC values; empty ones
        // leave the string's own.
        const vb::String user = given(args, 1) ? vb::CStr(args[1]) : vb::String();
        vb::String password = given(args, 2) ? vb::CStr(args[2]) : vb::String();
        // Example: "DRIVER={X};SERVER=h" with user u and password p;w becomes
        // "DRIVER={X};SERVER=h;UID=u;PWD={p;w}", as the test checks.
        if (!user.empty()) text += u";UID=" + odbcConnectionValue(user);
        if (!password.empty()) text += u";PWD=" + odbcConnectionValue(password);
        // The password copy is overwritten with zeros, and so is the full text right after the
        // call, whether or not the login succeeded.
        std::fill(password.begin(), password.end(), u'\0');
        OdbcConnectResult r = odbcConnect(text, uint32_t(std::max<int32_t>(timeout_, 0)));
        std::fill(text.begin(), text.end(), u'\0');
        // On a refused login connection_ stays empty, so State keeps reading 0.
        if (!r.connection) raiseAdo(kProviderError, r.status.message);
        connection_ = std::move(r.connection);
    }

    vb::Variant execute(vb::Args args) {
        if (!given(args, 0)) raiseAdo(kBadArguments);
        OdbcResult r = run(vb::CStr(args[0]));
        // RecordsAffected is written back into the caller's second argument when it is present: -1
        // for a result with rows, otherwise the driver's count, for example 2 for an INSERT of two
        // rows.
        if (args.size() > 1 && !args[1].isMissing())
            args[1] = vb::Variant(int32_t(r.hasRecords ? -1 : int32_t(r.affectedRows)));
        vb::Ref<AdoRecordset> rs(new AdoRecordset());
        // Without records, the caller gets back a recordset that is still closed (State 0).
        if (r.hasRecords) rs->take(std::move(r));
        return vb::Variant(vb::ObjectRef(rs));
    }

    vb::String connectionString_;
    int32_t timeout_ = 15;
    int32_t commandTimeout_ = 30;
    int32_t cursorLocation_ = 2;
    std::unique_ptr<OdbcConnection> connection_;
};

void AdoRecordset::open(vb::Args args) {
    if (open_) raiseAdo(kOpen);
    if (given(args, 0)) source_ = args[0];
    // Any present second argument replaces ActiveConnection, even Empty. The fifth argument is not
    // read.
    if (args.size() > 1 && !args[1].isMissing()) activeConnection_ = args[1];
    if (given(args, 2)) cursorType_ = args[2];
    if (given(args, 3)) lockType_ = args[3];
    auto* connection = dynamic_cast<AdoConnection*>(activeConnection_.objectPtr());
    // Only an AdoConnection can serve. Another object raises kNoConnection, and a non-object such
    // as a connection string raises kBadArguments.
    if (!connection) raiseAdo(activeConnection_.isObject() ? kNoConnection : kBadArguments);
    // A non-string Source runs as an empty statement. A failure raises before take, which leaves
    // the recordset closed.
    OdbcResult r = connection->run(source_.isString() ? source_.str() : vb::String());
    // A statement without records runs and leaves the recordset closed, as ADO does.
    if (r.hasRecords) take(std::move(r));
}

// Copies up to the wanted number of rows (all remaining rows when the count is omitted or
// negative), starting at the current position, into a fields-by-records array with lower bounds 0,
// then moves past them. Example: three rows at position 0 with no count give a table with UBounds
// 1 and 2 for two columns, and leave position 3, which is EOF.
vb::Variant AdoRecordset::getRows(vb::Args args) {
    requireRecord();
    const int64_t wanted = given(args, 0) ? vb::CLng(args[0]) : -1;
    const int64_t left = rows_->count() - rows_->position;
    const int64_t n = wanted < 0 ? left : std::min(wanted, left);
    const size_t columns = rows_->result.columns.size();
    vb::Array out = vb::Array::table(int32_t(columns), int32_t(n), 0);
    for (int64_t r = 0; r < n; ++r)
        for (size_t c = 0; c < columns; ++c)
            out.at(int32_t(c), int32_t(r)) = rows_->result.cell(size_t(rows_->position + r), c);
    rows_->position += n;
    return vb::Variant(std::move(out));
}

// Argument 0 is not read; argument 1 is a row count. Example: at EOF, requireRecord raises
// kNoCurrentRecord. From row 0 of three rows with the defaults, the output is each row's fields
// joined by tabs, with a CR after every row.
vb::Variant AdoRecordset::getString(vb::Args args) {
    requireRecord();
    const int64_t wanted = given(args, 1) ? vb::CLng(args[1]) : -1;
    const vb::String columnDelimiter = given(args, 2) ? vb::CStr(args[2]) : vb::String(u"\t");
    const vb::String rowDelimiter = given(args, 3) ? vb::CStr(args[3]) : vb::String(u"\r");
    const vb::String nullText = given(args, 4) ? vb::CStr(args[4]) : vb::String();
    const int64_t left = rows_->count() - rows_->position;
    const int64_t n = wanted < 0 ? left : std::min(wanted, left);
    const size_t columns = rows_->result.columns.size();
    vb::String out;
    // The text of a large recordset runs to megabytes: grown by doubling it is copied and its
    // fresh memory touched again at every step. Once the first rows show their length the
    // whole is reserved at a generous estimate (room that is never written costs nothing).
    constexpr int64_t kSampleRows = 256;
    for (int64_t r = 0; r < n; ++r) {
        if (r == kSampleRows && n > 2 * kSampleRows)
            out.reserve(size_t(double(out.size()) / double(kSampleRows) * double(n) * 1.25) + 64);
        for (size_t c = 0; c < columns; ++c) {
            if (c) out += columnDelimiter;
            const vb::Variant& v = rows_->result.cell(size_t(rows_->position + r), c);
            if (v.isNull()) {
                out += nullText;
            } else if (v.isString()) {
                out += v.str();
            } else if (auto text = vb::TryCStr(v)) {
                out += *text;
            }
        }
        // Every row ends with the row delimiter, the last row included.
        out += rowDelimiter;
    }
    // As with GetRows, the rows read are consumed, so the recordset ends at EOF when no count was
    // given.
    rows_->position += n;
    return vb::Variant(std::move(out));
}

vb::Variant AdoRecordset::invoke(vb::StringView name, vb::CallKind kind, vb::Args args) {
    const bool assign = kind == vb::CallKind::Let || kind == vb::CallKind::Set;
    const bool call = kind == vb::CallKind::Method;
    if (named(name, u"State") && reads(kind)) return vb::Variant(int32_t(open_ ? 1 : 0));
    if (named(name, u"Open") && call) {
        open(args);
        return {};
    }
    if (named(name, u"Close") && call) {
        requireOpen();
        open_ = false;
        rows_.reset();
        // Close also drops ActiveConnection, so the next Open needs a connection passed again.
        activeConnection_ = vb::Variant::nothing();
        return {};
    }
    if (named(name, u"EOF") && reads(kind)) {
        requireOpen();
        return vb::Variant(rows_->eof());
    }
    if (named(name, u"BOF") && reads(kind)) {
        requireOpen();
        return vb::Variant(rows_->bof());
    }
    if (named(name, u"RecordCount") && reads(kind)) {
        requireOpen();
        return vb::Variant(int32_t(rows_->count()));
    }
    if (named(name, u"MoveFirst") && call) {
        requireOpen();
        // Only an empty result refuses. From BOF or EOF the move returns to row 0.
        if (rows_->count() == 0) raiseAdo(kNoCurrentRecord);
        rows_->position = 0;
        return {};
    }
    if (named(name, u"MoveLast") && call) {
        requireOpen();
        if (rows_->count() == 0) raiseAdo(kNoCurrentRecord);
        rows_->position = rows_->count() - 1;
        return {};
    }
    if (named(name, u"MoveNext") && call) {
        requireOpen();
        // From the last row the move steps to count, where EOF turns true; one more MoveNext
        // raises.
        if (rows_->eof()) raiseAdo(kNoCurrentRecord);
        ++rows_->position;
        return {};
    }
    if (named(name, u"MovePrevious") && call) {
        requireOpen();
        if (rows_->bof()) raiseAdo(kNoCurrentRecord);
        // From row 0 the move steps to -1, where BOF turns true.
        --rows_->position;
        return {};
    }
    if ((named(name, u"Fields") || name.empty()) && reads(kind)) {
        requireOpen();
        // With an argument, Fields(key) and the default member rst(key) both give a Field
        // directly.
        if (!args.empty()) return vb::Variant(fieldOf(rows_, args[0]));
        // The default member with no arguments falls to the base invoke instead of giving a Fields
        // collection.
        if (name.empty()) return vb::Object::invoke(name, kind, args);
        return vb::Variant(vb::ObjectRef(new AdoFields(rows_)));
    }
    if (named(name, u"GetRows") && call) return getRows(args);
    if (named(name, u"GetString") && call) return getString(args);
    // The cursor settings and the source: stored as given.
    vb::Variant* stored = named(name, u"Source")             ? &source_
                          : named(name, u"ActiveConnection") ? &activeConnection_
                          : named(name, u"CursorType")       ? &cursorType_
                          : named(name, u"LockType")         ? &lockType_
                          : named(name, u"CursorLocation")   ? &cursorLocation_
                                                             : nullptr;
    if (stored) {
        if (assign) {
            // While the recordset is open, only ActiveConnection and CursorLocation accept new
            // values; the others raise kOpen.
            if (open_ && stored != &activeConnection_ && stored != &cursorLocation_) raiseAdo(kOpen);
            *stored = assigned(args);
            return {};
        }
        // A read that carries arguments falls through to the base invoke.
        if (reads(kind) && args.empty()) return *stored;
    }
    return vb::Object::invoke(name, kind, args);
}

}  // namespace

vb::ObjectRef newAdoConnection() { return vb::ObjectRef(new AdoConnection()); }
vb::ObjectRef newAdoRecordset() { return vb::ObjectRef(new AdoRecordset()); }

// Once registered, createObject finds both prog ids regardless of case, as the test with
// "adodb.connection" shows.
void registerAdoStandIn() {
    registerFactory(u"ADODB.Connection", newAdoConnection);
    registerFactory(u"ADODB.Recordset", newAdoRecordset);
}

void unregisterAdoStandIn() {
    unregisterFactory(u"ADODB.Connection");
    unregisterFactory(u"ADODB.Recordset");
}

}  // namespace platform
