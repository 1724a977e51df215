#include "app/Look.h"

#include "presentation/Palette.h"
#include "style/EvXPStyle.h"
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>

namespace app {

namespace {

// Where Debian's fonts-wine puts its Tahoma; the font configuration does not list it.
const char* const kTahomaFiles[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                    "/usr/share/wine/fonts/tahomabd.ttf"};

} // namespace

void nameProgram()
{
    QApplication::setApplicationName(ui::kApplicationTitle);
    QGuiApplication::setDesktopFileName(QStringLiteral("quintarelo"));
}

bool installPortuguese(QApplication& application)
{
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_pt_BR"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

void loadTahoma()
{
    for (const char* file : kTahomaFiles)
        if (QFile::exists(QLatin1String(file)))
            QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

void installLook(QApplication& application)
{
    installPortuguese(application);
    loadTahoma();
    QApplication::setFont(presentation::tahoma(8));
    auto* flat = new style::TEvXPStyle;
    flat->setSkipTag(99);
    QApplication::setStyle(flat);
}

} // namespace app
