// The database members: one connection per object in `conn`, one shared recordset in `rst`,
// both talked to late-bound (ADO on users' machines; the ODBC stand-in of platform/adodb.h
// where ADO is not there, or whatever object a macro put in `conn`).
//
// What differs from a plain reading of the routines, and why:
// - Connection-string values are escaped (an ODBC value with ";", braces or outer blanks in
//   braces; an Access path with ";" or a quote in double quotes), so that a password or a
//   path cannot add keys of its own.
// - The only statement text built from a caller's value is mode 1's table name, which is
//   quoted by the kind of the last connect; everything else is the macro's own statement.
// - An open recordset is closed before it is opened again (otherwise the open fails and the
//   old records pass for the new query's), and a query without records reads as a success.
// - A failed command answers False rather than Empty, so that a macro can tell.
// The password goes to the connection and nowhere else: not into `sql_rst`, a result or an
// error.
#include "comlib/my_dll.h"
#include "comlib/service_members.h"
#include "lib/settings/settings.h"
#include "platform/adodb.h"
#include "platform/com.h"
#include "platform/odbc.h"
#include "runtime/array.h"
#include "runtime/convert.h"
#include "runtime/resume.h"
#include "runtime/text.h"

namespace qm::dll {

namespace {

constexpr int16_t kAccess = 1;
constexpr int16_t kMySql = 2;

vb::Variant callOn(const vb::Variant& target, vb::StringView name, std::initializer_list<vb::Variant> args = {}) {
    return vb::callByName(target, name, vb::CallKind::Method, args);
}
vb::Variant getOn(const vb::Variant& target, vb::StringView name, std::initializer_list<vb::Variant> args = {}) {
    return vb::callByName(target, name, vb::CallKind::Get, args);
}
bool isOpenObject(const vb::Variant& target) {
    return target.isObject() && !target.isNothing() &&
           vb::valueOr([&] { return vb::CLng(getOn(target, u"State")) == 1; }, false);
}

void writeBack(Frame& f, size_t slot, const vb::String& value) {
    if (value != f.str(slot)) f.set(slot, vb::Variant(value));
}

// An Access path as a connection-string value: in double quotes, quotes doubled, when it
// holds ";" or a quote.
vb::String accessPathValue(const vb::String& path) {
    if (path.find_first_of(u";\"") == vb::String::npos) return path;
    return u"\"" + vb::Replace(path, u"\"", u"\"\"") + u"\"";
}

// The connection string of a kind, or "" (the open then fails).
vb::String connectionString(int16_t kind, const vb::String& host, const vb::String& database, const vb::String& user,
                            const vb::String& password, const vb::String& pathname) {
    if (kind == kMySql) {
        return u"DRIVER={MySQL ODBC 8.0 Unicode Driver};SERVER=" + platform::odbcConnectionValue(host) +
               u";DATABASE=" + platform::odbcConnectionValue(database) + u";UID=" + platform::odbcConnectionValue(user) +
               u";PWD=" + platform::odbcConnectionValue(password) + u";OPTION=3;stmt=SET NAMES GB2312";
    }
    vb::String out;
    if (kind == kAccess) {
        // Both tests run, case-sensitive, in this order: a path holding both gets Jet.
        if (pathname.find(u".accdb") != vb::String::npos)
            out = u"Provider=Microsoft.ACE.OLEDB.12.0;Data Source=" + accessPathValue(pathname);
        if (pathname.find(u".mdb") != vb::String::npos)
            out = u"Provider=Microsoft.jet.OLEDB.4.0;Data Source=" + accessPathValue(pathname);
    }
    return out;
}

// A table name quoted for the kind of the last connect: each part of "db.table" in backticks
// (doubled inside) for MySQL and any other connection, in brackets for Access, which cannot
// quote a "]" (nullopt: refused). An empty name stays empty.
std::optional<vb::String> quotedTable(const vb::String& name, int16_t kind) {
    if (name.empty()) return vb::String();
    vb::String out;
    size_t start = 0;
    for (;;) {
        const size_t dot = name.find(u'.', start);
        const vb::String part = name.substr(start, dot == vb::String::npos ? vb::String::npos : dot - start);
        if (!out.empty() || start > 0) out += u'.';
        if (kind == kAccess) {
            if (part.find(u']') != vb::String::npos) return std::nullopt;
            out += u"[" + part + u"]";
        } else {
            out += u"`" + vb::Replace(part, u"`", u"``") + u"`";
        }
        if (dot == vb::String::npos) break;
        start = dot + 1;
    }
    return out;
}

// The object a ProgID makes (Nothing when the class is not there, as the routines expect).
// A system whose ADO is installed but unusable (its type library not registered, as under
// Wine) makes the object and then fails every call: there the ODBC stand-in serves instead,
// recognised by an object that cannot tell its State.
vb::Variant newAdoObject(vb::StringView progId, bool connection) {
    vb::Variant made = vb::Variant::nothing();
    if (!vb::resume([&] { made = platform::createObject(progId); })) return vb::Variant::nothing();
    if (vb::resume([&] { getOn(made, u"State"); })) return made;
    return vb::Variant(connection ? platform::newAdoConnection() : platform::newAdoRecordset());
}

bool dbIsConnection(MyDll& self) {
    if (isOpenObject(self.rst)) vb::resume([&] { callOn(self.rst, u"MoveFirst"); });
    return isOpenObject(self.conn);
}

vb::Variant dbClose(MyDll& self) {
    if (self.rst.isObject() && !self.rst.isNothing()) vb::resume([&] { callOn(self.rst, u"Close"); });
    if (self.conn.isObject() && !self.conn.isNothing()) vb::resume([&] { callOn(self.conn, u"Close"); });
    vb::Variant result;
    if (!dbIsConnection(self)) result = vb::Variant(u"关闭成功");
    self.rst = vb::Variant::nothing();
    self.conn = vb::Variant::nothing();
    return result;
}

vb::Variant dbConnect(MyDll& self, int16_t mode, vb::String& database, const vb::String& tablename, vb::String& host,
                      vb::String& user, vb::String& password, int16_t kind, const vb::String& pathname) {
    if (mode == 2 && dbIsConnection(self)) return {};
    if (mode == 3) dbClose(self);
    self.table = tablename;
    if (host.empty()) host = settings::setting(settings::kLibraryDbHost);
    if (user.empty()) user = settings::setting(settings::kLibraryDbUser);
    if (password.empty()) password = settings::setting(settings::kLibraryDbPassword);
    if (database.empty()) database = settings::setting(settings::kLibraryDbDatabase);
    self.conn = newAdoObject(u"adodb.connection", true);
    self.dbConnectedKind = kind;
    vb::String text = connectionString(kind, host, database, user, password, pathname);
    vb::resume([&] { callOn(self.conn, u"Open", {vb::Variant(text), vb::Variant(u""), vb::Variant(u""), vb::Variant(int32_t(-1))}); });
    std::fill(text.begin(), text.end(), u'\0');
    vb::resume([&] { vb::callByName(self.conn, u"CursorLocation", vb::CallKind::Let, {vb::Variant(int32_t(3))}); });
    return vb::Variant(dbIsConnection(self));
}

vb::Variant dbRecordset(MyDll& self, int16_t mode, const vb::String& expression, const vb::String& tablename,
                        const vb::Variant& cursorType, const vb::Variant& lockType, int16_t byRef) {
    if (!tablename.empty()) self.table = tablename;
    const vb::Variant cursor = cursorType.isMissing() ? vb::Variant(int32_t(3)) : cursorType;
    const vb::Variant lock = lockType.isMissing() ? vb::Variant(int32_t(3)) : lockType;
    bool refused = false;
    vb::String statement;
    if (mode == 1) {
        const std::optional<vb::String> name = quotedTable(self.table, self.dbConnectedKind);
        refused = !name;
        if (name) statement = u"SELECT * FROM " + *name + u";";
    } else if (mode == 2) {
        statement = expression;
    }
    self.sql_rst = statement;
    auto openOn = [&](const vb::Variant& rs) {
        if (refused) return;
        vb::resume([&] {
            callOn(rs, u"Open", {vb::Variant(statement), self.conn, cursor, lock, vb::Variant(int32_t(-1))});
        });
    };
    if (byRef != 1) {
        if (!self.rst.isObject() || self.rst.isNothing())
            self.rst = newAdoObject(u"adodb.recordset", false);
        if (isOpenObject(self.rst)) vb::resume([&] { callOn(self.rst, u"Close"); });
        openOn(self.rst);
        return {};
    }
    const vb::Variant rs = newAdoObject(u"adodb.recordset", false);
    if (rs.isNothing()) return {};
    openOn(rs);
    return rs;
}

vb::Variant dbData(MyDll& self, const vb::String& tablename, int16_t readMode, int16_t reconnect) {
    if (!dbIsConnection(self)) return {};
    if (!tablename.empty()) self.table = tablename;
    vb::Array result = vb::Array::vector(std::vector<vb::Variant>(6), 1);
    const vb::Variant rst = self.rst;
    // An open recordset without records is a query that found nothing: a success with the
    // field names and no rows. Only a recordset that is not open fails here.
    const bool empty = isOpenObject(rst) && vb::valueOr([&] { return vb::CBool(getOn(rst, u"BOF")) && vb::CBool(getOn(rst, u"EOF")); }, false);
    if (!empty && !vb::resume([&] { callOn(rst, u"MoveFirst"); })) {
        result.set(5, vb::Variant(false));
        dbClose(self);
        return vb::Variant(std::move(result));
    }
    vb::resume([&] {
        const vb::Variant fields = getOn(rst, u"Fields");
        const int32_t count = vb::CLng(getOn(fields, u"Count"));
        vb::Array names = vb::Array::table(1, count, 1);
        for (int32_t c = 0; c < count; ++c)
            names.at(1, c + 1) = getOn(getOn(fields, u"Item", {vb::Variant(c)}), u"Name");
        result.set(1, vb::Variant(std::move(names)));
    });
    if (empty) {
        result.set(3, vb::Variant(u""));
    } else {
        vb::resume([&] {
            // Megabytes for a large table: taken as the recordset gives it, copied only to
            // drop its last carriage return.
            vb::Variant text = callOn(rst, u"GetString", {vb::Variant(int32_t(2))});
            if (!text.isString()) text = vb::Variant(vb::CStr(text));
            const vb::StringView view = text.str();
            if (!view.empty() && view.back() == u'\r') text = vb::Variant(view.substr(0, view.size() - 1));
            result.set(3, std::move(text));
        });
    }
    result.set(4, vb::Variant(self.sql_rst));
    result.set(5, vb::Variant(true));
    if (!empty) {
        switch (readMode) {
            case 1:
                vb::resume([&] {
                    callOn(rst, u"MoveFirst");
                    result.set(2, self.myTranspose转置函数(callOn(rst, u"GetRows"), 4));
                });
                break;
            case 2:
            case 3:
                vb::resume([&] {
                    callOn(rst, u"MoveFirst");
                    const int32_t records = vb::CLng(getOn(rst, u"RecordCount"));
                    const vb::Variant fields = getOn(rst, u"Fields");
                    const int32_t count = vb::CLng(getOn(fields, u"Count"));
                    vb::Array rows = vb::Array::table(records, count, 1);
                    // A field reads the current record: fetched once, read on every row.
                    std::vector<vb::Variant> items;
                    for (int32_t c = 0; c < count; ++c) items.push_back(getOn(fields, u"Item", {vb::Variant(c)}));
                    // Mode 2 counts the records; mode 3 walks until the end, bounded by the
                    // count (both stop at the end of the records).
                    for (int32_t r = 1; r <= records; ++r) {
                        if (readMode == 3 && vb::CBool(getOn(rst, u"EOF"))) break;
                        for (int32_t c = 0; c < count; ++c)
                            rows.at(r, c + 1) = getOn(items[size_t(c)], u"Value");
                        callOn(rst, u"MoveNext");
                    }
                    result.set(2, vb::Variant(std::move(rows)));
                });
                break;
            default:
                break;
        }
        vb::resume([&] { callOn(rst, u"MoveFirst"); });
    }
    result.set(6, rst);
    if (reconnect == 1) dbClose(self);
    return vb::Variant(std::move(result));
}

// A query (records) or a command, told from the statement's head as the routine does.
bool isQuery(const vb::String& statement, int16_t mode) {
    const vb::String head = vb::UCase(vb::Left(statement, 6));
    if (vb::InStr(u"SELECT", head) > 0 || vb::InStr(head, u"SHOW") > 0) return true;
    if (vb::InStr(u"UPDATE,DELETE,INSERT", head) > 0) return false;
    return mode != 2;
}

// Runs a command on `conn`: Empty when it ran, False when it failed.
vb::Variant runCommand(MyDll& self, const vb::String& statement) {
    const bool ran = vb::resume([&] {
        callOn(self.conn, u"Execute", {vb::Variant(statement), vb::Variant::missing(), vb::Variant(int32_t(-1))});
    });
    return ran ? vb::Variant() : vb::Variant(false);
}

}  // namespace

vb::Variant dbConnectMember(MyDll& self, Frame& f) {
    vb::String database = f.str(1), host = f.str(4), user = f.str(5), password = f.str(6);
    vb::Variant result = dbConnect(self, f.i16(0), database, f.str(2), host, user, password, f.i16(7), f.str(8));
    writeBack(f, 1, database);
    writeBack(f, 4, host);
    writeBack(f, 5, user);
    writeBack(f, 6, password);
    std::fill(password.begin(), password.end(), u'\0');
    return result;
}

vb::Variant dbIsConnectionMember(MyDll& self, Frame&) { return vb::Variant(dbIsConnection(self)); }

vb::Variant dbCloseMember(MyDll& self, Frame&) { return dbClose(self); }

vb::Variant dbRecordsetMember(MyDll& self, Frame& f) {
    return dbRecordset(self, f.i16(0), f.str(1), f.str(2), f.arg(3), f.arg(4), f.i16(5));
}

vb::Variant dbDataMember(MyDll& self, Frame& f) { return dbData(self, f.str(0), f.i16(1), f.i16(2)); }

vb::Variant dbDirectSqlMember(MyDll& self, Frame& f) {
    if (!self.conn.isObject() || self.conn.isNothing()) {
        vb::String database = f.str(2), host = f.str(3), user = f.str(4), password = f.str(5);
        dbConnect(self, 1, database, vb::String(), host, user, password, kMySql, vb::String());
        writeBack(f, 2, database);
        writeBack(f, 3, host);
        writeBack(f, 4, user);
        writeBack(f, 5, password);
        std::fill(password.begin(), password.end(), u'\0');
        if (!self.conn.isObject() || self.conn.isNothing()) return vb::Variant(u"conn is Nothing！");
    }
    const vb::String expression = f.arg(0).isString() ? vb::LTrim(f.str(0)) : vb::String();
    if (f.arg(0).isString() && expression != f.str(0)) f.set(0, vb::Variant(expression));
    if (isQuery(expression, f.i16(1))) {
        dbRecordset(self, 2, expression, vb::String(), vb::Variant::missing(), vb::Variant::missing(), 2);
        return dbData(self, vb::String(), 2, 1);
    }
    return runCommand(self, expression);
}

vb::Variant dbQueryMember(MyDll& self, Frame& f) {
    const vb::String& sql = f.str(0);
    const int16_t mode = f.i16(1);
    vb::String database, host, user, password;
    dbConnect(self, mode, database, vb::String(), host, user, password, kMySql, vb::String());
    std::fill(password.begin(), password.end(), u'\0');
    if (mode == 3) return {};
    if (sql.size() > 10) {
        std::vector<vb::Variant> args{vb::Variant(vb::Mid(sql, 11))};
        const vb::Variant screened = self.invoke(u"get_sql注入风险判断", vb::CallKind::Method, args);
        if (vb::valueOr([&] { return vb::CBool(screened.array().get(1)); }, false))
            return vb::Variant(u"请检查sql语句规范性！");
    }
    if (vb::InStr(vb::UCase(sql), u"SELECT") > 0) {
        dbRecordset(self, 2, sql, vb::String(), vb::Variant::missing(), vb::Variant::missing(), 2);
        const vb::Variant result = dbData(self, vb::String(), 2, 1);
        if (!result.isArray()) return {};
        return result.array().get(2);
    }
    return runCommand(self, sql);
}

}  // namespace qm::dll
