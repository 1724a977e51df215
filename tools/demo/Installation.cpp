/*
 * Builds a demo installation folder: settings files, an optional copy of a schema folder and an
 * optional Firebird accounting database. createInstallation works out every path first, then makes
 * the folders and writes the CRLF-separated KELD.INI and AUDESP.INI. createAccountingDatabase
 * creates the database and its three tables, then commits the client row and the full chart of
 * accounts in one transaction, and stores the generated logo after that.
 */
#include "demo/Installation.h"

#include "data/Firebird.h"
#include "demo/ChartOfAccounts.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace tools {
namespace {

// Throws when the file cannot be opened or when fewer bytes are written than given, so a short
// write is reported and not left behind unnoticed.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The relative path keeps the subfolder layout: from "/s", the file "/s/a/b.xsd" goes to
        // to + "/a/b.xsd".
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(file);
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite an existing file, so the target is removed first.
        QFile::remove(target);
        QFile::copy(file, target);
    }
}

} // namespace

QByteArray demoLogo()
{
    // Draws a teal tower inside a light blue circle on a white 64x64 image.
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(255, 255, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 127, 128), 4));
    p.setBrush(QColor(215, 242, 255));
    p.drawEllipse(QRectF(5, 5, 54, 54));
    p.setBrush(QColor(0, 127, 128));
    p.setPen(Qt::NoPen);
    const QPointF tower[] = {{32, 13}, {47, 29}, {41, 29}, {41, 49}, {23, 49}, {23, 29}, {17, 29}};
    p.drawPolygon(tower, 7);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image is encoded as BMP into memory, and these bytes fill the LOGO blob.
    image.save(&buffer, "BMP");
    return bytes;
}

void createAccountingDatabase(const QString& path, const QString& fiscalYear)
{
    using namespace data::fb;
    const ConnectionOptions options{path, QStringLiteral("QRTKELD8"), QStringLiteral("wubo"), {}};
    createDatabase(options);
    Connection c;
    c.open(options);
    c.execute(QStringLiteral("CREATE TABLE CADCLI (MEXER VARCHAR(4), CLNT1 VARCHAR(35), "
                             "ENDERE VARCHAR(30), CGC VARCHAR(18) NOT NULL)"));
    c.execute(
        QStringLiteral("CREATE TABLE CONPLA_TCE (BALCO VARCHAR(18) NOT NULL, TITCO VARCHAR(90))"));
    c.execute(QStringLiteral("CREATE TABLE LOGO (LOGO BLOB SUB_TYPE 0, MOSTRA CHAR(1))"));

    // The client row and every chart account are committed together. The logo is inserted
    // afterwards through the connection itself.
    Transaction t = c.begin();
    t.execute(QStringLiteral("INSERT INTO CADCLI (MEXER, CLNT1, ENDERE, CGC) VALUES (?, ?, ?, ?)"),
              {fiscalYear, QString::fromLatin1(kDemoEntityName),
               QStringLiteral("PRAÇA DA MATRIZ, 100 - CENTRO"),
               QStringLiteral("46.523.015/0001-35")});
    Statement account =
        t.prepare(QStringLiteral("INSERT INTO CONPLA_TCE (BALCO, TITCO) VALUES (?, ?)"));
    // One prepared statement is reused for each account of the full chart.
    for (const Account& a : fullChartOfAccounts())
        account.execute({a.code, a.title});
    t.commit();

    c.execute(QStringLiteral("INSERT INTO LOGO (LOGO, MOSTRA) VALUES (?, 'S')"), {demoLogo()});
}

Installation createInstallation(const QString& root, const InstallationOptions& options)
{
    Installation inst;
    // Made absolute so the settings files hold full folders, whatever the caller's working
    // directory.
    inst.root = QDir(root).absolutePath();
    inst.programFolder = inst.root + QStringLiteral("/program/");
    inst.keldRoot = inst.root + QStringLiteral("/KELD_8/");
    // With root "/d" and year "2014", this gives "/d/KELD_8/ARQ2014/KELD2014.FDB".
    inst.accountingDatabase = inst.keldRoot + QStringLiteral("ARQ") + options.year +
                              QStringLiteral("/KELD") + options.year + QStringLiteral(".FDB");
    inst.analysisDatabase =
        inst.keldRoot + QStringLiteral("GRAVEX/QUINTARELO") + options.year + QStringLiteral(".FDB");
    inst.xsdFolder = inst.root + QStringLiteral("/xsd");

    QDir().mkpath(inst.programFolder);
    QDir().mkpath(inst.keldRoot + QStringLiteral("ARQ") + options.year);
    QDir().mkpath(inst.keldRoot + QStringLiteral("GRAVEX"));
    // %2 appears twice, so both the database path and the server folder are keldRoot.
    QString keld =
        QStringLiteral("[KELD]\r\nAno=%1\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=%2\r\n"
                       "Diretorio_Servidor=%2\r\n")
            .arg(options.year, inst.keldRoot);
    // Servidor is written only when a server is given.
    if (!options.server.isEmpty())
        keld += QStringLiteral("Servidor=%1\r\n").arg(options.server);
    writeFile(inst.programFolder + QStringLiteral("KELD.INI"), keld.toLocal8Bit());
    writeFile(inst.programFolder + QStringLiteral("AUDESP.INI"),
              QStringLiteral("[PATH]\r\nXSDOFICIAL=%1\r\n").arg(inst.xsdFolder).toLocal8Bit());
    if (!options.schemaSource.isEmpty())
        copyFolder(options.schemaSource, inst.xsdFolder);
    if (options.accountingDatabase)
        createAccountingDatabase(inst.accountingDatabase, options.year);
    return inst;
}

} // namespace tools
