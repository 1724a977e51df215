// Import benchmark of the analyses, on a generated document and a fresh installation, each
// figure beside its floor measured in the same run:
//   bench_analyses [current|ledger] [records] [realistic|cycling]
//     import         one month end to end, against parsing the document plus the same rows
//                    inserted by one prepared statement in one transaction, committed; each
//                    the best of three
//     peak memory    of an import in a process of its own above what it held when it began,
//                    against the document's size
//     month 14       the fourteenth month's import against the first's
//     reopen         the full read of fourteen months (pivot and rule), as the window's open
//                    does, against the engine's own grouped read of the same rows
//     refresh        the read of the stored months that ends the fourteenth import, against
//                    that grouped read
//     findings       the batch command's listing of the same, against that read
//     naive          5,000 records inserted one literal statement each, each committed
//     pairing        (current) the same document into the comparison's second slot against
//                    100% stored rows, against the month's import
//   bench_analyses peak current|ledger|pair FILE   (the child measuring one import)
#include "SilentSeams.h"
#include "analysis/Analysis.h"
#include "data/AnalysisSchema.h"
#include "data/DataModule.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <limits>
#include <pugixml.hpp>

namespace {

const QString kSchemas = QStringLiteral(QUINTARELO_FIXTURES "/xsd");

struct Options {
    QString kind = QStringLiteral("current");
    int records = 100'000;
    bool realistic = true;
};

const analysis::AnalysisDescription& describe(const QString& kind)
{
    return *analysis::analysisNamed(kind);
}

QString writeDocument(const QString& folder, const Options& o, int month, int records)
{
    tools::DocumentOptions d;
    d.kind = o.kind == QLatin1String("ledger") ? tools::DocumentOptions::Ledger
                                               : tools::DocumentOptions::CurrentAccount;
    d.month = month;
    d.records = records;
    d.realistic = o.realistic;
    const QString path =
        QStringLiteral("%1/%2-%3-%4.xml").arg(folder, o.kind).arg(month).arg(records);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    f.write(tools::generateDocument(d));
    return path;
}

// A line of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); 0 when absent.
long statusKilobytes(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(name) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Forgets the peak so far, so that the next one is the import's own and not the setting-up's.
void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The program started on an installation.
struct Program {
    bench::Silent silent;
    data::TDM dm{{silent, silent, silent}};
    intake::XmlIntake intake{dm};

    explicit Program(const tools::Installation& inst)
    {
        settings::setProgramFolder(inst.programFolder);
        dm.DataModuleCreate();
        dm.Conexao->open();
    }
};

// The same rows as an import stores, by one prepared statement in one transaction, undone
// afterwards; the parse of the document timed apart.
qint64 floorMs(Program& p, const analysis::AnalysisDescription& d, const QString& document)
{
    QElapsedTimer timer;
    timer.start();
    {
        pugi::xml_document parsed;
        parsed.load_file(document.toLocal8Bit().constData());
    }
    const qint64 parse = timer.elapsed();

    p.intake.XMLDoc.load(document);
    intake::Load load = p.intake.carregar(document, d.loadMode);
    intake::RecordSet& records = *load.records;
    QStringList columns, fields;
    for (const auto& [column, field] : d.writtenKeys) {
        columns << column;
        fields << field;
    }
    for (const QString& c : data::balanceGroupColumns(1)) {
        columns << c;
        fields << c.chopped(1);
    }
    columns << QStringLiteral("MES");
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const int count = int(records.recordCount());
    std::vector<QVariantList> rows;
    rows.reserve(std::size_t(count));
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        for (const QString& f : fields)
            row << records.text(r, f);
        row << QStringLiteral("1");
        rows.push_back(std::move(row));
    }
    timer.restart();
    data::fb::Transaction t = p.dm.ConexaoXML->connection().begin();
    data::fb::Statement insert = t.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(d.table, columns.join(u','), marks.join(u',')));
    for (const QVariantList& row : rows)
        insert.execute(row);
    const qint64 inserts = timer.elapsed();
    // Committed, as an import must: with forced writes the commit writes the new pages out.
    // The floor's installation is its own, so its rows are garbage to nobody.
    timer.restart();
    t.commit();
    const qint64 commit = timer.elapsed();
    records.close();
    std::printf("  floor: parse %lld ms + prepared inserts %lld ms + commit %lld ms = %lld ms\n",
                parse, inserts, commit, parse + inserts + commit);
    return parse + inserts + commit;
}

qint64 timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

// An import timed, with the time of each step it showed a wait window for; `refresh` gets the
// time of the read after the rows were written ("Efetuando Análise...").
qint64 timedImport(Program& p, analysis::Analysis& a, const QString& document, QString* steps,
                   qint64* refresh = nullptr)
{
    p.silent.opened.clear();
    p.silent.openedAt.clear();
    p.silent.clock.start();
    a.importDocument(document, 1);
    const qint64 end = p.silent.clock.elapsed();
    QStringList parts;
    for (qsizetype i = 0; i < p.silent.opened.size(); ++i) {
        const qint64 next = i + 1 < p.silent.opened.size() ? p.silent.openedAt[i + 1] : end;
        parts
            << QStringLiteral("%1 %2 ms").arg(p.silent.opened[i]).arg(next - p.silent.openedAt[i]);
        if (refresh && p.silent.opened[i] == QStringLiteral("Efetuando Análise..."))
            *refresh = next - p.silent.openedAt[i];
    }
    *steps = parts.join(QStringLiteral(", "));
    return end;
}

double ratio(qint64 a, qint64 b)
{
    return b > 0 ? double(a) / double(b) : 0.0;
}

int peak(const QString& kind, const QString& document)
{
    QTemporaryDir dir;
    const tools::Installation inst =
        tools::createInstallation(dir.path(), {.schemaSource = kSchemas});
    {
        Program p(inst);
        analysis::Analysis a(describe(kind), p.dm, p.intake);
        resetPeak();
        const long before = statusKilobytes("VmRSS");
        if (!a.importDocument(document, 1))
            return 1;
        std::printf("%ld %ld\n", before, statusKilobytes("VmHWM"));
    }
    data::fb::shutdown();
    return 0;
}

int run(const Options& o, const QString& self)
{
    QTemporaryDir dir;
    const tools::Installation inst =
        tools::createInstallation(dir.path(), {.schemaSource = kSchemas});
    const analysis::AnalysisDescription& d = describe(o.kind);
    std::printf("%s analysis, %d records, %s keys\n", qPrintable(o.kind), o.records,
                o.realistic ? "realistic" : "cycling");

    const QString january = writeDocument(dir.path(), o, 1, o.records);
    const qint64 size = QFileInfo(january).size();
    std::printf("document: %.1f MB\n", double(size) / 1e6);

    // Peak memory of one import, in a process of its own.
    QProcess child;
    child.start(self, {QStringLiteral("peak"), o.kind, january});
    child.waitForFinished(-1);
    const QStringList kb = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
    if (kb.size() == 2) {
        const double peakMb = kb[1].toDouble() / 1024.0;
        const double beforeMb = kb[0].toDouble() / 1024.0;
        std::printf("peak memory of an import: %.0f MB, %.0f MB above the %.0f MB the started "
                    "program held = %.2f x the document\n",
                    peakMb, peakMb - beforeMb, beforeMb,
                    (peakMb - beforeMb) * 1024 * 1024 / double(size));
    }

    int listedRows = 0;
    qint64 month1 = 0, month14 = 0, reopen = 0, groupedRead = 0, pairing = 0, naivePerRow = 0;
    // The floor and the naive way each on a fresh installation of its own, as the first
    // month's import finds its table: the inserts grow the database file alike, and no rows
    // of another measure are left for them to collect. A single figure of this machine's
    // disk moves by a third from run to run: the floor and the first month are each the best
    // of three, taken in turns, the last first month on the installation the later months
    // go on with.
    constexpr int kRuns = 3;
    qint64 floor = std::numeric_limits<qint64>::max();
    QString month1Steps;
    const auto firstMonth = [&](Program& p, analysis::Analysis& a) {
        QString steps;
        const qint64 t = timedImport(p, a, january, &steps);
        std::printf("  import of month 1: %lld ms (%s)\n", t, qPrintable(steps));
        if (month1 == 0 || t < month1) {
            month1 = t;
            month1Steps = steps;
        }
    };
    for (int i = 0; i < kRuns; ++i) {
        {
            QTemporaryDir scratch;
            const tools::Installation floorInst =
                tools::createInstallation(scratch.path(), {.schemaSource = kSchemas});
            Program p(floorInst);
            floor = std::min(floor, floorMs(p, d, january));
        }
        if (i + 1 < kRuns) {
            QTemporaryDir scratch;
            const tools::Installation importInst =
                tools::createInstallation(scratch.path(), {.schemaSource = kSchemas});
            Program p(importInst);
            analysis::Analysis a(d, p.dm, p.intake);
            firstMonth(p, a);
        }
    }
    {
        // The naive way: one literal statement per record, each committed by itself.
        QTemporaryDir scratch;
        const tools::Installation naiveInst =
            tools::createInstallation(scratch.path(), {.schemaSource = kSchemas});
        Program p(naiveInst);
        const QString small = writeDocument(dir.path(), o, 1, 5'000);
        p.intake.XMLDoc.load(small);
        intake::Load load = p.intake.carregar(small, d.loadMode);
        intake::RecordSet& records = *load.records;
        const int count = int(records.recordCount());
        const qint64 naive = timed([&] {
            for (int r = 0; r < count; ++r) {
                QStringList values;
                for (const auto& [column, field] : d.writtenKeys)
                    values << QLatin1Char('\'') +
                                  records.text(r, field).replace(u'\'', QStringLiteral("''")) +
                                  QLatin1Char('\'');
                QStringList columns;
                for (const auto& [column, field] : d.writtenKeys)
                    columns << column;
                for (const QString& c : data::balanceGroupColumns(1)) {
                    columns << c;
                    values << QLatin1Char('\'') + records.text(r, c.chopped(1)) + QLatin1Char('\'');
                }
                p.dm.ConexaoXML->connection().execute(
                    QStringLiteral("INSERT INTO %1 (%2,MES) VALUES (%3,'1')")
                        .arg(d.table, columns.join(u','), values.join(u',')));
            }
        });
        naivePerRow = naive * 1000 / std::max(count, 1);
        std::printf("  naive insert of %d records: %lld ms (%lld us a row)\n", count, naive,
                    naivePerRow);
    }
    {
        Program p(inst);
        analysis::Analysis a(d, p.dm, p.intake);
        firstMonth(p, a);
        std::printf("import of month 1, best of %d: %lld ms = %.2f x the best floor (%lld ms); "
                    "%.0f x faster than the naive way\n    (%s)\n",
                    kRuns, month1, ratio(month1, floor), floor,
                    ratio(naivePerRow * o.records, month1 * 1000), qPrintable(month1Steps));
        QString steps;

        qint64 refresh = 0;
        for (int month = 2; month <= 14; ++month) {
            const QString document = writeDocument(dir.path(), o, month, o.records);
            const qint64 t = timedImport(p, a, document, &steps, &refresh);
            QFile::remove(document);
            if (month == 14)
                month14 = t;
        }
        std::printf("import of month 14: %lld ms = %.2f x month 1\n    (%s)\n", month14,
                    ratio(month14, month1), qPrintable(steps));

        // The first read after the deletes of fourteen imports also collects their garbage;
        // both figures are taken after it.
        a.reopen();
        reopen = timed([&] { a.reopen(); });
        listedRows = a.CdsCompara().rowCount();
        groupedRead = timed([&] {
            p.dm.ConexaoXML->connection().query(
                QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(d.readQuery()));
        });
        std::printf("reopen over 14 months (%d rows): %lld ms = %.2f x the engine's grouped "
                    "read (%lld ms)\n",
                    a.CdsCompara().rowCount(), reopen, ratio(reopen, groupedRead), groupedRead);
        std::printf("refresh after the import of month 14: %lld ms = %.2f x the grouped read\n",
                    refresh, ratio(refresh, groupedRead));

        if (o.kind == QLatin1String("current")) {
            analysis::Analysis pair(analysis::sameMonthAnalysis(), p.dm, p.intake);
            const qint64 first = timed([&] { pair.importDocument(january, 1); });
            pairing = timed([&] { pair.importDocument(january, 2); });
            std::printf("pairing into slot 1 (empty table): %lld ms; into slot 2 against %d "
                        "stored rows: %lld ms = %.2f x the month's import\n",
                        first, o.records, pairing, ratio(pairing, month1));
        }
    }

    // The batch command's listing, against the same grouped read.
    int exitCode = -1;
    QByteArray listing;
    const qint64 findings = timed([&] {
        QProcess cli;
        cli.start(QFileInfo(self).dir().filePath(QStringLiteral("../src/app/cli/quintarelo-cli")),
                  {QStringLiteral("--program-folder"), inst.programFolder,
                   QStringLiteral("findings"), o.kind});
        cli.waitForFinished(-1);
        listing = cli.readAllStandardOutput();
        exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    });
    if (exitCode != 0 || listing.count('\n') != listedRows + 1)
        throw std::runtime_error("quintarelo-cli findings listed " +
                                 std::to_string(listing.count('\n') - 1) + " rows");
    std::printf("findings over 14 months: %lld ms = %.2f x the grouped read\n", findings,
                ratio(findings, groupedRead));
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
        if (args.size() == 4 && args[1] == QLatin1String("peak")) {
            result = peak(args[2], args[3]);
        } else {
            Options o;
            if (args.size() > 1)
                o.kind = args[1];
            if (args.size() > 2)
                o.records = args[2].toInt();
            if (args.size() > 3)
                o.realistic = args[3] != QLatin1String("cycling");
            result = run(o, app.applicationFilePath());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_analyses: %s\n", e.what());
        result = 1;
    }
    data::fb::shutdown();
    return result;
}
