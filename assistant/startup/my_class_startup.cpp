/*
 * Forwards the startup object's application launch to the shared launcher and hands out one
 * process-wide instance of that object.
 */
#include "assistant/startup/my_class_startup.h"

#include "lib/files/launch.h"

namespace qm {

bool MyClassStartup::open_Application(vb::StringView path, vb::StringView Name, vb::StringView param, int16_t No,
                                      vb::StringView app) {
    return launchApplication(path, Name, param, No, app);
}

MyClassStartup& myClassStartup() {
    // A function-local static, so the first call builds the instance and every later call returns
    // that same object.
    static MyClassStartup instance;
    return instance;
}

}  // namespace qm
