/*
 * Sends each capture to the test-installed capture when one is set, else to the system's.
 */
#include "platform/output_capture.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<OutputCapture*> installed{nullptr};
}

CaptureResult captureOutput(const CaptureRequest& request) {
    // Acquire pairs with setOutputCapture's release store.
    OutputCapture* c = installed.load(std::memory_order_acquire);
    return (c ? *c : systemOutputCapture()).capture(request);
}

void setOutputCapture(OutputCapture* capture) { installed.store(capture, std::memory_order_release); }

}  // namespace platform
