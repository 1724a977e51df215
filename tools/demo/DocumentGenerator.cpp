#include "demo/DocumentGenerator.h"

#include "demo/ChartOfAccounts.h"

#include <QDate>
#include <QHash>
#include <QSet>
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

constexpr qint64 kFault = 1234; // cents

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

// Final balance of a ledger account in a month, in cents; month 0 is the opening balance of the
// year. Magnitudes spread from cents to millions, and one balance in eight is zero.
qint64 closing(unsigned seed, int record, int month)
{
    const quint64 h = draw(seed, record, month, 0);
    if (h % 8 == 0)
        return 0;
    constexpr std::array<quint64, 5> scales = {100, 10'000, 1'000'000, 100'000'000, 1'000'000'000};
    return qint64((h >> 16) % scales[(h >> 3) % scales.size()]);
}

// A record's month: balances signed by their nature (debit positive), movements as they are.
struct Figures {
    qint64 initial = 0;
    qint64 debit = 0;
    qint64 credit = 0;
    qint64 final = 0;

    Figures& operator+=(const Figures& f)
    {
        initial += f.initial;
        debit += f.debit;
        credit += f.credit;
        final += f.final;
        return *this;
    }
};

// The movements between two balances: the net on its side, over a turnover that goes both ways.
Figures moving(qint64 initial, qint64 final, qint64 turnover)
{
    const qint64 net = final - initial; // debit - credit
    return {initial, turnover + std::max<qint64>(net, 0), turnover + std::max<qint64>(-net, 0),
            final};
}

QString amount(qint64 cents)
{
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

QString padded(int value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// A title beginning "(-)" marks a reducing account, kept on the side opposite its class's.
bool reducing(const Account& account)
{
    return account.title.startsWith(QLatin1String("(-)"));
}

// Asset, expense, budget-approval and debit-control accounts (odd classes) run on the debit side.
bool debitSide(const Account& account)
{
    return (account.code.front().digitValue() % 2 == 1) != reducing(account);
}

// The code without its trailing all-zero levels: of 1, 1, 1, 1, 1, 2 and 2 digits in a
// nine-digit code, of one digit otherwise.
QString stem(const QString& code)
{
    qsizetype significant = code.size();
    while (significant > 0 && code[significant - 1] == u'0')
        --significant;
    if (code.size() == 9 && significant > 5)
        significant = significant <= 7 ? 7 : 9;
    return code.left(significant);
}

// Which of the codes group others: those whose stem begins another of the codes.
std::vector<bool> groupingCodes(const std::vector<QString>& codes)
{
    QHash<QString, int> beginnings; // proper beginnings of the distinct codes, and how many
    const QSet<QString> distinct(codes.begin(), codes.end());
    for (const QString& code : distinct)
        for (qsizetype n = 0; n < code.size(); ++n)
            ++beginnings[code.left(n)];
    std::vector<bool> grouping;
    for (const QString& code : codes) {
        const QString s = stem(code);
        // A stem shorter than its own code begins that code too.
        grouping.push_back(beginnings.value(s) > (s.size() < code.size() ? 1 : 0));
    }
    return grouping;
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

// Each current-account type is kept on the leaf accounts of the classes it belongs to in a real
// chart; reducing accounts carry none.
Pools poolsOf(const std::vector<Account>& chart)
{
    constexpr std::array<const char*, RecordTypeCount> classes = {"18", "5", "6", "2"};
    std::vector<QString> codes;
    for (const Account& account : chart)
        codes.push_back(account.code);
    const std::vector<bool> grouping = groupingCodes(codes);
    Pools result;
    for (int t = 0; t < RecordTypeCount; ++t) {
        for (std::size_t i = 0; i < chart.size(); ++i) {
            const Account& account = chart[i];
            if (!grouping[i] && !reducing(account) &&
                QByteArray(classes[t]).contains(account.code.front().toLatin1()))
                result[t].push_back(&account);
        }
    }
    return result;
}

const std::vector<Account>& chartFor(bool realistic)
{
    return realistic ? fullChartOfAccounts() : chartOfAccounts();
}

const std::vector<const Account*>& accountsFor(RecordType type, bool realistic)
{
    static const Pools shortPools = poolsOf(chartOfAccounts());
    static const Pools fullPools = poolsOf(fullChartOfAccounts());
    return (realistic ? fullPools : shortPools)[type];
}

// A leaf ledger account of the chart held on its own side: the opening balance and each month's
// final balance drawn, the movements between them over a turnover large enough to share out
// among its current accounts. The same in the ledger document and in the current-account
// document, where the account is record `index` of the chart.
Figures leafFigures(unsigned seed, int index, qint64 initial, qint64 final, int month)
{
    const qint64 turnover = qint64(draw(seed, index, month, 1) % 5'000'000) +
                            std::max(std::abs(initial), std::abs(final));
    return moving(initial, final, turnover);
}

qint64 signedClosing(unsigned seed, int index, int month, const Account& account)
{
    return debitSide(account) ? closing(seed, index, month) : -closing(seed, index, month);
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

// `total` shared out by the weights, each share on the total's side; the last takes what the
// others leave.
std::vector<qint64> shares(qint64 total, const std::vector<qint64>& weights)
{
    qint64 sum = 0;
    for (const qint64 w : weights)
        sum += w;
    std::vector<qint64> out;
    qint64 given = 0;
    for (std::size_t k = 0; k + 1 < weights.size(); ++k) {
        out.push_back(total * weights[k] / sum);
        given += out.back();
    }
    out.push_back(total - given);
    return out;
}

// The ledger records of a document as the books hold them, before the document's faults.
class LedgerBooks {
public:
    LedgerBooks(const DocumentOptions& o, const std::vector<Record>& records)
        : seed_(o.seed), records_(records)
    {
        std::vector<QString> codes;
        for (const Record& r : records_)
            codes.push_back(r.account->code);
        entities_.reserve(records_.size());
        for (const Record& r : records_)
            entities_.push_back(r.fields.front().value);
        // Leaves are told apart within an entity.
        QHash<QString, std::vector<std::size_t>> byEntity;
        for (std::size_t i = 0; i < records_.size(); ++i)
            byEntity[entities_[i]].push_back(i);
        grouping_.assign(records_.size(), false);
        for (auto it = byEntity.cbegin(); it != byEntity.cend(); ++it) {
            std::vector<QString> entityCodes;
            for (const std::size_t i : it.value())
                entityCodes.push_back(codes[i]);
            const std::vector<bool> grouping = groupingCodes(entityCodes);
            for (std::size_t k = 0; k < it.value().size(); ++k)
                grouping_[it.value()[k]] = grouping[k];
        }
        findBalancingAccounts();
        findReducingCaps();
    }

    // Every record's figures in `month`, continuing the final balances of `previous`.
    std::vector<Figures> figures(int month, int previous) const
    {
        const std::vector<qint64> initial = finals(previous);
        const std::vector<qint64> final = finals(month);
        std::vector<Figures> out(records_.size());
        // A grouping account holds the sums of the leaves it groups.
        QHash<QString, Figures> grouped; // entity + "|" + beginning
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (grouping_[i])
                continue;
            out[i] = leafFigures(seed_, int(i), initial[i], final[i], month);
            const QString& code = records_[i].account->code;
            for (qsizetype n = 0; n < code.size(); ++n)
                grouped[entities_[i] + u'|' + code.left(n)] += out[i];
        }
        for (std::size_t i = 0; i < records_.size(); ++i)
            if (grouping_[i])
                out[i] = grouped.value(entities_[i] + u'|' + stem(records_[i].account->code));
        return out;
    }

    bool isGrouping(std::size_t i) const { return grouping_[i]; }

    // An entity's balancing accounts take `change` of the final balances of its leaves in
    // `month`: their finals and movements follow, so the trial balance still closes.
    void rebalance(std::vector<Figures>& figures, const QString& entity, qint64 change,
                   int month) const
    {
        const auto plugs = balancing_.constFind(entity);
        if (plugs == balancing_.cend())
            return;
        const qint64 imbalance = -figures[plugs->first].final - figures[plugs->second].final;
        const qint64 target = imbalance + change;
        const auto settle = [&](std::size_t i, qint64 final) {
            figures[i] = leafFigures(seed_, int(i), figures[i].initial, final, month);
        };
        settle(plugs->first, std::max<qint64>(-target, 0));
        settle(plugs->second, -std::max<qint64>(target, 0));
    }

private:
    // Per entity, the first leaf of class 3 or 7 and the first of class 4: they hold what the
    // other leaves leave unbalanced.
    void findBalancingAccounts()
    {
        QHash<QString, std::size_t> debit, credit;
        for (std::size_t i = 0; i < records_.size(); ++i) {
            const Account& a = *records_[i].account;
            if (grouping_[i] || reducing(a))
                continue;
            const QChar c = a.code.front();
            if ((c == u'3' || c == u'7') && !debit.contains(entities_[i]))
                debit.insert(entities_[i], i);
            if (c == u'4' && !credit.contains(entities_[i]))
                credit.insert(entities_[i], i);
        }
        for (auto it = debit.cbegin(); it != debit.cend(); ++it)
            if (credit.contains(it.key()))
                balancing_.insert(it.key(), {it.value(), credit.value(it.key())});
    }

    bool isBalancing(std::size_t i) const
    {
        const auto plugs = balancing_.constFind(entities_[i]);
        return plugs != balancing_.cend() && (plugs->first == i || plugs->second == i);
    }

    // A reducing leaf holds at most a quarter of the other leaves of its nearest grouping
    // account that is not reducing, shared among the reducing leaves there: no grouping account
    // ends on the wrong side.
    void findReducingCaps()
    {
        QHash<QString, std::size_t> groups; // entity + "|" + stem -> grouping record
        for (std::size_t i = 0; i < records_.size(); ++i)
            if (grouping_[i] && !reducing(*records_[i].account))
                groups.insert(entities_[i] + u'|' + stem(records_[i].account->code), i);
        for (std::size_t i = 0; i < records_.size(); ++i) {
            if (grouping_[i] || !reducing(*records_[i].account))
                continue;
            const QString& code = records_[i].account->code;
            for (qsizetype n = code.size() - 1; n >= 0; --n) {
                const QString key = entities_[i] + u'|' + code.left(n);
                if (groups.contains(key)) {
                    capOf_.insert(i, key);
                    ++reducingUnder_[key];
                    break;
                }
            }
        }
    }

    // The signed final balance of every leaf in `month` (0 for grouping accounts).
    std::vector<qint64> finals(int month) const
    {
        std::vector<qint64> out(records_.size(), 0);
        QHash<QString, qint64> ordinaryUnder; // what the grouping accounts of the caps hold
        for (std::size_t i = 0; i < records_.size(); ++i) {
            const Account& a = *records_[i].account;
            if (grouping_[i] || reducing(a) || isBalancing(i))
                continue;
            out[i] = signedClosing(seed_, int(i), month, a);
            for (qsizetype n = 0; n < a.code.size(); ++n) {
                const QString key = entities_[i] + u'|' + a.code.left(n);
                if (reducingUnder_.contains(key))
                    ordinaryUnder[key] += std::abs(out[i]);
            }
        }
        for (auto it = capOf_.cbegin(); it != capOf_.cend(); ++it) {
            const Account& a = *records_[it.key()].account;
            const qint64 cap = ordinaryUnder.value(it.value()) / (4 * reducingUnder_[it.value()]);
            const qint64 amount = std::min(closing(seed_, int(it.key()), month), cap);
            out[it.key()] = debitSide(a) ? amount : -amount;
        }
        QHash<QString, qint64> imbalance;
        for (std::size_t i = 0; i < records_.size(); ++i)
            imbalance[entities_[i]] += out[i];
        for (auto it = balancing_.cbegin(); it != balancing_.cend(); ++it) {
            const qint64 left = imbalance.value(it.key());
            out[it->first] = std::max<qint64>(-left, 0);
            out[it->second] = -std::max<qint64>(left, 0);
        }
        return out;
    }

    unsigned seed_;
    const std::vector<Record>& records_;
    std::vector<QString> entities_;
    std::vector<bool> grouping_;
    QHash<QString, std::pair<std::size_t, std::size_t>> balancing_; // debit, credit
    QHash<std::size_t, QString> capOf_;                             // reducing leaf -> group
    QHash<QString, qint64> reducingUnder_;
};

// The current accounts of a document share out their ledger account's figures: each type's
// current accounts of one account, by weights of their own.
std::vector<Figures> currentAccountFigures(const DocumentOptions& o,
                                           const std::vector<Record>& records, int month,
                                           int previous)
{
    const std::vector<Account>& chart = chartFor(o.realistic);
    QHash<QPair<const Account*, QString>, std::vector<std::size_t>> sharing;
    for (std::size_t j = 0; j < records.size(); ++j)
        sharing[{records[j].account, records[j].element}].push_back(j);
    std::vector<Figures> out(records.size());
    const auto weights = [&](const std::vector<std::size_t>& members, int m) {
        std::vector<qint64> w;
        for (const std::size_t j : members)
            w.push_back(1 + qint64(draw(o.seed, int(j), m, 2) % 1000));
        return w;
    };
    for (auto it = sharing.cbegin(); it != sharing.cend(); ++it) {
        const Account& account = *it.key().first;
        const int index = int(&account - chart.data());
        const std::vector<std::size_t>& members = it.value();
        const Figures ledger =
            leafFigures(o.seed, index, signedClosing(o.seed, index, previous, account),
                        signedClosing(o.seed, index, month, account), month);
        const std::vector<qint64> initial = shares(ledger.initial, weights(members, previous));
        const std::vector<qint64> final = shares(ledger.final, weights(members, month));
        // Each share moves its own net on its side; the rest of the account's movements is
        // turnover, shared too.
        qint64 turnover = ledger.debit;
        for (std::size_t k = 0; k < members.size(); ++k)
            turnover -= std::max<qint64>(final[k] - initial[k], 0);
        const std::vector<qint64> turnovers = shares(turnover, weights(members, month));
        for (std::size_t k = 0; k < members.size(); ++k)
            out[members[k]] = moving(initial[k], final[k], turnovers[k]);
    }
    return out;
}

// The faults of the options on one record. `side` is its account's: 1 debit, -1 credit.
void applyFaults(const DocumentOptions& o, int index, int side, Figures& f)
{
    if (contains(o.discontinuities, index)) {
        f.initial += side * kFault;
        (side > 0 ? f.credit : f.debit) += kFault;
    }
    if (contains(o.movementErrors, index))
        f.debit += kFault;
    if (contains(o.unbalanced, index)) {
        (side > 0 ? f.debit : f.credit) += kFault;
        f.final += side * kFault;
    }
    if (contains(o.mismatchedMovements, index)) {
        f.debit += kFault;
        f.credit += kFault;
    }
    if (contains(o.invertedBalances, index)) {
        const qint64 inverted = -side * (std::abs(f.final) + kFault);
        const qint64 change = inverted - f.final;
        (change > 0 ? f.debit : f.credit) += std::abs(change);
        f.final = inverted;
    }
}

void writeRecord(QXmlStreamWriter& xml, const Record& record, const Figures& f, bool flipped)
{
    // A zero balance takes its account's side.
    const auto nature = [&](qint64 balance) {
        const bool debit = balance > 0 || (balance == 0 && debitSide(*record.account));
        return debit != flipped ? QStringLiteral("D") : QStringLiteral("C");
    };

    xml.writeStartElement(record.element);
    xml.writeTextElement(QStringLiteral("ContaContabil"), record.account->code);
    for (const Field& field : record.fields) {
        xml.writeStartElement(field.name);
        if (!field.tipo.isEmpty())
            xml.writeAttribute(QStringLiteral("tipo"), field.tipo);
        xml.writeCharacters(field.value);
        xml.writeEndElement();
    }
    xml.writeTextElement(QStringLiteral("SaldoInicial"), amount(std::abs(f.initial)));
    xml.writeTextElement(QStringLiteral("NatInicial"), nature(f.initial));
    xml.writeTextElement(QStringLiteral("MovimentoDebito"), amount(f.debit));
    xml.writeTextElement(QStringLiteral("MovimentoCredito"), amount(f.credit));
    xml.writeTextElement(QStringLiteral("SaldoFinal"), amount(std::abs(f.final)));
    xml.writeTextElement(QStringLiteral("NatFinal"), nature(f.final));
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
    std::vector<Record> records;
    records.reserve(std::size_t(options.records));
    for (int i = 0; i < options.records; ++i)
        records.push_back(
            ledger ? ledgerRecord(i, options.entity, options.realistic)
                   : currentAccountRecord(i, options.entity, recordSuffix, options.realistic));
    const int previous = options.continues ? options.continues : options.month - 1;
    std::vector<Figures> figures;
    if (ledger) {
        const LedgerBooks books(options, records);
        figures = books.figures(options.month, previous);
        // Inverted balances keep the books closed through the balancing accounts.
        QHash<QString, qint64> inversions;
        for (const int i : options.invertedBalances) {
            if (i < 0 || i >= options.records || books.isGrouping(std::size_t(i)))
                continue;
            const qint64 before = figures[std::size_t(i)].final;
            const int side = debitSide(*records[std::size_t(i)].account) ? 1 : -1;
            inversions[records[std::size_t(i)].fields.front().value] +=
                -side * (std::abs(before) + kFault) - before;
        }
        for (auto it = inversions.cbegin(); it != inversions.cend(); ++it)
            books.rebalance(figures, it.key(), it.value(), options.month);
    } else {
        figures = currentAccountFigures(options, records, options.month, previous);
    }
    for (int i = 0; i < options.records; ++i) {
        if (contains(options.missingKeys, i))
            continue;
        const Record& record = records[std::size_t(i)];
        Figures f = figures[std::size_t(i)];
        applyFaults(options, i, debitSide(*record.account) ? 1 : -1, f);
        writeRecord(xml, record, f, contains(options.natureChanges, i));
    }
    xml.writeEndElement();

    xml.writeEndElement();
    text += u'\n';
    return encoded(text, options.encoding);
}

} // namespace tools
