#include "demo/DocumentGenerator.h"

#include "demo/ChartOfAccounts.h"

#include <QDate>
#include <QStringEncoder>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <stdexcept>

namespace tools {

namespace {

const QString ledgerNamespace = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/balancete");
const QString currentNamespace =
    QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/contacorrente");
const QString genericNamespace = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/generico");
const QString instanceNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

constexpr qint64 discontinuityShift = 1234; // cents

// splitmix64: a cheap, well-spread hash, so every amount is a pure function of its inputs.
quint64 mix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

quint64 draw(unsigned seed, int record, int month, int salt)
{
    return mix(mix(mix(seed) + quint64(record)) + quint64(month) * 4 + quint64(salt));
}

// Final balance of a record in a month, in cents; month 0 is the opening balance of the year.
// Magnitudes spread from cents to millions, and one balance in eight is zero.
qint64 closing(unsigned seed, int record, int month)
{
    const quint64 h = draw(seed, record, month, 0);
    if (h % 8 == 0)
        return 0;
    constexpr std::array<quint64, 5> scales = {100, 10'000, 1'000'000, 100'000'000, 1'000'000'000};
    return qint64((h >> 16) % scales[(h >> 3) % scales.size()]);
}

struct Balance {
    qint64 initial;
    qint64 debit;
    qint64 credit;
    qint64 final;
};

Balance balance(unsigned seed, int record, int month, int previous, bool debitNature, bool shifted)
{
    Balance b{};
    b.initial = closing(seed, record, previous) + (shifted ? discontinuityShift : 0);
    b.final = closing(seed, record, month);
    // The movements are derived from the two balances, so a shifted record still adds up.
    const qint64 turnover = qint64(draw(seed, record, month, 1) % 5'000'000);
    const qint64 net = debitNature ? b.final - b.initial : b.initial - b.final; // debit - credit
    b.debit = turnover + std::max<qint64>(net, 0);
    b.credit = turnover + std::max<qint64>(-net, 0);
    return b;
}

QString amount(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString padded(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// Asset, expense, budget-approval and debit-control accounts (odd classes) run on the debit side.
bool debitNature(const Account& account)
{
    return account.code.front().digitValue() % 2 == 1;
}

struct Field {
    QString name;
    QString value;
    QString tipo; // the one attribute the vocabulary has, on Credor
};

struct Record {
    QString element;
    const Account* account;
    std::vector<Field> fields;
};

enum RecordType { FonteRecursos, OrgaoUnidade, ProgramaAcao, Credor, RecordTypeCount };

using Pools = std::array<std::vector<const Account*>, RecordTypeCount>;

// Each current-account type is kept on the account classes it belongs to in a real chart.
Pools poolsOf(const std::vector<Account>& chart)
{
    constexpr std::array<const char*, RecordTypeCount> classes = {"18", "5", "6", "2"};
    Pools result;
    for (int t = 0; t < RecordTypeCount; ++t) {
        for (const Account& account : chart) {
            if (QByteArray(classes[t]).contains(account.code.front().toLatin1()))
                result[t].push_back(&account);
        }
    }
    return result;
}

const std::vector<const Account*>& accountsFor(RecordType type, bool realistic)
{
    static const Pools shortPools = poolsOf(chartOfAccounts());
    static const Pools fullPools = poolsOf(fullChartOfAccounts());
    return (realistic ? fullPools : shortPools)[type];
}

// Realistic documents give every record a key of its own: the full chart's accounts, one
// entity after another.
Record ledgerRecord(int index, int entity, bool realistic)
{
    const std::vector<Account>& chart = realistic ? fullChartOfAccounts() : chartOfAccounts();
    const int entityOf = realistic ? entity + index / int(chart.size()) : entity;
    return {QStringLiteral("MovimentoContabil"),
            &chart[index % chart.size()],
            {{QStringLiteral("EntidadeCTB"), QString::number(entityOf), {}}}};
}

// Record types take turns; within a type the account cycles fastest, then the identifying values.
Record currentAccountRecord(int index, int entity, const QString& suffix, bool realistic)
{
    const auto type = RecordType(index % RecordTypeCount);
    const int serial = index / RecordTypeCount;
    const std::vector<const Account*>& pool = accountsFor(type, realistic);
    const Account* account = pool[serial % pool.size()];
    const int k = serial / int(pool.size());
    const QString entityText = QString::number(entity);

    if (type == FonteRecursos) {
        static const std::array<const char*, 8> applications = {
            "110", "1100000", "1110000", "1200000", "1220000", "2100000", "3100000", "9100000"};
        return {QStringLiteral("CCFonteRecursos") + suffix,
                account,
                {{QStringLiteral("Entidade"), entityText, {}},
                 {QStringLiteral("FonteRecursos"), padded(1 + k % 9, 2), {}},
                 {QStringLiteral("CodigoAplicacao"),
                  QString::fromLatin1(applications[(k / 9) % applications.size()]),
                  {}}}};
    }
    if (type == OrgaoUnidade) {
        return {QStringLiteral("CCOrgaoUnidade") + suffix,
                account,
                {{QStringLiteral("gen:Orgao"), QString::number(1 + k % 30), {}},
                 {QStringLiteral("gen:UO"), QString::number(1 + (k / 30) % 20), {}},
                 {QStringLiteral("gen:UE"), QString::number(1 + (k / 600) % 10), {}}}};
    }
    if (type == ProgramaAcao) {
        return {QStringLiteral("CCProgramaAcao") + suffix,
                account,
                {{QStringLiteral("Programa"), padded(1 + k % 50, 4), {}},
                 {QStringLiteral("Acao"), padded(2001 + (k / 50) % 500, 4), {}},
                 {QStringLiteral("FonteRecursos"), padded(1 + (k / 25'000) % 9, 2), {}}}};
    }
    // Creditors alternate between companies (CNPJ, 14 digits) and persons (CPF, 11 digits).
    const bool company = k % 2 == 0;
    const QString credor = company ? QString::number(11'111'111 + k / 2) + QStringLiteral("000199")
                                   : QString::number(10'000'000'000LL + k / 2);
    return {QStringLiteral("CCCredor") + suffix,
            account,
            {{QStringLiteral("Entidade"), entityText, {}},
             {QStringLiteral("Credor"), credor,
              company ? QStringLiteral("CNPJ") : QStringLiteral("CPF")}}};
}

bool contains(const std::vector<int>& indexes, int index)
{
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

void writeRecord(QXmlStreamWriter& xml, const Record& record, const Balance& b, bool flipped)
{
    const bool debit = debitNature(*record.account) != flipped;
    const QString nature = debit ? QStringLiteral("D") : QStringLiteral("C");

    xml.writeStartElement(record.element);
    xml.writeTextElement(QStringLiteral("ContaContabil"), record.account->code);
    for (const Field& field : record.fields) {
        xml.writeStartElement(field.name);
        if (!field.tipo.isEmpty())
            xml.writeAttribute(QStringLiteral("tipo"), field.tipo);
        xml.writeCharacters(field.value);
        xml.writeEndElement();
    }
    xml.writeTextElement(QStringLiteral("SaldoInicial"), amount(b.initial));
    xml.writeTextElement(QStringLiteral("NatInicial"), nature);
    xml.writeTextElement(QStringLiteral("MovimentoDebito"), amount(b.debit));
    xml.writeTextElement(QStringLiteral("MovimentoCredito"), amount(b.credit));
    xml.writeTextElement(QStringLiteral("SaldoFinal"), amount(b.final));
    xml.writeTextElement(QStringLiteral("NatFinal"), nature);
    xml.writeEndElement();
}

// Monthly documents are sent early in the following month; the closings early next year.
QDate creationDate(int year, int month)
{
    if (month > 12)
        return QDate(year + 1, month - 12, 28);
    return QDate(year, month, 1).addMonths(1).addDays(9);
}

QByteArray encoded(const QString& text, const QString& encoding)
{
    // UTF-16 and UTF-32 named without a byte order start with a byte-order mark that says it.
    const bool withMark = encoding.compare(QLatin1String("UTF-16"), Qt::CaseInsensitive) == 0 ||
                          encoding.compare(QLatin1String("UTF-32"), Qt::CaseInsensitive) == 0;
    QStringEncoder encoder(encoding.toLatin1().constData(), withMark
                                                                ? QStringConverter::Flag::WriteBom
                                                                : QStringConverter::Flag::Default);
    if (!encoder.isValid())
        throw std::invalid_argument("unsupported encoding: " + encoding.toStdString());
    QByteArray bytes = encoder(text);
    if (encoder.hasError())
        throw std::invalid_argument("the document cannot be written in " + encoding.toStdString());
    return bytes;
}

} // namespace

QByteArray generateDocument(const DocumentOptions& options)
{
    if (options.month < 1 || options.month > 14)
        throw std::invalid_argument("month must lie in 1..14");
    if (options.records < 0)
        throw std::invalid_argument("record count must not be negative");
    encoded(QString(), options.encoding); // refuse an unknown encoding before the work

    const bool ledger = options.kind == DocumentOptions::Ledger;
    const QString variant =
        options.month > 12 ? QStringLiteral("_%1").arg(options.month) : QString();
    // The month-13 list keeps its plain name; only the month-14 records carry the suffix.
    const QString recordSuffix = options.month == 14 ? variant : QString();
    const QString schemaFile =
        QStringLiteral("AUDESP_%1%2_%3_A.XSD")
            .arg(ledger ? QStringLiteral("CONTASCONTABEIS") : QStringLiteral("CONTASCORRENTES"),
                 variant, QString::number(options.year));
    const QString targetNamespace = ledger ? ledgerNamespace : currentNamespace;

    // The root goes on its own line: an indenting writer starts it with a line break itself.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>").arg(options.encoding);
    if (!options.pretty)
        text += u'\n';
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(options.pretty);
    xml.setAutoFormattingIndent(2);

    xml.writeStartElement((ledger ? QStringLiteral("BalanceteContabilGeral")
                                  : QStringLiteral("DetalheMovimentoMensal")) +
                          variant);
    xml.writeAttribute(QStringLiteral("xmlns"), targetNamespace);
    xml.writeAttribute(QStringLiteral("xmlns:gen"), genericNamespace);
    xml.writeAttribute(QStringLiteral("xmlns:xsi"), instanceNamespace);
    xml.writeAttribute(QStringLiteral("xsi:schemaLocation"), targetNamespace + u' ' + schemaFile);

    xml.writeStartElement(QStringLiteral("Descritor"));
    xml.writeTextElement(QStringLiteral("gen:AnoExercicio"), QString::number(options.year));
    xml.writeTextElement(QStringLiteral("gen:TipoDocumento"),
                         ledger ? QStringLiteral("Balancete Isolado Conta Contábil")
                                : QStringLiteral("Balancete Isolado Conta Corrente"));
    xml.writeTextElement(QStringLiteral("gen:Entidade"), QString::number(options.entity));
    xml.writeTextElement(QStringLiteral("gen:Municipio"), QStringLiteral("6543"));
    xml.writeTextElement(QStringLiteral("gen:DataCriacaoXML"),
                         creationDate(options.year, options.month).toString(Qt::ISODate));
    xml.writeTextElement(QStringLiteral("gen:MesExercicio"), QString::number(options.month));
    xml.writeEndElement();

    xml.writeStartElement(ledger ? QStringLiteral("MovimentoMensal")
                                 : QStringLiteral("ContasCorrentes") + recordSuffix);
    for (int i = 0; i < options.records; ++i) {
        if (contains(options.missingKeys, i))
            continue;
        const Record record =
            ledger ? ledgerRecord(i, options.entity, options.realistic)
                   : currentAccountRecord(i, options.entity, recordSuffix, options.realistic);
        const Balance b =
            balance(options.seed, i, options.month,
                    options.continues ? options.continues : options.month - 1,
                    debitNature(*record.account), contains(options.discontinuities, i));
        writeRecord(xml, record, b, contains(options.natureChanges, i));
    }
    xml.writeEndElement();

    xml.writeEndElement();
    text += u'\n';
    return encoded(text, options.encoding);
}

} // namespace tools
