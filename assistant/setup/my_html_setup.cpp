/*
 * Defines the accessor for the single function-local MyHTMLSetup instance.
 */
#include "assistant/setup/my_html_setup.h"

namespace qm {

MyHTMLSetup& myHTMLSetup() {
    static MyHTMLSetup instance;
    return instance;
}

}  // namespace qm
