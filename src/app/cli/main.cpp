// quintarelo-cli: the analyser's operations without the windows, for batches and scripts.
#include "app/cli/Commands.h"
#include "app/cli/Console.h"
#include "data/Firebird.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    cli::Console console(stdout, stderr, isatty(fileno(stderr)) == 1);
    const int result = cli::run(application.arguments().mid(1), console);
    data::fb::shutdown();
    return result;
}
