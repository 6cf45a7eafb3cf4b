// Most routines of the system continue past run-time errors and return what they have
// built so far. They run each fallible step through these helpers, so that a failed step
// is skipped and the routine's stated outcome (empty, False, the partial result) stands.
// Only VB run-time errors are swallowed: a fault of our own (std::logic_error, a failed
// allocation) still reaches the caller.
#pragma once

#include <optional>
#include <type_traits>
#include <utility>

#include "runtime/error.h"

namespace vb {

// Runs `step`; returns false when it raised a run-time error, which is then stored in
// `*failure` when given.
template <class Step>
bool resume(Step&& step, std::optional<Error>* failure = nullptr) {
    try {
        std::forward<Step>(step)();
        return true;
    } catch (const Error& e) {
        if (failure) *failure = e;
        return false;
    }
}

// Runs `step` and returns its value, or `fallback` when it raised a run-time error.
template <class Step, class T>
T valueOr(Step&& step, T fallback) {
    try {
        return T(std::forward<Step>(step)());
    } catch (const Error&) {
        return fallback;
    }
}

}  // namespace vb
