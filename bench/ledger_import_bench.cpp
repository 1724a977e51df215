// Ledger import benchmark: a generated ledger document of 20,000 records imported into a fresh
// analysis database, the result set reopened over fourteen stored months of it, and the same
// rows inserted the naive way (one statement text per record, each committed by itself).
//   bench_ledger_import [records]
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

namespace {

QString writeDocument(const QString& folder, int month, int records)
{
    tools::DocumentOptions o;
    o.kind = tools::DocumentOptions::Ledger;
    o.month = month;
    o.records = records;
    const QString path = QStringLiteral("%1/ledger-%2.xml").arg(folder).arg(month);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(tools::generateDocument(o));
    return path;
}

// The same rows as the import stores, one literal INSERT per record, each in its own
// transaction: how the import would run without a prepared statement and one transaction.
qint64 naiveInsert(data::fb::Connection& connection, intake::RecordSet& rows)
{
    QElapsedTimer timer;
    timer.start();
    auto quoted = [](const QString& v) {
        return QLatin1Char('\'') + QString(v).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    };
    for (qsizetype r = 0; r < rows.recordCount(); ++r) {
        auto t = [&](const char* field) { return quoted(rows.text(r, QLatin1String(field))); };
        connection.execute(
            QStringLiteral("INSERT INTO COMPARACONTABIL (ENTIDADE,CONTACONTABIL,NOME_CONPLA,MES,"
                           "MOVIMENTOCREDITO1,MOVIMENTODEBITO1,NATINICIAL1,SALDOINICIAL1,"
                           "NATFINAL1,SALDOFINAL1) VALUES (") +
            QStringList{t("ENTIDADE"), t("CONTACONTABIL"), t("NOME_CONPLA"), quoted("1"),
                        t("MOVIMENTOCREDITO"), t("MOVIMENTODEBITO"), t("NATINICIAL"),
                        t("SALDOINICIAL"), t("NATFINAL"), t("SALDOFINAL")}
                .join(QStringLiteral(", ")) +
            QStringLiteral(") "));
    }
    return timer.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int records = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20'000;
    try {
        QTemporaryDir dir;
        const tools::Installation inst = tools::createInstallation(
            dir.path(), {.schemaSource = QStringLiteral(QUINTARELO_FIXTURES "/xsd")});
        settings::setProgramFolder(inst.programFolder);
        bench::Silent silent;
        data::TDM dm({silent, silent, silent});
        dm.DataModuleCreate();
        dm.Conexao->open();
        intake::XmlIntake intake(dm);
        analysis::Analysis ledger(analysis::ledgerAnalysis(), dm, intake);

        QStringList documents;
        for (int month = 1; month <= 14; ++month)
            documents << writeDocument(dir.path(), month, records);

        // Validation is declined (the default answer): this measures load, walk and insert.
        QElapsedTimer timer;
        timer.start();
        silent.clock.invalidate();
        const auto summary = ledger.importDocument(documents[0]);
        const qint64 import = timer.elapsed();
        const int inserting = int(silent.opened.indexOf(QStringLiteral("Inserindo Informações")));
        const int analysing = int(silent.opened.indexOf(QStringLiteral("Efetuando Análise...")));
        const qint64 insertPhase =
            silent.openedAt.value(analysing) - silent.openedAt.value(inserting);
        std::printf("import of %d records: %lld ms (insert phase %lld ms), %d rows stored\n",
                    records, import, insertPhase, summary ? summary->records : -1);

        for (int month = 2; month <= 14; ++month)
            ledger.importDocument(documents[month - 1]);
        timer.restart();
        ledger.reopen();
        std::printf(
            "result set reopened over 14 months (%d stored rows): %lld ms, %d result rows\n",
            records * 14, timer.elapsed(), ledger.CdsCompara().rowCount());

        // The naive way, on the same rows of January, into an emptied table. An import lets the
        // document go once its records are taken: it is loaded again to be walked.
        intake.XMLDoc.load(documents[0]);
        intake.carregar(documents[0], intake::LoadMode::Ledger);
        dm.ConexaoXML->connection().execute(QStringLiteral("DELETE FROM COMPARACONTABIL"));
        std::printf("naive insert of the same %d records: %lld ms\n", records,
                    naiveInsert(dm.ConexaoXML->connection(), intake.CdsArqContabil));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_ledger_import: %s\n", e.what());
        data::fb::shutdown();
        return 1;
    }
    data::fb::shutdown();
    return 0;
}
