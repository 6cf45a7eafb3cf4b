/*
 * Implements is_Missing and the shared instance. is_Missing checks the error flag first, then
 * inspects the type name inside valueOr, so a failure during that inspection yields false. The
 * instance is a function-local static built on its first call.
 */
#include "lib/files/my_class_files.h"

#include "lib/array/my_array.h"
#include "runtime/resume.h"

namespace qm {

bool MyClassFiles::is_Missing(const vb::Variant& data) {
    if (data.isError()) return true;
    // An object that cannot even tell its type name was still passed.
    return vb::valueOr(
        [&] {
            const vb::String name = vb::TypeName(data);
            if (name == u"Error" || name == u"Empty" || name == u"Null" || name == u"Nothing")
                return true;
            if (name == u"Range") return false;
            if (name == u"Variant()")
                return myArray().arr_get_具体数组种类(data).integer() == kKindEmpty;
            return false;
        },
        false);
}

MyClassFiles& myClassFiles() {
    static MyClassFiles instance;
    return instance;
}

}  // namespace qm
