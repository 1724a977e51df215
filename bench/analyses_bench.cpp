// Import benchmark of the analyses, on generated documents and fresh installations, each figure
// beside the floor or the engine's own figure it is measured against, in the same run:
//   bench_analyses [current|ledger] [records] [realistic|cycling]
//     peak memory    of an import in a process of its own above what it held when it began,
//                    against the document's size
//     import         the first month end to end, against its floor: parsing the document plus
//                    the same rows inserted on the Firebird interfaces directly, with typed
//                    parameters, in one transaction, committed; each the best of three
//     naive          5,000 records inserted one literal statement each, each committed
//     month 14       the fourteenth month's import against the first's
//     reopen         the full read of fourteen months (pivot and rule), as the window's open
//                    does, against the engine's own grouped read of the same rows: the read
//                    query run and every row fetched on the Firebird interfaces directly
//     refresh        the read of the stored months that ends the fourteenth import, against
//                    that grouped read
//     pairing        (current) the same document into the comparison's second slot against
//                    100% stored rows, against the month's import
//     findings       the batch command's listing of the fourteen months, against that read
//   bench_analyses peak current|ledger|pair FILE   (the child measuring one import)
#include "RawRead.h"
#include "SilentSeams.h"
#include "TypedInserts.h"
#include "analysis/Analysis.h"
#include "data/AnalysisSchema.h"
#include "data/DataModule.h"
#include "demo/DocumentGenerator.h"
#include "demo/Installation.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"

#include <QCoreApplication>
#include <QDir>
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

// Points the settings at an installation for as long as it lives.
struct ProgramFolder {
    QString previous = settings::programFolder();
    explicit ProgramFolder(const QString& folder) { settings::setProgramFolder(folder); }
    ~ProgramFolder() { settings::setProgramFolder(previous); }
};

// The program started on an installation of its own. Another one started while it lives has
// the settings until it ends.
struct Program {
    QTemporaryDir dir;
    tools::Installation inst = tools::createInstallation(dir.path(), {.schemaSource = kSchemas});
    ProgramFolder folder{inst.programFolder};
    bench::Silent silent;
    data::TDM dm{{silent, silent, silent}};
    intake::XmlIntake intake{dm};

    Program()
    {
        dm.DataModuleCreate();
        dm.Conexao->open();
    }
};

qint64 timed(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

double ratio(qint64 a, qint64 b)
{
    return b > 0 ? double(a) / double(b) : 0.0;
}

// The records of a document as the analysis's import reads them.
intake::Load loadRecords(Program& p, const analysis::AnalysisDescription& d, const QString& path)
{
    p.intake.XMLDoc.load(path);
    return p.intake.carregar(path, d.loadMode);
}

// The floor of the first month's import: the document parsed, then its rows inserted on the
// Firebird interfaces directly with typed parameters, committed (TypedInserts.h).
qint64 floorMs(const analysis::AnalysisDescription& d, const QString& document)
{
    const qint64 parse = timed([&] {
        pugi::xml_document parsed;
        parsed.load_file(document.toLocal8Bit().constData());
    });

    Program p;
    intake::Load load = loadRecords(p, d, document);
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
    std::vector<QStringList> rows;
    rows.reserve(std::size_t(records.recordCount()));
    for (qsizetype r = 0; r < records.recordCount(); ++r) {
        QStringList row;
        for (const QString& f : fields)
            row << records.text(r, f);
        row << QStringLiteral("1");
        rows.push_back(std::move(row));
    }
    records.close();
    // The floor's installation is its own, so its rows are garbage to nobody.
    const bench::TypedInsertTimes t = bench::insertTyped(
        p.dm.ConexaoXML->database, QString::fromLatin1(data::TDM::kAnalysisUser),
        QString::fromLatin1(data::TDM::kAnalysisPassword), d.table, columns, rows);
    std::printf("  floor: parse %lld ms + typed inserts %lld ms + commit %lld ms = %lld ms\n",
                parse, t.insertsMs, t.commitMs, parse + t.insertsMs + t.commitMs);
    return parse + t.insertsMs + t.commitMs;
}

// An import timed, with the time of each step it showed a wait window for; `refresh` gets the
// time of the read after the rows were written ("Efetuando Análise...").
qint64 timedImport(Program& p, analysis::Analysis& a, const QString& document, int slot,
                   QString* steps, qint64* refresh = nullptr)
{
    p.silent.opened.clear();
    p.silent.openedAt.clear();
    p.silent.clock.start();
    if (!a.importDocument(document, slot))
        throw std::runtime_error("the import of " + document.toStdString() + " was refused");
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

// The child's side of the peak memory figure.
int peak(const QString& kind, const QString& document)
{
    {
        Program p;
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

// One run of every figure on one kind of document; the later figures compare with the earlier.
class Run {
public:
    Run(const Options& o, const QString& self)
        : o_(o), description_(describe(o.kind)), self_(self),
          january_(writeDocument(folder_.path(), o, 1, o.records))
    {
    }

    void peakMemory()
    {
        const qint64 size = QFileInfo(january_).size();
        std::printf("document: %.1f MB\n", double(size) / 1e6);
        QProcess child;
        child.start(self_, {QStringLiteral("peak"), o_.kind, january_});
        child.waitForFinished(-1);
        const QStringList kb = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
        if (child.exitCode() != 0 || kb.size() != 2)
            throw std::runtime_error("the peak memory child failed");
        const double peakMb = kb[1].toDouble() / 1024.0;
        const double beforeMb = kb[0].toDouble() / 1024.0;
        std::printf("peak memory of an import: %.0f MB, %.0f MB above the %.0f MB the started "
                    "program held = %.2f x the document\n",
                    peakMb, peakMb - beforeMb, beforeMb,
                    (peakMb - beforeMb) * 1024 * 1024 / double(size));
    }

    // The floor and the first month each on a fresh installation of their own, as the first
    // month's import finds its table: the inserts grow the database file alike, and no rows of
    // another measure are left for them to collect. A single figure of this machine's disk moves
    // by a third from run to run: both are the best of three, taken in turns, the last first
    // month on the installation the later figures go on with.
    void firstMonthAgainstFloor()
    {
        constexpr int kRuns = 3;
        floor_ = std::numeric_limits<qint64>::max();
        for (int i = 0; i < kRuns; ++i) {
            floor_ = std::min(floor_, floorMs(description_, january_));
            if (i + 1 < kRuns) {
                Program p;
                analysis::Analysis a(description_, p.dm, p.intake);
                firstMonth(p, a);
            }
        }
        firstMonth(program_, analysis_);
    }

    // One literal statement per record, each committed by itself.
    void naive()
    {
        Program p;
        const QString small = writeDocument(folder_.path(), o_, 1, std::min(o_.records, 5'000));
        intake::Load load = loadRecords(p, description_, small);
        intake::RecordSet& records = *load.records;
        const int count = int(records.recordCount());
        QStringList columns;
        for (const auto& [column, field] : description_.writtenKeys)
            columns << column;
        columns << data::balanceGroupColumns(1);
        const auto quoted = [](QString text) {
            return QLatin1Char('\'') + text.replace(u'\'', QStringLiteral("''")) +
                   QLatin1Char('\'');
        };
        const qint64 naive = timed([&] {
            for (int r = 0; r < count; ++r) {
                QStringList values;
                for (const auto& [column, field] : description_.writtenKeys)
                    values << quoted(records.text(r, field));
                for (const QString& c : data::balanceGroupColumns(1))
                    values << quoted(records.text(r, c.chopped(1)));
                p.dm.ConexaoXML->connection().execute(
                    QStringLiteral("INSERT INTO %1 (%2,MES) VALUES (%3,'1')")
                        .arg(description_.table, columns.join(u','), values.join(u',')));
            }
        });
        naivePerRowUs_ = naive * 1000 / std::max(count, 1);
        std::printf("  naive insert of %d records: %lld ms (%lld us a row)\n", count, naive,
                    naivePerRowUs_);
    }

    void summarizeFirstMonth() const
    {
        std::printf("import of month 1, best of 3: %lld ms = %.2f x the best floor (%lld ms); "
                    "%.0f x faster than the naive way\n    (%s)\n",
                    month1_, ratio(month1_, floor_), floor_,
                    ratio(naivePerRowUs_ * o_.records, month1_ * 1000), qPrintable(month1Steps_));
    }

    void month14()
    {
        QString steps;
        qint64 last = 0;
        for (int month = 2; month <= 14; ++month) {
            const QString document = writeDocument(folder_.path(), o_, month, o_.records);
            last = timedImport(program_, analysis_, document, 1, &steps, &refresh14_);
            QFile::remove(document);
        }
        std::printf("import of month 14: %lld ms = %.2f x month 1\n    (%s)\n", last,
                    ratio(last, month1_), qPrintable(steps));
    }

    void reopen()
    {
        // The first read after the deletes of fourteen imports also collects their garbage;
        // both figures are taken after it.
        analysis_.reopen();
        // Each the best of three, taken in turns.
        qint64 reopen = std::numeric_limits<qint64>::max();
        groupedRead_ = std::numeric_limits<qint64>::max();
        for (int i = 0; i < 3; ++i) {
            reopen = std::min(reopen, timed([&] { analysis_.reopen(); }));
            groupedRead_ = std::min(
                groupedRead_, bench::readRaw(program_.dm.ConexaoXML->database,
                                             QString::fromLatin1(data::TDM::kAnalysisUser),
                                             QString::fromLatin1(data::TDM::kAnalysisPassword),
                                             description_.readQuery())
                                  .ms);
        }
        listedRows_ = analysis_.CdsCompara().rowCount();
        std::printf("reopen over 14 months (%d rows): %lld ms = %.2f x the engine's grouped "
                    "read (%lld ms)\n",
                    listedRows_, reopen, ratio(reopen, groupedRead_), groupedRead_);
        std::printf("refresh after the import of month 14: %lld ms = %.2f x the grouped read\n",
                    refresh14_, ratio(refresh14_, groupedRead_));
    }

    void pairing()
    {
        if (o_.kind != QLatin1String("current"))
            return;
        analysis::Analysis pair(analysis::sameMonthAnalysis(), program_.dm, program_.intake);
        QString steps;
        const qint64 first = timedImport(program_, pair, january_, 1, &steps);
        const qint64 second = timedImport(program_, pair, january_, 2, &steps);
        std::printf("pairing into slot 1 (empty table): %lld ms; into slot 2 against %d stored "
                    "rows: %lld ms = %.2f x the month's import\n",
                    first, o_.records, second, ratio(second, month1_));
    }

    // The batch command's listing, against the engine's grouped read. The embedded engine lets
    // one process at a time open a database: this one lets it go first.
    void findings()
    {
        program_.dm.ConexaoXML->close();
        program_.dm.Conexao->close();
        int exitCode = -1;
        QByteArray listing;
        const qint64 findings = timed([&] {
            QProcess cli;
            cli.start(
                QFileInfo(self_).dir().filePath(QStringLiteral("../src/app/cli/quintarelo-cli")),
                {QStringLiteral("--program-folder"), program_.inst.programFolder,
                 QStringLiteral("findings"), o_.kind});
            cli.waitForFinished(-1);
            listing = cli.readAllStandardOutput();
            exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        });
        if (exitCode != 0 || listing.count('\n') != listedRows_ + 1)
            throw std::runtime_error("quintarelo-cli findings listed " +
                                     std::to_string(listing.count('\n') - 1) + " rows");
        std::printf("findings over 14 months: %lld ms = %.2f x the grouped read\n", findings,
                    ratio(findings, groupedRead_));
    }

private:
    void firstMonth(Program& p, analysis::Analysis& a)
    {
        QString steps;
        const qint64 t = timedImport(p, a, january_, 1, &steps);
        std::printf("  import of month 1: %lld ms (%s)\n", t, qPrintable(steps));
        if (month1_ == 0 || t < month1_) {
            month1_ = t;
            month1Steps_ = steps;
        }
    }

    Options o_;
    const analysis::AnalysisDescription& description_;
    QString self_;
    QTemporaryDir folder_;
    QString january_;
    // The installation the months after the first go on with.
    Program program_;
    analysis::Analysis analysis_{description_, program_.dm, program_.intake};

    qint64 floor_ = 0;
    qint64 month1_ = 0;
    QString month1Steps_;
    qint64 naivePerRowUs_ = 0;
    int listedRows_ = 0;
    qint64 refresh14_ = 0;
    qint64 groupedRead_ = 0;
};

int run(const Options& o, const QString& self)
{
    std::printf("%s analysis, %d records, %s keys\n", qPrintable(o.kind), o.records,
                o.realistic ? "realistic" : "cycling");
    Run run(o, self);
    run.peakMemory();
    run.firstMonthAgainstFloor();
    run.naive();
    run.summarizeFirstMonth();
    run.month14();
    run.reopen();
    run.pairing();
    run.findings();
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
