// Writes one generated AUDESP balance document, for benchmarks and demo installations.

#include "demo/DocumentGenerator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <stdexcept>

namespace {

int toInt(const QString& text, const QString& option)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        throw std::invalid_argument(
            QStringLiteral("--%1: not an integer: %2").arg(option, text).toStdString());
    // QString::toInt reads base 10 and reports failure for empty text, overflow or stray
    // characters, so an option without a default that was never given also fails here; "--year
    // 20x4" throws "--year: not an integer: 20x4".
    return value;
}

// Splits on commas and skips empty pieces, then trims each piece. "3, ,7" gives {3, 7}, and an
// option left unset (empty value) gives an empty list. Duplicates and negative numbers are kept as
// given.
std::vector<int> toIndexes(const QString& text, const QString& option)
{
    std::vector<int> indexes;
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts))
        indexes.push_back(toInt(part.trimmed(), option));
    return indexes;
}

tools::DocumentOptions options(const QCommandLineParser& parser)
{
    // Starts from a default-constructed DocumentOptions, so any field not set below keeps its
    // default.
    tools::DocumentOptions o;
    const QString kind = parser.value(QStringLiteral("kind"));
    // --kind has no default value, so leaving it out yields an empty string and falls through to
    // the error below.
    if (kind == QLatin1String("ledger"))
        o.kind = tools::DocumentOptions::Ledger;
    else if (kind == QLatin1String("current"))
        o.kind = tools::DocumentOptions::CurrentAccount;
    else
        throw std::invalid_argument("--kind must be ledger or current");

    // value() returns the default string registered in main when the option is unset, so these
    // parses succeed with the DocumentOptions defaults.
    o.year = toInt(parser.value(QStringLiteral("year")), QStringLiteral("year"));
    o.month = toInt(parser.value(QStringLiteral("month")), QStringLiteral("month"));
    o.entity = toInt(parser.value(QStringLiteral("entity")), QStringLiteral("entity"));
    o.records = toInt(parser.value(QStringLiteral("records")), QStringLiteral("records"));
    // The seed is parsed as a signed int and then converted, so "-1" wraps to the largest unsigned
    // value rather than being rejected.
    o.seed = unsigned(toInt(parser.value(QStringLiteral("seed")), QStringLiteral("seed")));
    // The encoding name is passed through unchecked here; only the help text lists the accepted
    // names.
    o.encoding = parser.value(QStringLiteral("encoding"));
    o.discontinuities =
        toIndexes(parser.value(QStringLiteral("discontinuity")), QStringLiteral("discontinuity"));
    o.missingKeys = toIndexes(parser.value(QStringLiteral("missing")), QStringLiteral("missing"));
    o.natureChanges =
        toIndexes(parser.value(QStringLiteral("nature-change")), QStringLiteral("nature-change"));
    o.movementErrors =
        toIndexes(parser.value(QStringLiteral("movement-error")), QStringLiteral("movement-error"));
    o.unbalanced =
        toIndexes(parser.value(QStringLiteral("unbalanced")), QStringLiteral("unbalanced"));
    o.mismatchedMovements = toIndexes(parser.value(QStringLiteral("mismatched-movements")),
                                      QStringLiteral("mismatched-movements"));
    o.invertedBalances =
        toIndexes(parser.value(QStringLiteral("inverted")), QStringLiteral("inverted"));
    // A plain flag with no value: only its presence matters.
    o.realistic = parser.isSet(QStringLiteral("realistic"));
    return o;
}

} // namespace

int main(int argc, char** argv)
{
    // QCommandLineParser::process needs the application object, which also supplies the program's
    // arguments.
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Generates an AUDESP ledger or current-account balance document of "
                       "books that add up. Record indexes start at 0."));
    parser.addHelpOption();
    // Help defaults come from a default-constructed DocumentOptions, so the values shown in --help
    // match what options() falls back to.
    const tools::DocumentOptions defaults;
    parser.addOptions({
        {QStringLiteral("kind"), QStringLiteral("Document kind: ledger or current."),
         QStringLiteral("kind")},
        {QStringLiteral("year"), QStringLiteral("Fiscal year."), QStringLiteral("year"),
         QString::number(defaults.year)},
        {QStringLiteral("month"), QStringLiteral("Month 1..14 (13, 14: closing periods)."),
         QStringLiteral("month"), QString::number(defaults.month)},
        {QStringLiteral("entity"), QStringLiteral("Entity code."), QStringLiteral("entity"),
         QString::number(defaults.entity)},
        {QStringLiteral("records"), QStringLiteral("Number of records."), QStringLiteral("count"),
         QString::number(defaults.records)},
        {QStringLiteral("seed"), QStringLiteral("Seed of the balances."), QStringLiteral("seed"),
         QString::number(defaults.seed)},
        {QStringLiteral("encoding"), QStringLiteral("ISO-8859-1, UTF-8 or windows-1252."),
         QStringLiteral("encoding"), defaults.encoding},
        {QStringLiteral("discontinuity"),
         QStringLiteral("Records whose initial balance breaks from last month."),
         QStringLiteral("i,j,...")},
        {QStringLiteral("missing"), QStringLiteral("Records left out of this month."),
         QStringLiteral("i,j,...")},
        {QStringLiteral("nature-change"), QStringLiteral("Records whose natures flip."),
         QStringLiteral("i,j,...")},
        {QStringLiteral("movement-error"),
         QStringLiteral("Records whose debit movement is 12.34 too high (they do not add up)."),
         QStringLiteral("i,j,...")},
        {QStringLiteral("unbalanced"),
         QStringLiteral("Records whose own-side movement and final balance are 12.34 higher "
                        "(the trial balance does not close)."),
         QStringLiteral("i,j,...")},
        {QStringLiteral("mismatched-movements"),
         QStringLiteral("Records whose two movements are 12.34 higher (current accounts and "
                        "their ledger account differ)."),
         QStringLiteral("i,j,...")},
        {QStringLiteral("inverted"),
         QStringLiteral("Ledger records whose final balance turns to the other side."),
         QStringLiteral("i,j,...")},
        {QStringLiteral("realistic"),
         QStringLiteral("A real municipality's shape: every record its own key, over the full "
                        "chart of accounts.")},
        {QStringLiteral("output"), QStringLiteral("File to write."), QStringLiteral("file")},
    });
    // Handles --help and rejects unknown options by printing a message and exiting before any
    // generation starts.
    parser.process(app);

    try {
        // Checked before generating so a missing target fails fast instead of after building a
        // large document.
        if (!parser.isSet(QStringLiteral("output")))
            throw std::invalid_argument("--output is required");
        // Both options() and the generator may throw; every std::exception ends in the handler
        // below with exit status 1.
        const QByteArray document = tools::generateDocument(options(parser));
        QFile file(parser.value(QStringLiteral("output")));
        // A short write counts as failure as well as a failed open, so a truncated file is
        // reported rather than left silently.
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
            throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                         .arg(file.fileName(), file.errorString())
                                         .toStdString());
    } catch (const std::exception& e) {
        // Errors go to stderr with the program name as prefix, keeping stdout empty.
        std::fprintf(stderr, "quintarelo-gendocs: %s\n", e.what());
        return 1;
    }
    return 0;
}
