/*
 * Turns a path code into a folder path. Each call builds a Context from freshly read settings, the
 * upper-cased code and the server separator. It then picks the server table when Servidor is set
 * and the local table otherwise, and takes the first row whose code matches. The row's result
 * function builds the text. When the row's creates field is not Nothing, the folder is made on the
 * local file system before the text is returned. LS is always a backslash, because the Diretorio_*
 * settings are folders the workstation opens. SS follows SO_Servidor, because those paths are
 * handed to the server.
 */
#include "settings/PathTable.h"

#include "failures/Errors.h"
#include "settings/Paths.h"
#include "settings/SettingsFile.h"
#include "ui/Conversions.h"

#include <QDir>
#include <QFileInfo>
#include <cstddef>

namespace settings {

namespace {

// LS and SS are the local and the server separator, Y the year, as the path table names them.
const QString LS = QStringLiteral("\\");

// What a row of the table computes from.
struct Context {
    // The settings as read for this call; every row reads from it and nothing writes it back.
    KeldSettings s;
    // Already upper-cased by CAMINHO_SISTEMA, so the row codes and tail() see upper-case text.
    QString code;
    // Set right after construction, since it depends on s.soServidor: "/" for LINUX, otherwise a
    // backslash.
    QString SS;

    QString Y() const { return s.ano; }
    // The year as a number plus k, back as text. With Ano "2014", yearPlus(-2) gives "2012".
    QString yearPlus(qint64 k) const { return QString::number(ui::toInteger(s.ano) + k); }
    // Years back (n) or ahead (m): one for a two-character code, else the code's tail.
    qint64 tail() const { return code.size() == 2 ? 1 : ui::toInteger(code.mid(2)); }
    // With Ano 2014, "DA" has tail 1, so n is 2013. "DA3" has tail 3, so n is 2011, and "DS3"
    // gives m = 2017.
    QString n() const { return yearPlus(-tail()); }
    QString m() const { return yearPlus(tail()); }

    // Server and path joined with ':'. Servidor "srv" and Caminho_Base_Dados "D:\KELD_8\" give
    // "srv:D:\KELD_8\".
    QString srvBase() const { return s.servidor + QLatin1Char(':') + s.caminhoBaseDados; }
    // The year folder as reached through Diretorio_Servidor, ending in LS. No separator is
    // inserted before "ARQ", so the setting is concatenated exactly as written.
    QString dirYear() const { return s.diretorioServidor + QStringLiteral("ARQ") + Y() + LS; }
    // The year folder under Caminho_Base_Dados, with no trailing separator; callers add SS or LS
    // themselves.
    QString cbdYear() const { return s.caminhoBaseDados + QStringLiteral("ARQ") + Y(); }
    bool fotosIsFile() const
    {
        // Trimmed and upper-cased, so " d:\fotos.fdb" counts as a file name.
        return s.caminhoBaseFotos.trimmed().toUpper().endsWith(QLatin1String(".FDB"));
    }
    QString fotos() const
    {
        // A setting that already names the database file is used untouched. Otherwise FOTOS and
        // the file name are appended directly after the setting.
        return fotosIsFile() ? s.caminhoBaseFotos
                             : s.caminhoBaseFotos + QStringLiteral("FOTOS") + SS +
                                   QStringLiteral("KELDFOTOS.FDB");
    }
    // Caminho_Base_Dados cut just after its KELD_8 part, plus SS. "D:\KELD_8\DADOS\" becomes
    // "D:\KELD_8\".
    QString serverRoot() const { return withTrailing(rootCut(s.caminhoBaseDados), SS); }

    static QString withTrailing(const QString& path, const QString& separator)
    {
        // Adds the separator only when it is missing, so "X\" and "X" both become "X\".
        return path.endsWith(separator) ? path : path + separator;
    }
};

// AllLevels makes every missing parent (mkpath). OneLevel makes only the last folder (mkdir), so
// its parent must already exist.
enum class Creates { Nothing, AllLevels, OneLevel };

struct Row {
    const char* code;
    // Example: "DA" with match 2 also takes "DA3" and "DA10", while "D" with match 0 takes only
    // "D".
    int match; // leading characters compared; 0 for the whole code
    // Builds the returned text from the context; it is evaluated once per call.
    QString (*result)(const Context&);
    // Defaults to Nothing, so most rows only compute text.
    Creates creates = Creates::Nothing;
    // The folder to create when it is not the result itself.
    QString (*folder)(const Context&) = nullptr;
};

using C = const Context&;

// Rows for server mode, searched top to bottom. Prefix rows such as "BA" cannot take "B2A",
// because "B2" differs from "BA". In the "BKAB" and "TPB" rows the result is built from
// Caminho_Base_Dados, but the folder actually created is the matching one under
// Diretorio_Servidor, via the row's folder function.
const Row serverRows[] = {
    {"D", 0, [](C c) { return c.dirYear(); }},
    {"DF", 0, [](C c) { return c.s.diretorioServidorFotos + QStringLiteral("FOTOS") + LS; }},
    {"B", 0, [](C c) { return c.srvBase() + QStringLiteral("ARQ") + c.Y() + c.SS; }},
    {"BF", 0, [](C c) { return c.s.servidorFotos + QLatin1Char(':') + c.fotos(); }},
    {"DA", 2, [](C c) { return c.s.diretorioServidor + QStringLiteral("ARQ") + c.n() + LS; }},
    {"DS", 2, [](C c) { return c.s.diretorioServidor + QStringLiteral("ARQ") + c.m() + LS; }},
    {"BA", 2, [](C c) { return c.srvBase() + QStringLiteral("ARQ") + c.n() + c.SS; }},
    {"BS", 2, [](C c) { return c.srvBase() + QStringLiteral("ARQ") + c.m() + c.SS; }},
    {"B2A", 3, [](C c) { return c.srvBase() + QStringLiteral("ARQ") + c.yearPlus(-2) + c.SS; }},
    {"B3A", 3, [](C c) { return c.srvBase() + QStringLiteral("ARQ") + c.yearPlus(-3) + c.SS; }},
    {"B4A", 3, [](C c) { return c.srvBase() + QStringLiteral("ARQ") + c.yearPlus(-4) + c.SS; }},
    {"TD", 0,
     [](C c) {
         // The GRAVEX folder sits beside the KELD_8 root of the GRAVEX directory: "F:\KELD_8\X"
         // gives "F:\KELD_8\GRAVEX\".
         return Context::withTrailing(rootCut(c.s.diretorioServidorGravex), LS) +
                QStringLiteral("GRAVEX") + LS;
     },
     Creates::AllLevels},
    {"TB", 0,
     [](C c) {
         // withTrailing is applied before "GRAVEX", so a Caminho_Base_Dados_GRAVEX with or without
         // a final separator gives the same result.
         return Context::withTrailing(
                    c.s.servidorGravex + QLatin1Char(':') + c.s.caminhoBaseDadosGravex, c.SS) +
                QStringLiteral("GRAVEX") + c.SS;
     }},
    {"BK", 0, [](C c) { return c.cbdYear() + c.SS; }},
    {"BKF", 0, [](C c) { return c.fotos(); }},
    {"BKA", 0,
     [](C c) { return c.s.caminhoBaseDados + QStringLiteral("ARQ") + c.yearPlus(-1) + c.SS; }},
    {"BKT", 0, [](C c) { return c.cbdYear() + c.SS + QStringLiteral("TEMP") + c.SS; }},
    {"BKAD", 0, [](C c) { return c.dirYear() + QStringLiteral("BCK") + LS; }, Creates::AllLevels},
    {"BKAB", 0, [](C c) { return c.cbdYear() + LS + QStringLiteral("BCK") + LS; },
     Creates::AllLevels, [](C c) { return c.dirYear() + QStringLiteral("BCK") + LS; }},
    {"AP", 0, [](C c) { return c.s.diretorioServidor; }},
    {"TPD", 0, [](C c) { return c.dirYear() + QStringLiteral("TEMP") + LS; }, Creates::OneLevel},
    {"TPB", 0, [](C c) { return c.cbdYear() + LS + QStringLiteral("TEMP") + LS; },
     Creates::OneLevel, [](C c) { return c.dirYear() + QStringLiteral("TEMP") + LS; }},
    {"DE", 0, [](C c) { return c.dirYear() + QStringLiteral("EXPORTA") + LS; }, Creates::AllLevels},
    {"DI", 0, [](C c) { return c.dirYear() + QStringLiteral("IMPORTA") + LS; }, Creates::AllLevels},
    {"RTM", 0, [](C c) { return c.s.diretorioServidor + QStringLiteral("RTM") + LS; },
     Creates::OneLevel},
    {"EXE", 0, [](C c) { return Context::withTrailing(rootCut(c.s.diretorioServidor), LS); }},
};

// In local mode the year folder and everything below it hang under Caminho_Base_Dados.
QString localYearFolder(C c, const QString& year)
{
    // Caminho "D:\KELD_8\" with year 2014 gives "D:\KELD_8\ARQ2014" followed by SS.
    return c.s.caminhoBaseDados + QStringLiteral("ARQ") + year + c.SS;
}
QString localYear(C c)
{
    // The configured year's folder, which several local rows share.
    return localYearFolder(c, c.Y());
}

// Rows for local mode. Database and directory codes such as "B" and "D" name the same year folder
// here. Codes not listed here, such as "BF" or "TB", fall through to the default GRAVEX folder in
// CAMINHO_SISTEMA.
const Row localRows[] = {
    {"B", 0, localYear},
    {"D", 0, localYear},
    {"BK", 0, localYear},
    {"BA", 2, [](C c) { return localYearFolder(c, c.n()); }},
    {"DA", 2, [](C c) { return localYearFolder(c, c.n()); }},
    {"B2A", 3, [](C c) { return localYearFolder(c, c.yearPlus(-2)); }},
    {"B3A", 3, [](C c) { return localYearFolder(c, c.yearPlus(-3)); }},
    {"B4A", 3, [](C c) { return localYearFolder(c, c.yearPlus(-4)); }},
    {"AP", 0, [](C c) { return c.s.caminhoBaseDados; }},
    {"BKAD", 0, [](C c) { return localYear(c) + QStringLiteral("BCK") + c.SS; },
     Creates::AllLevels},
    {"BKAB", 0, [](C c) { return localYear(c) + QStringLiteral("BCK") + c.SS; },
     Creates::AllLevels},
    {"TPB", 0, [](C c) { return localYear(c) + QStringLiteral("TEMP") + c.SS; }, Creates::OneLevel},
    {"TPD", 0, [](C c) { return localYear(c) + QStringLiteral("TEMP") + c.SS; }, Creates::OneLevel},
    {"DE", 0, [](C c) { return localYear(c) + QStringLiteral("EXPORTA") + c.SS; },
     Creates::AllLevels},
    {"DI", 0, [](C c) { return localYear(c) + QStringLiteral("IMPORTA") + c.SS; },
     Creates::AllLevels},
    {"RTM", 0, [](C c) { return c.s.caminhoBaseDados + QStringLiteral("RTM") + c.SS; },
     Creates::OneLevel},
    {"EXE", 0, [](C c) { return c.serverRoot(); }},
};

bool matches(const Row& row, const QString& code)
{
    const QLatin1String rowCode(row.code);
    // With match 0 the whole code must equal the row code; otherwise only its first match
    // characters are compared.
    return row.match == 0 ? code == rowCode : code.left(row.match) == rowCode;
}

void createFolder(const QString& folder, Creates how)
{
    // Mapped so that backslashes work on a POSIX workstation; the message below still shows the
    // unmapped folder.
    const QString path = localPath(folder);
    // A folder that already exists is left alone, so repeated calls do not fail.
    if (QFileInfo(path).isDir())
        return;
    // Both calls report false on failure, which becomes failures::Error.
    const bool created = how == Creates::AllLevels ? QDir().mkpath(path) : QDir().mkdir(path);
    if (!created)
        throw failures::Error(QStringLiteral("Não é possível criar o diretório: ") + folder);
}

// Returns the first row that matches, so table order decides between overlapping codes; null when
// none matches.
template <std::size_t N> const Row* findRow(const Row (&rows)[N], const QString& code)
{
    for (const Row& row : rows) {
        if (matches(row, code))
            return &row;
    }
    return nullptr;
}

} // namespace

// The settings file is located and read on every call, so a change to it shows up on the next
// lookup.
QString CAMINHO_SISTEMA(const QString& code)
{
    // Upper-cased here, so "bk" and "BK" select the same row.
    Context c{KeldSettings::read(), code.toUpper(), QString()};
    c.SS = c.s.soServidor == QLatin1String("LINUX") ? QStringLiteral("/") : LS;

    // Mode depends only on whether Servidor is empty.
    const bool serverMode = !c.s.servidor.isEmpty();
    const Row* row = serverMode ? findRow(serverRows, c.code) : findRow(localRows, c.code);
    if (!row) {
        // An unknown code in server mode gives empty text and creates nothing.
        if (serverMode)
            return {};
        // In local mode an unknown code gives the GRAVEX folder under the root, e.g.
        // "D:\KELD_8\GRAVEX\".
        return c.serverRoot() + QStringLiteral("GRAVEX") + c.SS;
    }
    // The result is computed before any folder is made, so a failure inside the result function
    // leaves the disk untouched.
    const QString result = row->result(c);
    // The row's own folder function wins when it has one; otherwise the result itself is created.
    if (row->creates != Creates::Nothing)
        createFolder(row->folder ? row->folder(c) : result, row->creates);
    return result;
}

} // namespace settings
