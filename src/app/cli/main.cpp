// quintarelo-cli: the analyser's operations without the windows, for batches and scripts.
#include "app/cli/Commands.h"
#include "app/cli/Console.h"
#include "data/Firebird.h"

#include <QGuiApplication>
#include <cstdio>
#include <unistd.h>

namespace {

QtMessageHandler qtDefault = nullptr;

// Qt's start-up remarks on the desktop session (no runtime folder when run as root or from a
// scheduler); a command without windows has no use for them, and its output stays its own.
void withoutSessionRemarks(QtMsgType type, const QMessageLogContext& context,
                           const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        qtDefault(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Reports are drawn with fonts, which need a GUI application; the command shows no window.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtDefault = qInstallMessageHandler(withoutSessionRemarks);
    QGuiApplication application(argc, argv);
    qInstallMessageHandler(qtDefault);
    cli::Console console(stdout, stderr, isatty(fileno(stderr)) == 1);
    const int result = cli::run(application.arguments().mid(1), console);
    data::fb::shutdown();
    return result;
}
