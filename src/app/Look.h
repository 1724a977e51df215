#pragma once

class QApplication;

namespace app {

// The application title and the program's icon name the program to the desktop (task bar,
// menu entry, every window's title bar); window captions show their own text alone.
void nameProgram();

// Qt's own texts (standard buttons, file dialogs, context menus) in Brazilian Portuguese,
// whatever the machine's locale. False when the translation is not installed.
bool installPortuguese(QApplication& application);

// The metric-compatible Tahoma where the system has it, its lines as tall as the Windows
// face's, once per run; the program's face falls back to a condensed one otherwise.
void loadTahoma();

// The look of every window: the program's font (message boxes and dialogs included) and the
// flat style, which passes by whatever carries the tag 99.
void installLook(QApplication& application);

} // namespace app
