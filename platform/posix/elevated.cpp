// elevated.h's starter on Linux: there is no elevation to ask for, so the program starts as
// the user through the system's launcher, waited for on a worker thread.
#include <filesystem>
#include <thread>

#include "platform/elevated.h"
#include "platform/paths.h"

namespace platform {

namespace {

class PosixElevatedStarter : public ElevatedStarter {
public:
    ElevatedStartRef start(const LaunchRequest& request) override {
        auto started = std::make_shared<ElevatedStart>();
        LaunchRequest waited = request;
        waited.wait = true;
        std::thread([started, waited] {
            const LaunchResult r = systemLauncher().launch(waited);
            if (r.started) {
                started->settle({true, r.exitCode, {}});
                return;
            }
            // The launcher does not say why; a missing program is the case callers meet.
            std::error_code ec;
            const bool bare = waited.program.find_first_of(u"\\:/") == vb::String::npos;
            const bool exists = !bare && std::filesystem::exists(toNative(waited.program), ec);
            started->settle({false, std::nullopt,
                             std::make_error_code(exists ? std::errc::permission_denied
                                                         : std::errc::no_such_file_or_directory)});
        }).detach();
        return started;
    }
};

}  // namespace

ElevatedStarter& systemElevatedStarter() {
    static PosixElevatedStarter s;
    return s;
}

}  // namespace platform
