/*
 * Keeps one process-wide dialog State behind a mutex and answers each box from a queue, the
 * platform backend or the headless default. Each box fills a ShownDialog, asks nextDecision who
 * answers, then records itself through recordShown. The lock is dropped between these steps, so a
 * real box is shown without holding it. The queue is filled once from QMHELPER_ANSWERS and by the
 * queue functions, each of which also turns scripted mode on.
 */
#include "platform/dialogs.h"

#include <deque>
#include <mutex>
#include <optional>

#include "platform/dialogs_backend.h"
#include "platform/env.h"
#include "platform/processes.h"

namespace platform {

namespace {

// The program's file name without folder and extension ("qmHelper").
vb::String programName() {
    const vb::String name = currentProgramName();
    // Falls back to a fixed name when the program's own name comes back empty.
    return name.empty() ? vb::String(u"qmHelper") : name;
}

// record() drops the oldest entry beyond this, so shownDialogs() returns at most 1000 boxes.
constexpr size_t kRecordLimit = 1000;

struct Answer {
    std::optional<int32_t> number;  // a message box's answer
    vb::String text;                // an input box's text
    bool cancel = false;            // an input box's Cancel
};

// Every field is used only with mutex held; an empty title means fall back to the program name.
struct State {
    std::mutex mutex;
    bool envRead = false;
    bool scripted = false;
    std::deque<Answer> queue;
    std::deque<ShownDialog> shown;
    std::optional<vb::String> title;
};

State& state() {
    static State s;
    return s;
}

// Accepts only 1 to 9 ASCII digits, so the value stays below 10^9 and cannot overflow int32_t; a
// sign, a space or a tenth digit gives nullopt.
std::optional<int32_t> parseNumber(vb::StringView s) {
    if (s.empty() || s.size() > 9) return std::nullopt;
    int32_t v = 0;
    for (char16_t c : s) {
        if (c < u'0' || c > u'9') return std::nullopt;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// Splits comma-separated items, where a doubled quote inside quotes is one quote. For example,
// 6,7,"a,b""c",,x gives the numbers 6 and 7, the text a,b"c, a Cancel and the text x. A trailing
// comma adds a final Cancel, and empty input yields one Cancel.
std::vector<Answer> parseAnswers(vb::StringView text) {
    std::vector<Answer> out;
    size_t i = 0;
    for (;;) {
        Answer a;
        vb::String item;
        bool quoted = false;
        if (i < text.size() && text[i] == u'"') {
            quoted = true;
            ++i;
            while (i < text.size()) {
                if (text[i] == u'"') {
                    if (i + 1 < text.size() && text[i + 1] == u'"') {
                        item += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Anything between the closing quote and the comma belongs to the item too.
            while (i < text.size() && text[i] != u',') item += text[i++];
        } else {
            while (i < text.size() && text[i] != u',') item += text[i++];
        }
        // A quoted item is always text, even "42". An unquoted non-numeric item keeps number
        // empty, so a message box treats it as unanswered.
        if (!quoted && item.empty())
            a.cancel = true;
        else if (!quoted)
            a.number = parseNumber(item);
        a.text = std::move(item);
        out.push_back(std::move(a));
        if (i >= text.size()) break;
        ++i;  // the comma
    }
    return out;
}

// Called with the mutex held.
void readEnvOnce(State& s) {
    // Set first so an unset variable is not looked up again; resetDialogs also sets it, so a reset
    // never reloads the variable.
    if (s.envRead) return;
    s.envRead = true;
    auto value = getEnv(u"QMHELPER_ANSWERS");
    if (!value || value->empty()) return;
    for (auto& a : parseAnswers(*value)) s.queue.push_back(std::move(a));
    s.scripted = true;
}

void record(State& s, ShownDialog d) {
    s.shown.push_back(std::move(d));
    if (s.shown.size() > kRecordLimit) s.shown.pop_front();
}

// Called before nextDecision, outside any lock, because appTitle takes the same non-recursive
// mutex.
vb::String effectiveTitle(vb::StringView title) {
    return title.empty() ? appTitle() : vb::String(title);
}

// How the next dialog is answered: by the next queued answer (`queued`), by the user
// (`show`), or by no one (neither: a scripted or headless run shows no box).
struct Decision {
    std::optional<Answer> queued;
    bool show = false;
};

// Takes one answer off the queue; with the queue empty, a box is shown only when neither scripted
// mode nor a headless backend applies.
Decision nextDecision(State& s) {
    std::lock_guard lock(s.mutex);
    readEnvOnce(s);
    Decision d;
    if (!s.queue.empty()) {
        d.queued = std::move(s.queue.front());
        s.queue.pop_front();
    } else {
        d.show = !(s.scripted || backend::dialogsHeadless());
    }
    return d;
}

void recordShown(State& s, ShownDialog d) {
    std::lock_guard lock(s.mutex);
    record(s, std::move(d));
}

}  // namespace

void setAppTitle(vb::StringView title) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (title.empty())
        s.title.reset();
    else
        s.title = vb::String(title);
}

vb::String appTitle() {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        if (s.title) return *s.title;
    }
    return programName();
}

int32_t headlessAnswer(int32_t buttons) {
    // Only the low three bits pick the button set, so icon, default-button and modality flags are
    // ignored: vbYesNo + vbQuestion is 36, and 36 & 7 is 4, giving vbNo.
    switch (buttons & 7) {
    case vbOKCancel: return vbCancel;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel: return vbCancel;
    case vbYesNo: return vbNo;
    case vbRetryCancel: return vbCancel;
    default: return vbOK;
    }
}

int32_t messageBox(vb::StringView prompt, int32_t buttons, vb::StringView title) {
    ShownDialog d;
    d.kind = ShownDialog::Kind::MessageBox;
    d.prompt = vb::String(prompt);
    d.title = effectiveTitle(title);
    d.buttons = buttons;

    auto& s = state();
    const Decision how = nextDecision(s);
    std::optional<int32_t> answer;
    if (how.queued)
        answer = how.queued->number;  // none for a text item meant for an input box
    else if (how.show)
        answer = backend::showMessageBox(d.prompt, buttons, d.title);
    // Unanswered (such a text item, headless, a box that could not be shown): the box gets
    // what no one answering gives.
    d.answer = answer ? *answer : headlessAnswer(buttons);
    const int32_t result = d.answer;
    recordShown(s, std::move(d));
    return result;
}

std::optional<vb::String> pickFolder(vb::StringView title) {
    ShownDialog d;
    d.kind = ShownDialog::Kind::FolderPicker;
    d.title = vb::String(title);

    auto& s = state();
    Decision how = nextDecision(s);
    std::optional<InputBoxResult> result;
    if (how.queued) {
        if (!how.queued->cancel) result = InputBoxResult{std::move(how.queued->text), false};
    } else if (how.show) {
        result = backend::showFolderPicker(d.title);
    }
    // A queued Cancel, a headless run or a picker that could not be shown all end cancelled with
    // empty text, which the caller gets as nullopt.
    if (!result) result = InputBoxResult{{}, true};
    d.input = *result;
    recordShown(s, std::move(d));
    if (result->cancelled) return std::nullopt;
    return result->text;
}

InputBoxResult inputBoxEx(vb::StringView prompt, vb::StringView title, vb::StringView defaultText) {
    ShownDialog d;
    d.kind = ShownDialog::Kind::InputBox;
    d.prompt = vb::String(prompt);
    d.title = effectiveTitle(title);
    d.defaultText = vb::String(defaultText);

    auto& s = state();
    Decision how = nextDecision(s);
    std::optional<InputBoxResult> result;
    if (how.queued) {
        if (!how.queued->cancel) result = InputBoxResult{std::move(how.queued->text), false};
    } else if (how.show) {
        result = backend::showInputBox(d.prompt, d.title, d.defaultText);
    }
    // Unanswered (Cancel, headless, a window that could not be shown) is a cancelled box.
    if (!result) result = InputBoxResult{{}, true};
    d.input = *result;
    recordShown(s, std::move(d));
    return *result;
}

vb::String inputBox(vb::StringView prompt, vb::StringView title, vb::StringView defaultText) {
    // A cancelled box and an empty answer both give empty text here.
    return inputBoxEx(prompt, title, defaultText).text;
}

void queueMessageBoxAnswer(int32_t answer) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    readEnvOnce(s);
    Answer a;
    a.number = answer;
    a.text = vb::fromUtf8(std::to_string(answer));
    // The number is also stored as text, so an input box given this item reads it as typed digits.
    s.queue.push_back(std::move(a));
    s.scripted = true;
}

void queueAnswersFromText(vb::StringView answers) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    readEnvOnce(s);
    for (auto& a : parseAnswers(answers)) s.queue.push_back(std::move(a));
    s.scripted = true;
}

void queueInputBoxAnswer(vb::StringView text) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    readEnvOnce(s);
    Answer a;
    a.text = vb::String(text);
    s.queue.push_back(std::move(a));
    s.scripted = true;
}

void queueInputBoxCancel() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    readEnvOnce(s);
    Answer a;
    a.cancel = true;
    s.queue.push_back(std::move(a));
    s.scripted = true;
}

void setScriptedDialogs(bool on) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    readEnvOnce(s);
    // Turning it off keeps the queue: queued answers are still used first.
    s.scripted = on;
}

void resetDialogs() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.envRead = true;
    s.scripted = false;
    s.queue.clear();
    s.shown.clear();
}

size_t pendingAnswers() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    readEnvOnce(s);
    return s.queue.size();
}

std::vector<ShownDialog> shownDialogs() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return {s.shown.begin(), s.shown.end()};
}

}  // namespace platform
