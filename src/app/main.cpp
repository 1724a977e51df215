/*
 * Calls TerminationSignal::block before the application exists, runs the program with Qt dialogs,
 * then calls data::fb::shutdown before returning.
 */
#include "app/Application.h"
#include "app/Program.h"
#include "app/QtDialogs.h"
#include "app/TerminationSignal.h"
#include "data/Firebird.h"

int main(int argc, char** argv)
{
    app::TerminationSignal::block();
    app::TApplication application(argc, argv);
    app::QtDialogs dialogs;
    const int result = app::runProgram(application, dialogs);
    data::fb::shutdown();
    return result;
}
