// quintarelo-cli: the analyser's operations without the windows, for batches and scripts.
#include "app/cli/Commands.h"
#include "app/cli/Console.h"
#include "data/Firebird.h"

#include <QGuiApplication>
#include <QStringDecoder>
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

// The arguments as typed. Qt reads them as UTF-8 and turns a Latin-1 byte into U+FFFD, which
// names no file; such an argument is read as Latin-1, and the intake finds files so named.
QStringList argumentsOf(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString text = utf8(QByteArrayView(argv[i]));
        arguments << (utf8.hasError() ? QString::fromLatin1(argv[i]) : text);
    }
    return arguments;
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
    const int result = cli::run(argumentsOf(argc, argv), console);
    data::fb::shutdown();
    return result;
}
