/*
 * Keeps the one driver Variant as a function-local static, Nothing on first use.
 */
#include "assistant/browser/cd.h"

namespace qm {

vb::Variant& cd() {
    static vb::Variant driver = vb::Variant::nothing();
    return driver;
}

}  // namespace qm
