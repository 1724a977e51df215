// Creates the demo installation: settings files, the accounting database, the schema folder
// and a set of sample documents with a few deliberate findings.
#include "data/Firebird.h"
#include "demo/ChartOfAccounts.h"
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

QString monthFile(const QString& folder, const char* kind, int month)
{
    return QStringLiteral("%1/%2-%3.xml")
        .arg(folder, QLatin1String(kind))
        .arg(month, 2, 10, QLatin1Char('0'));
}

// The books of one entity over months 1, 2, 3 and the partial closing (13, after March): the
// whole short chart in the ledger documents, sixty current accounts. Each fault is placed where
// it shows in the windows it is meant for and nowhere else, except that a current account
// that breaks from last month no longer sums to its ledger account either. Record numbers are
// 0-based.
void writeDocuments(const QString& folder)
{
    QDir().mkpath(folder);
    using tools::DocumentOptions;
    const int ledgerRecords = int(tools::chartOfAccounts().size());
    const int currentRecords = 60;
    for (int month : {1, 2, 3, 13}) {
        DocumentOptions o;
        o.kind = DocumentOptions::Ledger;
        o.month = month;
        o.records = ledgerRecords;
        // Continuity, on grouping accounts (the trial balance counts none of them): breaks in
        // February (111000000, 111110000) and in the closing (111100000); 111110200 first seen
        // in March with a nonzero initial balance.
        if (month == 2)
            o.discontinuities = {2, 4};
        if (month < 3)
            o.missingKeys = {6};
        // Conferência do Balancete: movements that do not add up (110000000 in February,
        // 311000000 in March); in the closing, a debit and a final balance that unbalance the
        // month (331110103) and two balances on the wrong side (312310100, 411310100).
        if (month == 2)
            o.movementErrors = {1};
        if (month == 3)
            o.movementErrors = {151};
        if (month == 13) {
            o.continues = 3;
            o.discontinuities = {3};
            o.unbalanced = {176};
            o.invertedBalances = {172, 217};
        }
        write(monthFile(folder, "contas-contabeis", month), tools::generateDocument(o));
    }
    for (int month : {1, 2, 3, 13}) {
        DocumentOptions o;
        o.kind = DocumentOptions::CurrentAccount;
        o.month = month;
        o.records = currentRecords;
        // Breaks in March (records 4 and 9) and a current account first seen in February
        // (record 15): each also leaves its ledger account's sum in that month.
        if (month == 3)
            o.discontinuities = {4, 9};
        if (month < 2)
            o.missingKeys = {15};
        if (month == 13)
            o.continues = 3;
        write(monthFile(folder, "contas-correntes", month), tools::generateDocument(o));
    }
    // The same month twice: the document sent and one generated again with a few changes.
    DocumentOptions sent;
    sent.kind = DocumentOptions::CurrentAccount;
    sent.month = 3;
    sent.records = currentRecords;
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
