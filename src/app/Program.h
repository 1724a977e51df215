#pragma once

namespace ui {
class UserDialogs;
}

namespace app {

class TApplication;

// The program on an application object: its name and look, the data module, the main window
// and the message loop, every box going through the dialogs given. Returns when the loop ends,
// with its exit code.
int runProgram(TApplication& application, ui::UserDialogs& dialogs);

} // namespace app
