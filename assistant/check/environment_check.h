// The environment check's ways out of the assistant: what a Yes to its report does and where
// the report goes. The assistant binds its own routines (the parameter-string runner, the
// address opener, the program starter and the clipboard); tests put recorders in their place.
#pragma once

#include <functional>
#include <optional>

#include "runtime/string.h"

namespace qm {

struct CheckActions {
    // Runs a start-parameter string inside the assistant.
    std::function<void(vb::StringView command)> runCommand;
    // Opens a help page, Chrome preferred.
    std::function<void(vb::StringView link)> openLink;
    // Starts a program file without waiting for it.
    std::function<void(vb::StringView path)> startProgram;
    // Puts the report on the clipboard.
    std::function<void(vb::StringView text)> toClipboard;
};

// The actions the check uses: the assistant's routines unless a test installed others.
const CheckActions& checkActions();
// Installs `actions` for the life of the scope (tests).
class ScopedCheckActions {
public:
    explicit ScopedCheckActions(CheckActions actions);
    ~ScopedCheckActions();
    ScopedCheckActions(const ScopedCheckActions&) = delete;
    ScopedCheckActions& operator=(const ScopedCheckActions&) = delete;
};

// The caption of the assistant window's appName label, read through oUF; nullopt when the
// window or its label cannot be read.
std::optional<vb::String> windowAppName();

}  // namespace qm
