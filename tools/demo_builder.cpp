// Creates the demo installation: settings files, the accounting database, the schema folder
// and a set of sample documents with a few deliberate findings.
#include "data/Firebird.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

void writeDocuments(const QString& folder)
{
    QDir().mkpath(folder);
    using tools::DocumentOptions;
    const int records = 60;
    // Ledger: a discontinuity in February (records 3 and 7), an account first seen in March
    // with a nonzero initial balance (record 11 missing before), a nature change in month 13.
    for (int month : {1, 2, 3, 13}) {
        DocumentOptions o;
        o.kind = DocumentOptions::Ledger;
        o.month = month;
        o.records = records;
        if (month == 2)
            o.discontinuities = {3, 7};
        if (month < 3)
            o.missingKeys = {11};
        if (month == 13) {
            o.continues = 3;
            o.discontinuities = {20};
            o.natureChanges = {5};
        }
        write(QStringLiteral("%1/contas-contabeis-%2.xml")
                  .arg(folder)
                  .arg(month, 2, 10, QLatin1Char('0')),
              tools::generateDocument(o));
    }
    for (int month : {1, 2, 3, 13}) {
        DocumentOptions o;
        o.kind = DocumentOptions::CurrentAccount;
        o.month = month;
        o.records = records;
        if (month == 3)
            o.discontinuities = {4, 9};
        if (month < 2)
            o.missingKeys = {15};
        if (month == 13)
            o.continues = 3;
        write(QStringLiteral("%1/contas-correntes-%2.xml")
                  .arg(folder)
                  .arg(month, 2, 10, QLatin1Char('0')),
              tools::generateDocument(o));
    }
    // The same month twice: the document sent and one generated again with a few changes.
    DocumentOptions sent;
    sent.kind = DocumentOptions::CurrentAccount;
    sent.month = 3;
    sent.records = records;
    write(folder + QStringLiteral("/contas-correntes-03-enviado.xml"),
          tools::generateDocument(sent));
    DocumentOptions again = sent;
    again.discontinuities = {2};
    again.natureChanges = {8};
    again.missingKeys = {12};
    write(folder + QStringLiteral("/contas-correntes-03-gerado-novamente.xml"),
          tools::generateDocument(again));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "uso: quintarelo-demo PASTA_DEMO PASTA_XSD\n");
        return 2;
    }
    try {
        const tools::Installation inst =
            tools::createInstallation(args[1], {.schemaSource = args[2]});
        writeDocuments(inst.root + QStringLiteral("/documents"));
        std::printf("Instalação de demonstração criada em %s\n", qPrintable(inst.root));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        data::fb::shutdown();
        return 1;
    }
    data::fb::shutdown();
    return 0;
}
