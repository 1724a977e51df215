#include "app/Look.h"

#include "app/Pictures.h"
#include "presentation/Palette.h"
#include "style/EvXPStyle.h"
#include "ui/UserDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QTranslator>
#include <QtEndian>

namespace app {

namespace {

// Where Debian's fonts-wine puts its Tahoma; the font configuration does not list it. Its bold
// face is not loaded: it is no heavier than the regular one (bold text has a face of its own).
const char* const kTahomaFile = "/usr/share/wine/fonts/tahoma.ttf";

// The face's lines tall enough for its accents. As installed, its bitmap strikes and the
// typographic metrics it asks to be used make a line as tall as the size (11 pixels at
// 8 points) and leave the accents of capitals ("NÃO") above the ascent, where every label
// sized to its text cuts them off. Loaded without the strikes and with the Windows line
// metrics, the ascent raised to where the hinted accents of capitals reach (2150 of 2048
// units) and the descent to the bottom of "Ç" (429), a line is 14 pixels at 8 points.
QByteArray withLineMetricsForAccents(QByteArray font)
{
    constexpr qsizetype kDirectory = 12, kRecord = 16;
    // In the OS/2 table: fsSelection, then usWinAscent and usWinDescent.
    constexpr quint32 kSelection = 62, kWinAscent = 74, kWinDescent = 76;
    constexpr quint16 kUseTypoMetrics = 1 << 7;
    const int tables = font.size() < kDirectory ? 0 : qFromBigEndian<quint16>(font.constData() + 4);
    for (int i = 0; i < tables && kDirectory + (i + 1) * kRecord <= font.size(); ++i) {
        char* record = font.data() + kDirectory + i * kRecord;
        const QByteArray tag(record, 4);
        if (tag == "EBDT" || tag == "EBLC") {
            record[0] = char(record[0] | 0x20); // a tag no reader knows: the table is passed by
        } else if (tag == "OS/2") {
            char* table = font.data() + qFromBigEndian<quint32>(record + 8);
            if (table + kWinDescent + 2 > font.data() + font.size())
                continue;
            const quint16 selection = qFromBigEndian<quint16>(table + kSelection);
            qToBigEndian<quint16>(selection & ~kUseTypoMetrics, table + kSelection);
            qToBigEndian<quint16>(2150, table + kWinAscent);
            qToBigEndian<quint16>(429, table + kWinDescent);
        }
    }
    return font;
}

} // namespace

void nameProgram()
{
    QApplication::setApplicationName(ui::kApplicationTitle);
    QGuiApplication::setDesktopFileName(QStringLiteral("quintarelo"));
    QApplication::setWindowIcon(programIcon());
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
    static const bool loaded = [] {
        QFile file(QString::fromLatin1(kTahomaFile));
        return file.open(QIODevice::ReadOnly) &&
               QFontDatabase::addApplicationFontFromData(
                   withLineMetricsForAccents(file.readAll())) >= 0;
    }();
    Q_UNUSED(loaded);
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
