// Current-account report benchmark: a result of 100,000 current accounts, twelve months each,
// printed with the current-account layout into a PDF file. Prints the time to load the rows
// and to write the report, the page count, the file size, and the resident memory before and
// after writing (VmHWM is the peak; run under /usr/bin/time -v as well).
//   bench_report [rows] [file.pdf]
#include "SilentSeams.h"
#include "analysis/AnalysisDescription.h"
#include "presentation/ReportRenderer.h"
#include "presentation/ResultView.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Rows as the current-account read returns them, ordered by TAG, CONTA and CORRENTE: twenty
// tags, twelve months each, and on every seventh row a December that does not continue
// November.
std::vector<QVariantList> rows(int count)
{
    const QStringList tags{"CodigoAplicacao",
                           "FonteRecursos",
                           "CodigoAcompanhamento",
                           "ContaBancaria",
                           "Credor",
                           "NumeroEmpenho",
                           "CodigoDespesa",
                           "CodigoReceita",
                           "Convenio",
                           "Contrato",
                           "Obra",
                           "Programa",
                           "Acao",
                           "Funcao",
                           "Subfuncao",
                           "NaturezaDespesa",
                           "Exercicio",
                           "Processo",
                           "Licitacao",
                           "Modalidade"};
    const auto money = [](qint64 cents) {
        return QVariant::fromValue(data::Amount::fromCents(cents));
    };
    std::vector<QVariantList> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString tag = tags[i * tags.size() / count];
        QVariantList row{tag, QStringLiteral("%1").arg(521110100 + i % 900),
                         QStringLiteral("CONTA DE TESTE %1").arg(i % 900),
                         QStringLiteral("%1.%2.0000 / %3")
                             .arg(i % 97, 2, 10, QLatin1Char('0'))
                             .arg(110 + i % 13)
                             .arg(i, 6, 10, QLatin1Char('0')),
                         tag + QStringLiteral(" / CodigoAplicacao")};
        qint64 balance = 100 + (i * 7919LL) % 100000000;
        for (int m = 1; m <= 14; ++m) {
            if (m > 12) {
                row << QVariant() << QVariant() << QVariant() << QVariant();
                continue;
            }
            if (m == 12 && i % 7 == 3)
                balance += 1;
            const qint64 credit = (i * 31 + m * 977) % 500000;
            const qint64 debit = (i * 17 + m * 613) % 500000;
            const qint64 final = balance + debit - credit;
            row << money(balance) << money(credit) << money(debit) << money(final);
            balance = final;
        }
        out.push_back(row);
    }
    return out;
}

qint64 statusKb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int count = args.size() > 1 ? args[1].toInt() : 100000;
    QTemporaryDir dir;
    const QString path = args.size() > 2 ? args[2] : dir.filePath(QStringLiteral("report.pdf"));

    QElapsedTimer clock;
    clock.start();
    const analysis::AnalysisDescription& current = analysis::currentAccountAnalysis();
    presentation::ResultSet results(current.fields());
    results.setCalcFields(current.rule->bind(results));
    results.load(rows(count));
    presentation::ResultView view(results);
    view.setIndexFieldNames(current.baseOrder);
    const qint64 loaded = clock.restart();
    const qint64 hwmLoaded = statusKb("VmHWM:");

    bench::Silent seams;
    auto progress = seams.openPlain(QStringLiteral("Gerando Relatório..."));
    const presentation::ReportRenderer renderer(current.report(), view, {});
    presentation::writeReportPdf(path, renderer, progress.get());
    const qint64 written = clock.elapsed();

    std::printf("rows %d: loaded in %lld ms (peak %lld kB); report of %d pages written in %lld ms, "
                "%lld kB; peak resident memory %lld kB\n",
                count, loaded, hwmLoaded, renderer.pageCount(), written,
                QFileInfo(path).size() / 1024, statusKb("VmHWM:"));
    return 0;
}
