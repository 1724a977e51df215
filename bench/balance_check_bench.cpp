// Benchmark of "Conferência do Balancete" at the size users have:
//   bench_balance_check [current-records] [ledger-records] [months]   (100000 5000 14)
// Generated books of one entity (realistic shape) are imported month by month through both
// monthly analyses, as the windows do; then, each the best of three:
//   grouped read   the engine's grouped reads of the same rows: the ledger and current-account
//                  pivots, counted in the engine
//   check          the whole check as its window opens it: the one read, in one snapshot, and
//                  the findings loaded into the result set
// and the findings by kind.
#include "SilentSeams.h"
#include "analysis/Analysis.h"
#include "data/DataModule.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

const QString kSchemas = QStringLiteral(QUINTARELO_FIXTURES "/xsd");

qint64 bestOfThree(const std::function<void()>& work)
{
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.elapsed());
    }
    return best;
}

void import(analysis::Analysis& a, const QString& path, tools::DocumentOptions o)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(tools::generateDocument(o)) < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
    f.close();
    if (!a.importDocument(path))
        throw std::runtime_error("the import of " + path.toStdString() + " was refused");
    QFile::remove(path);
}

int run(int currentRecords, int ledgerRecords, int months)
{
    QTemporaryDir dir;
    const tools::Installation inst =
        tools::createInstallation(dir.path(), {.schemaSource = kSchemas});
    settings::setProgramFolder(inst.programFolder);
    bench::Silent silent;
    // Not validated: the import's question takes its default answer, No.
    data::TDM dm({silent, silent, silent});
    dm.DataModuleCreate();
    dm.Conexao->open();
    intake::XmlIntake intake(dm);
    analysis::Analysis ledger(analysis::ledgerAnalysis(), dm, intake);
    analysis::Analysis current(analysis::currentAccountAnalysis(), dm, intake);
    std::printf("%d months of %d current-account and %d ledger records\n", months, currentRecords,
                ledgerRecords);

    QElapsedTimer timer;
    timer.start();
    for (int month = 1; month <= months; ++month) {
        tools::DocumentOptions o;
        o.month = month;
        o.realistic = true;
        o.records = ledgerRecords;
        import(ledger, dir.filePath(QStringLiteral("ledger.xml")), o);
        o.kind = tools::DocumentOptions::CurrentAccount;
        o.records = currentRecords;
        import(current, dir.filePath(QStringLiteral("current.xml")), o);
    }
    std::printf("imported in %lld s\n", timer.elapsed() / 1000);

    data::fb::Connection& db = dm.ConexaoXML->connection();
    // The first reads after the imports also collect their garbage: one of each goes first.
    const auto groupedRead = [&] {
        for (const analysis::AnalysisDescription* d :
             {&analysis::ledgerAnalysis(), &analysis::currentAccountAnalysis()})
            db.query(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(d->readQuery()));
    };
    analysis::Analysis check(analysis::balanceCheckAnalysis(), dm, intake);
    groupedRead();
    check.reopen();
    const qint64 grouped = bestOfThree(groupedRead);
    const qint64 checked = bestOfThree([&] { check.reopen(); });
    std::printf("grouped read of the stored rows: %lld ms\n", grouped);
    std::printf("balance check: %lld ms = %.2f x the grouped read\n", checked,
                grouped > 0 ? double(checked) / double(grouped) : 0.0);

    QStringList counts;
    for (const analysis::SituationKind& kind : analysis::balanceCheckAnalysis().situations)
        counts << QStringLiteral("%1 %2").arg(kind.code).arg(
            check.view().count(presentation::Filter::situation(kind.code)));
    std::printf("findings: %s\n", qPrintable(counts.join(QStringLiteral(", "))));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    int result = 0;
    try {
        result =
            run(args.size() > 1 ? args[1].toInt() : 100'000,
                args.size() > 2 ? args[2].toInt() : 5'000, args.size() > 3 ? args[3].toInt() : 14);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_balance_check: %s\n", e.what());
        result = 1;
    }
    data::fb::shutdown();
    return result;
}
