#pragma once
// Where a save of a window may write. The name comes from a file dialog; a file that a window
// shows is refused under any of its names before anything is asked; a file that exists is
// replaced only when the user says so, and one that holds an AVI only once the user has typed
// its name into a box that says it is an AVI file.

#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "platform/SaveDialog.h"

namespace brisquen {

// Runs the dialog: the name to write, or none where the user cancelled, declined to replace
// the file, or named a file in use, which `refuse` then tells in the window's own words.
std::optional<std::string> AskSaveTarget(TSaveDialog& dialog,
                                         const std::function<void(const std::string&)>& refuse);

// For a name that a save writes beside the one chosen: true where it does not exist or the
// user agrees to replace it. Files in use are the caller's to refuse first.
bool MayReplace(QWidget* owner, const std::string& name);

// True when the file starts as an AVI file does: "RIFF", a size, "AVI".
bool HoldsAvi(const std::string& name);

// The object names of the two questions, for the tests that answer them.
inline constexpr const char* kReplaceQuestionName = "ReplaceQuestion";
inline constexpr const char* kReplaceAviBoxName = "ReplaceAviBox";

}  // namespace brisquen
