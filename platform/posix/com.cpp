// com_backend.h on Linux: the in-process classes that stand in for Windows' own; the factory
// table and CreateObject's lookup stay in com.cpp.
#include "platform/adodb.h"
#include "platform/com_backend.h"
#include "runtime/dictionary.h"
#include "runtime/list.h"

namespace platform::backend {

std::vector<std::pair<vb::String, ObjectFactory>> defaultFactories() {
    return {
        {u"Scripting.Dictionary", [] { return vb::ObjectRef(vb::Dictionary::create()); }},
        // The browser component's list; the workbooks write it "selenium.list".
        {u"Selenium.List", [] { return vb::ObjectRef(vb::List::create()); }},
        // Databases: the ADO stand-in over the ODBC service.
        {u"ADODB.Connection", newAdoConnection},
        {u"ADODB.Recordset", newAdoRecordset},
    };
}

// No system classes: what is not registered cannot be created.
vb::ObjectRef createSystemObject(vb::StringView) { return {}; }
vb::ObjectRef activeSystemObject(vb::StringView) { return {}; }
vb::ObjectRef fileSystemObject(vb::StringView) { return {}; }

}  // namespace platform::backend
