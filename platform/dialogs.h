// Message boxes and input boxes as VB's MsgBox and InputBox show them.
//
// Answers can be scripted, on both systems: a test queues the answers (or sets
// QMHELPER_ANSWERS before the process starts), and every box shown is recorded so that the
// test can check what was asked. On Linux boxes are always answered this way; when the
// queue is empty the headless answer is given (see headlessAnswer). On Windows the real box
// is shown unless answers were queued or setScriptedDialogs(true) was called; a box that
// cannot be shown (no desktop) gets the headless answer too.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/string.h"

namespace platform {

// MsgBox's Buttons argument, VB's values (they are also MessageBoxW's MB_* flags).
enum MsgBoxStyle : int32_t {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
    vbDefaultButton4 = 768,
    vbApplicationModal = 0,
    vbSystemModal = 4096,
    vbMsgBoxHelpButton = 16384,
    vbMsgBoxSetForeground = 65536,
    vbMsgBoxRight = 524288,
    vbMsgBoxRtlReading = 1048576,
};

// MsgBox's answers.
enum MsgBoxResult : int32_t {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// The title of boxes shown without one (VB's App.Title). Until it is set (and after it is
// set to ""): the program's file name without its extension.
void setAppTitle(vb::StringView title);
vb::String appTitle();

// MsgBox(prompt, buttons, title): the answer (vbOK … vbNo). An empty title is appTitle().
int32_t messageBox(vb::StringView prompt, int32_t buttons = vbOKOnly, vb::StringView title = {});

struct InputBoxResult {
    vb::String text;         // "" when cancelled
    bool cancelled = false;  // Cancel, the close button or Esc
};
// InputBox(prompt, title, default). An empty title is appTitle().
InputBoxResult inputBoxEx(vb::StringView prompt, vb::StringView title = {},
                          vb::StringView defaultText = {});
// As VB returns it: the text typed, or "" when cancelled.
vb::String inputBox(vb::StringView prompt, vb::StringView title = {},
                    vb::StringView defaultText = {});

// The folder dialog (Shell's BrowseForFolder, file-system folders only): the chosen
// folder's path, or nullopt when cancelled. Answered from the queue like an input box (a
// text item is the folder chosen, an empty item Cancel); headless: cancelled.
std::optional<vb::String> pickFolder(vb::StringView title);

// The answer a box gets when no answer is queued and no one can click: No for Yes/No,
// Cancel where there is a Cancel button, Abort for Abort/Retry/Ignore, OK for OK alone.
int32_t headlessAnswer(int32_t buttons);

// --- Scripted answers -------------------------------------------------------------------
//
// QMHELPER_ANSWERS is read once, when the first box is shown or the first answer queued:
// answers separated by ",", in the order the boxes will ask. A whole number answers a
// message box (6 is Yes); any other text is typed into an input box ("" or a number too,
// when an input box takes it: an input box takes every item as text); an empty item is
// Cancel for an input box. Double quotes keep commas in a text: "6,7,""a,b"",,x" is Yes,
// No, the text a,b, Cancel, the text x.

void queueMessageBoxAnswer(int32_t answer);
// Queues answers written as QMHELPER_ANSWERS writes them.
void queueAnswersFromText(vb::StringView answers);
void queueInputBoxAnswer(vb::StringView text);
void queueInputBoxCancel();
// Windows: answer every box from the queue (or headlessly) even when nothing is queued.
void setScriptedDialogs(bool on);
// Empties the queue and the record and ends scripted mode (the environment is not read
// again).
void resetDialogs();
// How many queued answers have not been used yet.
size_t pendingAnswers();

struct ShownDialog {
    enum class Kind { MessageBox, InputBox, FolderPicker };
    Kind kind = Kind::MessageBox;
    vb::String prompt;
    vb::String title;        // as shown: appTitle() when none was given
    int32_t buttons = 0;     // message box: the Buttons argument
    vb::String defaultText;  // input box
    int32_t answer = 0;      // message box: the answer given
    InputBoxResult input;    // input box and folder picker: the answer given
};
// The boxes shown since the start or resetDialogs(), oldest first (the last 1000).
std::vector<ShownDialog> shownDialogs();

}  // namespace platform
