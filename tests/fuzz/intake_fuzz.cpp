// libFuzzer target over the import of a document: each input is imported by the ledger and the
// current-account analyses, as "Inserir Dados" does when the person declines validation, into
// the analysis database of a demo installation (its accounting database answers the year check
// and the account titles). A reading of the same bytes by another parser (Xerces, namespaces on,
// nothing fetched, entity expansion bounded) says independently what the document means under
// the rules the import promises: the month, and per record the key and the amounts, or that
// the document must be refused. Every import that stores must store exactly those records, as
// many as there are, under that month; stored or refused, it must leave every other month as
// it was. A document the other parser cannot read is only held to the second rule.

#include "ReferenceReading.h"
#include "SilentSeams.h"
#include "analysis/Analysis.h"
#include "data/DataModule.h"
#include "data/FbErrors.h"
#include "demo/Installation.h"
#include "failures/Errors.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <xercesc/util/PlatformUtils.hpp>

namespace {

using reference::amountText;
using reference::Meaning;

const QString kSentinel = QStringLiteral("SENTINELA");

[[noreturn]] void fault(const QString& what, const QByteArray& input)
{
    std::fprintf(stderr, "intake_fuzz: %s\ninput: %s\n", qPrintable(what),
                 input.left(2000).toPercentEncoding(" <>/=\"'!?:;.,-_\n").constData());
    std::abort();
}

struct Quiet : bench::Silent {
    ui::Answer show(const Message& m) override { return m.defaultButton; }
};

struct Program {
    QTemporaryDir dir;
    Quiet seams;
    std::unique_ptr<data::TDM> dm;
    std::unique_ptr<intake::XmlIntake> intake;
    std::unique_ptr<analysis::Analysis> ledger;
    std::unique_ptr<analysis::Analysis> current;
    QString document;
};

Program* program = nullptr;

QString cell(const QVariant& v)
{
    if (!v.isValid())
        return QStringLiteral("<null>");
    if (v.canConvert<data::Amount>())
        return amountText(v.value<data::Amount>().isEmpty()
                              ? std::optional<qint64>()
                              : std::optional<qint64>(v.value<data::Amount>().cents()));
    return v.toString();
}

// The stored rows of one month (the sentinels apart) and the months whose sentinel is there.
struct Stored {
    QStringList rows;
    QList<int> sentinels;
};

Stored stored(const analysis::AnalysisDescription& d, int month)
{
    data::fb::Connection& db = program->dm->ConexaoXML->connection();
    const bool ledger = d.loadMode == intake::LoadMode::Ledger;
    const QString name = ledger ? QStringLiteral("NOME_CONPLA") : QStringLiteral("NOME_COMPLA");
    Stored s;
    for (const QVariantList& r :
         db.query(
               QStringLiteral("SELECT MES FROM %1 WHERE %2 = '%3'").arg(d.table, name, kSentinel))
             .rows)
        s.sentinels << r[0].toInt();
    std::sort(s.sentinels.begin(), s.sentinels.end());
    if (month < 1 || month > 14)
        return s;
    const QString m = QString::number(month);
    const QString balances = QStringLiteral("NATINICIAL%1, SALDOINICIAL%1, MOVIMENTOCREDITO%1, "
                                            "MOVIMENTODEBITO%1, SALDOFINAL%1, NATFINAL%1")
                                 .arg(m);
    const QString sql = ledger ? QStringLiteral("SELECT ENTIDADE, CONTACONTABIL, MES, %1 FROM %2 "
                                                "WHERE %3 <> '%4' OR %3 IS NULL")
                                     .arg(balances, d.table, name, kSentinel)
                               : QStringLiteral("SELECT TAG, CONTA, CORRENTE, CAMPOS, MES, %1 FROM "
                                                "%2 WHERE %3 <> '%4' OR %3 IS NULL")
                                     .arg(balances, d.table, name, kSentinel);
    for (const QVariantList& r : db.query(sql).rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << cell(v);
        s.rows << cells.join(u'|');
    }
    return s;
}

// One row of each month, which only the import of that month may remove.
void plantSentinels(const analysis::AnalysisDescription& d)
{
    data::fb::Connection& db = program->dm->ConexaoXML->connection();
    db.execute(QStringLiteral("DELETE FROM %1").arg(d.table));
    for (int month = 1; month <= 14; ++month)
        db.execute(d.loadMode == intake::LoadMode::Ledger
                       ? QStringLiteral("INSERT INTO COMPARACONTABIL (CONTACONTABIL, NOME_CONPLA, "
                                        "MES) VALUES ('0', '%1', '%2')")
                             .arg(kSentinel)
                             .arg(month)
                       : QStringLiteral("INSERT INTO QUINTARELO (TAG, CONTA, CORRENTE, "
                                        "NOME_COMPLA, MES) VALUES ('T', '0', ' ', '%1', '%2')")
                             .arg(kSentinel)
                             .arg(month));
}

void importAndCheck(analysis::Analysis& analysis, const std::optional<Meaning>& meaning,
                    const QByteArray& input)
{
    const analysis::AnalysisDescription& d = analysis.description();
    plantSentinels(d);
    analysis.reopen();
    std::optional<analysis::ImportSummary> summary;
    try {
        summary = analysis.importDocument(program->document);
    } catch (const data::fb::DriverError& e) {
        fault(QStringLiteral("%1: the database refused what the import wrote: %2")
                  .arg(d.name, e.message()),
              input);
    } catch (const failures::Error&) {
        // refused, with its message
    }
    // INTAKE_FUZZ_TRACE=1 tells what became of each input, to see that the checks bite.
    static const bool trace = qEnvironmentVariableIsSet("INTAKE_FUZZ_TRACE");
    if (trace)
        std::fprintf(stderr, "%s: %s; the other reading: %s\n", qPrintable(d.name),
                     summary ? qPrintable(QStringLiteral("stored %1").arg(summary->records))
                             : "refused",
                     !meaning           ? "unread"
                     : meaning->refused ? "refuse"
                                        : qPrintable(QStringLiteral("store %1 in month %2")
                                                         .arg(meaning->rows.size())
                                                         .arg(meaning->month)));
    QList<int> allMonths;
    for (int m = 1; m <= 14; ++m)
        allMonths << m;
    if (!summary) {
        const Stored s = stored(d, 0);
        if (s.sentinels != allMonths)
            fault(QStringLiteral("%1: a refused import changed the stored months").arg(d.name),
                  input);
        return;
    }
    const int month = meaning && !meaning->refused ? meaning->month : -1;
    if (meaning && meaning->refused)
        fault(QStringLiteral("%1: stored a document that must be refused").arg(d.name), input);
    if (!meaning) {
        // Unread by the other parser: only the months around the stored one are checked.
        const Stored s = stored(d, 0);
        if (s.sentinels.size() != 13)
            fault(QStringLiteral("%1: an import changed other months").arg(d.name), input);
        return;
    }
    const Stored s = stored(d, month);
    QList<int> others = allMonths;
    others.removeAll(month);
    if (s.sentinels != others)
        fault(QStringLiteral("%1: month %2 stored, but the months left are wrong")
                  .arg(d.name)
                  .arg(month),
              input);
    if (summary->records != meaning->rows.size())
        fault(QStringLiteral("%1: %2 records counted, the document holds %3")
                  .arg(d.name)
                  .arg(summary->records)
                  .arg(meaning->rows.size()),
              input);
    QStringList expected = meaning->rows;
    QStringList actual = s.rows;
    expected.sort();
    actual.sort();
    if (expected != actual)
        fault(
            QStringLiteral("%1: stored rows differ from the document's\nexpected:\n%2\nstored:\n%3")
                .arg(d.name, expected.join(u'\n'), actual.join(u'\n')),
            input);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    xercesc::XMLPlatformUtils::Initialize();
    program = new Program;
    const tools::Installation installation = tools::createInstallation(program->dir.path());
    settings::setProgramFolder(installation.programFolder);
    program->dm = std::make_unique<data::TDM>(
        ui::Environment{program->seams, program->seams, program->seams});
    program->dm->DataModuleCreate();
    program->dm->Conexao->open();
    program->intake = std::make_unique<intake::XmlIntake>(*program->dm);
    program->ledger = std::make_unique<analysis::Analysis>(analysis::ledgerAnalysis(), *program->dm,
                                                           *program->intake);
    program->current = std::make_unique<analysis::Analysis>(analysis::currentAccountAnalysis(),
                                                            *program->dm, *program->intake);
    program->document = program->dir.filePath(QStringLiteral("fuzz.xml"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QFile file(program->document);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(input) != input.size())
        std::abort();
    file.close();

    bool declares = false;
    const std::optional<reference::Node> tree = reference::readByXerces(input, declares);
    for (analysis::Analysis* analysis : {program->ledger.get(), program->current.get()}) {
        std::optional<Meaning> meaning;
        if (tree) {
            meaning = declares ? Meaning{true, 0, {}}
                               : reference::meaningOf(*tree, analysis->description().loadMode);
        }
        importAndCheck(*analysis, meaning, input);
    }
    return 0;
}
