// A stand-in for ADO's Connection and Recordset over the ODBC service (odbc.h), for the
// library's database members where the real ADO is not there: natively it is what
// CreateObject("ADODB.Connection") and ("ADODB.Recordset") make from the start; on Windows the
// system's ADO serves, and tests register the stand-in (Wine's own ADO does not load).
//
// What it answers, as ADO does with client-side cursors:
//   Connection: Open (ODBC connection strings; an OLE DB provider string fails with 3706),
//     Close, Execute (a Recordset; the rows changed written back), State, ConnectionString,
//     ConnectionTimeout (15 s, the login time-out), CursorLocation, CommandTimeout. The ODBC
//     connection ends with Close or with the object's last reference.
//   Recordset: Open (all rows read at once; a statement without records leaves it closed),
//     Close, State, MoveFirst (3021 when empty), MoveNext, MovePrevious, MoveLast, EOF, BOF,
//     RecordCount, Fields (Count; Item and the default member by index or name, giving a Field
//     with Name and Value), GetRows (fields x records from 0), GetString (clip format: tab
//     between fields, CR after each record, Null as ""), and the cursor properties stored
//     as given.
// Errors are VB's numbers with ADO's zh-CN texts: 3021 no current record, 3704 closed,
// 3705 open, 3709 no usable connection, 3265 no such field, 3706 no provider; a failed login or
// statement raises 0x80004005 with the driver's text.
#pragma once

#include "runtime/object.h"

namespace platform {

vb::ObjectRef newAdoConnection();
vb::ObjectRef newAdoRecordset();

// Enters the stand-in under "ADODB.Connection" and "ADODB.Recordset" in the table of
// creatable classes (com.h), or removes it again.
void registerAdoStandIn();
void unregisterAdoStandIn();

}  // namespace platform
