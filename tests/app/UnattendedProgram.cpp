// The program as the person starts it, with nobody at the screen: every box is answered with
// its default button and its text written to the standard error when the program ends, one
// line each. TerminationTest runs it from the program folder of a temporary installation.
#include "app/Application.h"
#include "app/Program.h"
#include "app/TerminationSignal.h"
#include "data/Firebird.h"
#include "support/ScriptedDialogs.h"

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app::TerminationSignal::block();
    app::TApplication application(argc, argv);
    testing_support::ScriptedDialogs dialogs;
    const int result = app::runProgram(application, dialogs);
    data::fb::shutdown();
    for (const QString& text : dialogs.texts())
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    return result;
}
