// libFuzzer target over the import of a document: each input is imported by the ledger and the
// current-account analyses, as "Inserir Dados" does when the person declines validation, into
// the analysis database of a demo installation (its accounting database answers the year check
// and the account titles). A reading of the same bytes by another parser (Xerces, namespaces on,
// nothing fetched, entity expansion bounded) says independently what the document means under
// the rules the import promises: the month, and per record the key and the amounts, or that
// the document must be refused. Every import that stores must store exactly those records, as
// many as there are, under that month; stored or refused, it must leave every other month as
// it was. A document the other parser cannot read is only held to the second rule.

#include "SilentSeams.h"
#include "analysis/Analysis.h"
#include "data/DataModule.h"
#include "data/FbErrors.h"
#include "demo/Installation.h"
#include "intake/XmlIntake.h"
#include "settings/Paths.h"
#include "ui/Errors.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace {

using namespace xercesc;

const QString kGeneric = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/generico");
const QString kSentinel = QStringLiteral("SENTINELA");
constexpr qint64 kMaxCents = 999'999'999'999'999'999;

[[noreturn]] void fault(const QString& what, const QByteArray& input)
{
    std::fprintf(stderr, "intake_fuzz: %s\ninput: %s\n", qPrintable(what),
                 input.left(2000).toPercentEncoding(" <>/=\"'!?:;.,-_\n").constData());
    std::abort();
}

QString toQString(const XMLCh* text)
{
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString();
}

// The document as the other parser reads it: elements with their namespace, names and
// attributes in document order, and between them the runs of character data as a DOM holds
// them (texts split by comments and processing instructions, CDATA sections apart).
struct Node {
    bool element = false;
    QString uri, local, qname;
    std::vector<std::pair<QString, QString>> attributes;
    QString text; // of a character-data node
    std::vector<Node> children;
};

class TreeBuilder : public DefaultHandler {
public:
    Node root;
    bool declares = false; // an entity or attribute declaration: both readers refuse it

    void startElement(const XMLCh* uri, const XMLCh* local, const XMLCh* qname,
                      const Attributes& attributes) override
    {
        flush();
        Node n;
        n.element = true;
        n.uri = toQString(uri);
        n.local = toQString(local);
        n.qname = toQString(qname);
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
            n.attributes.emplace_back(toQString(attributes.getQName(i)),
                                      toQString(attributes.getValue(i)));
        if (open_.empty()) {
            root = std::move(n);
            open_.push_back(&root);
        } else {
            open_.back()->children.push_back(std::move(n));
            open_.push_back(&open_.back()->children.back());
        }
    }
    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override
    {
        flush();
        open_.pop_back();
    }
    void characters(const XMLCh* text, const XMLSize_t length) override
    {
        pending_ += QString::fromUtf16(reinterpret_cast<const char16_t*>(text), qsizetype(length));
    }
    void ignorableWhitespace(const XMLCh* text, const XMLSize_t length) override
    {
        characters(text, length);
    }
    void processingInstruction(const XMLCh*, const XMLCh*) override { flush(); }
    void comment(const XMLCh*, const XMLSize_t) override { flush(); }
    void startCDATA() override
    {
        flush();
        inCdata_ = true;
    }
    void endCDATA() override
    {
        // A CDATA section is character data as it is, blanks and all.
        if (!open_.empty())
            open_.back()->children.push_back(Node{false, {}, {}, {}, {}, pending_, {}});
        pending_.clear();
        inCdata_ = false;
    }
    void elementDecl(const XMLCh*, const XMLCh*) override {}
    void attributeDecl(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*,
                       const XMLCh*) override
    {
        declares = true;
    }
    void internalEntityDecl(const XMLCh*, const XMLCh*) override { declares = true; }
    void externalEntityDecl(const XMLCh*, const XMLCh*, const XMLCh*) override { declares = true; }

private:
    // A text that is blanks only is not part of the document: it lays out the elements.
    void flush()
    {
        if (!inCdata_ && !open_.empty() &&
            std::any_of(pending_.begin(), pending_.end(), [](QChar c) {
                return c != u' ' && c != u'\t' && c != u'\n' && c != u'\r';
            }))
            open_.back()->children.push_back(Node{false, {}, {}, {}, {}, pending_, {}});
        if (!inCdata_)
            pending_.clear();
    }

    std::vector<Node*> open_;
    QString pending_;
    bool inCdata_ = false;
};

std::optional<Node> readByXerces(const QByteArray& bytes, bool& declares)
{
    const std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    SecurityManager security;
    security.setEntityExpansionLimit(1000);
    reader->setProperty(XMLUni::fgXercesSecurityManager, &security);
    TreeBuilder tree;
    reader->setContentHandler(&tree);
    reader->setLexicalHandler(&tree);
    reader->setDeclarationHandler(&tree);
    reader->setErrorHandler(&tree); // DefaultHandler raises on fatal errors
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.constData()),
                             XMLSize_t(bytes.size()), "fuzz");
    try {
        reader->parse(source);
    } catch (...) {
        return std::nullopt;
    }
    declares = tree.declares;
    if (!tree.root.element)
        return std::nullopt;
    return std::move(tree.root);
}

// What the import must do with a document: refuse it, or store these rows under this month.
struct Meaning {
    bool refused = false;
    int month = 0;
    QStringList rows; // as rowText() writes the stored ones
};

enum class Vocabulary { Document, Generic, Other };

QString withoutXmlBlanks(QString text)
{
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; };
    while (!text.isEmpty() && blank(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && blank(text.back()))
        text.chop(1);
    return text;
}

// A whole number between XML's blanks: a sign and ASCII digits, within the range.
std::optional<qint64> integerOf(const QString& written, qint64 low, qint64 high)
{
    const QString text = withoutXmlBlanks(written);
    QString digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits.remove(0, 1);
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// A decimal as XML Schema writes one, within NUMERIC(18,2) and two significant decimals; an
// empty optional for blanks only, nothing for anything else.
std::optional<std::optional<qint64>> amountOf(QString text)
{
    text = withoutXmlBlanks(text);
    if (text.isEmpty())
        return std::optional<qint64>();
    bool negative = false;
    if (text.front() == u'-' || text.front() == u'+') {
        negative = text.front() == u'-';
        text.remove(0, 1);
    }
    const qsizetype point = text.indexOf(u'.');
    QString whole = point < 0 ? text : text.left(point);
    QString fraction = point < 0 ? QString() : text.mid(point + 1);
    const auto digits = [](const QString& s) {
        return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!digits(whole) || !digits(fraction) || (whole.isEmpty() && fraction.isEmpty()))
        return std::nullopt;
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (fraction.size() > 2 || whole.size() > 16)
        return std::nullopt;
    const qint64 cents = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 +
                         (fraction + QStringLiteral("00")).left(2).toLongLong();
    return std::optional<qint64>(negative ? -cents : cents);
}

QString amountText(const std::optional<qint64>& cents)
{
    if (!cents)
        return QStringLiteral("<null>");
    const qint64 c = *cents;
    const quint64 m = c < 0 ? quint64(-(c + 1)) + 1 : quint64(c);
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(m / 100) + u'.' +
           QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
}

// Whether the analysis database's single-byte text keeps the text as it is.
bool storable(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F))
            return false;
    }
    QStringEncoder encode("windows-1252");
    const QByteArray bytes = encode(text);
    return !encode.hasError() && QStringDecoder("windows-1252")(bytes) == text;
}

class Reference {
public:
    Reference(const Node& root, int mode) : mode_(mode), root_(root) {}

    Meaning meaning()
    {
        Meaning m;
        try {
            read(m);
        } catch (Refusal) {
            m = {};
            m.refused = true;
        }
        return m;
    }

private:
    struct Refusal {};
    [[noreturn]] static void refuse() { throw Refusal{}; }

    Vocabulary vocabularyOf(const Node& n) const
    {
        if (n.uri == documentNamespace_)
            return Vocabulary::Document;
        return n.uri == kGeneric ? Vocabulary::Generic : Vocabulary::Other;
    }
    bool named(const Node& n, Vocabulary v, const char* upper) const
    {
        return vocabularyOf(n) == v && n.local.toUpper() == QLatin1String(upper);
    }
    bool isRecordParent(const Node& n) const
    {
        if (vocabularyOf(n) != Vocabulary::Document)
            return false;
        const QString upper = n.local.toUpper();
        if (mode_ == intake::LedgerMode)
            return upper == QLatin1String("MOVIMENTOMENSAL");
        return QStringList{"CONTASCORRENTES", "CONTASCORRENTES_14", "LISTACADASTROS",
                           "PPAINICIAL",      "LDOINICIAL",         "LOAINICIAL"}
            .contains(upper);
    }
    // Character data, or nothing when the element holds elements.
    static std::optional<QString> data(const Node& n)
    {
        QString text;
        for (const Node& c : n.children) {
            if (c.element)
                return std::nullopt;
            text += c.text;
        }
        return text;
    }
    static bool isText(const Node& n)
    {
        const std::optional<QString> d = data(n);
        return d && !d->isEmpty();
    }
    QString storedName(const Node& n) const
    {
        switch (vocabularyOf(n)) {
        case Vocabulary::Document:
            return n.local;
        case Vocabulary::Generic:
            return QStringLiteral("gen:") + n.local;
        case Vocabulary::Other:
            break;
        }
        return n.qname;
    }

    void read(Meaning& m)
    {
        static const QStringList ledgerRoots{"BALANCETECONTABILGERAL", "BALANCETECONTABILGERAL_13",
                                             "BALANCETECONTABILGERAL_14"};
        static const QStringList currentRoots{"DETALHEMOVIMENTOMENSAL", "DETALHEMOVIMENTOMENSAL_13",
                                              "DETALHEMOVIMENTOMENSAL_14"};
        if (!(mode_ == intake::LedgerMode ? ledgerRoots : currentRoots)
                 .contains(root_.local.toUpper()))
            refuse();
        documentNamespace_ = root_.uri;
        walk(root_, nullptr, 0, m);
        if (!yearSeen_ || !month_ || !listFound_ || *month_ < 1 || *month_ > 14)
            refuse();
        m.month = int(*month_);
        // Each key's month is read back summed: a sum beyond NUMERIC(18,2) cannot be stored.
        for (const auto& [key, sums] : sums_)
            for (const qint64 sum : sums)
                if (sum > kMaxCents || sum < -kMaxCents)
                    refuse();
        for (QStringList& row : rows_) {
            row[month_index_] = QString::number(*month_);
            m.rows << row.join(u'|');
        }
    }

    void walk(const Node& n, const Node* parent, int recordDepth, Meaning& m)
    {
        if (!n.element)
            return;
        if (named(n, Vocabulary::Generic, "ANOEXERCICIO")) {
            const std::optional<QString> year = data(n);
            if (yearSeen_ || !year || *year != QLatin1String("2014"))
                refuse();
            yearSeen_ = true;
            return;
        }
        if (named(n, Vocabulary::Generic, "MESEXERCICIO")) {
            const std::optional<QString> text = data(n);
            if (month_ || !text)
                refuse();
            month_ = integerOf(*text, std::numeric_limits<qint32>::min(),
                               std::numeric_limits<qint32>::max());
            if (!month_)
                refuse();
            return;
        }
        if (isText(n))
            return;
        if (isRecordParent(n))
            listFound_ = true;
        if (parent && isRecordParent(*parent)) {
            if (++recordDepth > intake::XmlIntake::maxRecordNesting)
                refuse();
            if (mode_ == intake::LedgerMode)
                ledgerRecord(n);
            else
                currentRecord(n);
        }
        for (const Node& c : n.children)
            walk(c, &n, recordDepth, m);
    }

    void addSums(const QString& key, const std::vector<std::optional<qint64>>& amounts)
    {
        std::vector<qint64>& sums = sums_[key];
        sums.resize(amounts.size());
        for (std::size_t i = 0; i < amounts.size(); ++i)
            if (amounts[i]) {
                // Beyond 64 bits is beyond the column too.
                if (__builtin_add_overflow(sums[i], *amounts[i], &sums[i]))
                    refuse();
            }
    }

    static QString trimmedRight(QString s)
    {
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    }

    // The eight values of a ledger record, each from one element of its own.
    void ledgerRecord(const Node& record)
    {
        static const char* names[] = {"ENTIDADECTB",  "CONTACONTABIL",    "NATINICIAL",
                                      "SALDOINICIAL", "MOVIMENTOCREDITO", "MOVIMENTODEBITO",
                                      "SALDOFINAL",   "NATFINAL"};
        std::map<int, QString> values;
        std::function<void(const Node&)> visit = [&](const Node& n) {
            if (!n.element)
                return;
            for (int i = 0; i < 8; ++i) {
                if (!named(n, Vocabulary::Document, names[i]))
                    continue;
                if (values.count(i))
                    refuse();
                const std::optional<QString> d = data(n);
                if (!d)
                    refuse();
                values[i] = *d;
                return;
            }
            for (const Node& c : n.children)
                visit(c);
        };
        visit(record);
        if (values.size() != 8)
            refuse();
        const std::optional<qint64> entity = integerOf(
            values[0], std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
        const QString account = values[1];
        if (!entity || account.isEmpty() || account.size() > 20 || !storable(account))
            refuse();
        std::vector<std::optional<qint64>> amounts;
        for (int i = 3; i <= 6; ++i) {
            const auto a = amountOf(values[i]);
            if (!a || !*a)
                refuse();
            amounts.push_back(*a);
        }
        for (const int i : {2, 7})
            if (values[i].size() != 1 || !storable(values[i]))
                refuse();
        // ENTIDADE|CONTACONTABIL|MES|NATINICIAL|SALDOINICIAL|CREDITO|DEBITO|SALDOFINAL|NATFINAL
        month_index_ = 2;
        rows_.push_back({QString::number(*entity),
                         account,
                         {},
                         values[2],
                         amountText(amounts[0]),
                         amountText(amounts[1]),
                         amountText(amounts[2]),
                         amountText(amounts[3]),
                         values[7]});
        addSums(QString::number(*entity) + u'\x1f' + trimmedRight(account), amounts);
    }

    std::optional<QString> normalForm(const Node& n, const QString& text) const
    {
        const Vocabulary v = vocabularyOf(n);
        const QString upper = n.local.toUpper();
        const auto number = [&](int width) -> std::optional<QString> {
            const std::optional<qint64> value = integerOf(text, std::numeric_limits<qint64>::min(),
                                                          std::numeric_limits<qint64>::max());
            if (!value)
                return std::nullopt;
            return QStringLiteral("%1").arg(*value, width, 10, QLatin1Char('0'));
        };
        if ((v == Vocabulary::Generic && QStringList{"ORGAO", "UO", "UE"}.contains(upper)) ||
            (v == Vocabulary::Document && upper == QLatin1String("MES")))
            return number(2);
        if (v == Vocabulary::Document && QStringList{"ENTIDADE", "FONTERECURSOS"}.contains(upper))
            return number(0);
        if (v == Vocabulary::Document && QStringList{"PROGRAMA", "ACAO"}.contains(upper))
            return number(4);
        if (v == Vocabulary::Document && upper == QLatin1String("CODIGOAPLICACAO"))
            return withoutXmlBlanks(text).leftJustified(6, u'0');
        return text;
    }

    // A current-account record: its key is built from every node in it, in document order.
    void currentRecord(const Node& record)
    {
        static const QStringList balances{"CONTACONTABIL",    "SALDOINICIAL",    "SALDOFINAL",
                                          "MOVIMENTOCREDITO", "MOVIMENTODEBITO", "NATINICIAL",
                                          "NATFINAL"};
        QString key, fields, account;
        std::map<QString, QString> natures;
        std::map<QString, std::optional<qint64>> amounts;
        QStringList seen;
        std::function<void(const Node&)> visit = [&](const Node& n) {
            if (!n.element) { // character data beside elements
                key += QStringLiteral("  ");
                fields += u' ';
                return;
            }
            const QString upper = n.local.toUpper();
            const bool balance =
                vocabularyOf(n) == Vocabulary::Document && balances.contains(upper);
            const bool text = isText(n);
            if (!balance) {
                QString value, name;
                if (text) {
                    name = storedName(n);
                    const std::optional<QString> normal = normalForm(n, *data(n));
                    if (!normal || !storable(name) || !storable(*normal))
                        refuse();
                    value = *normal;
                    if (vocabularyOf(n) == Vocabulary::Document &&
                        (upper == QLatin1String("ENTIDADE") ||
                         upper == QLatin1String("ENTIDADECTB")) &&
                        !integerOf(value, std::numeric_limits<qint32>::min(),
                                   std::numeric_limits<qint32>::max()))
                        refuse();
                }
                key += u' ' + value;
                fields += u' ' + name;
            } else {
                if (seen.contains(upper))
                    refuse();
                seen << upper;
                const QString value = text ? *data(n) : QString();
                if (upper == QLatin1String("CONTACONTABIL")) {
                    if (value.size() > 20 || !storable(value))
                        refuse();
                    account = value;
                } else if (upper.startsWith(QLatin1String("NAT"))) {
                    if (text && (value.size() != 1 || !storable(value)))
                        refuse();
                    natures[upper] = value;
                } else {
                    const auto a = amountOf(value);
                    if (!a)
                        refuse();
                    amounts[upper] = *a;
                }
            }
            key += u' ';
            for (const auto& [name, value] : n.attributes) {
                if (!storable(name) || !storable(value))
                    refuse();
                key += QStringLiteral(" [%1 = \"%2\"]").arg(name, value);
            }
            if (text) {
                key += QStringLiteral("  ");
                fields += u' ';
                return;
            }
            for (const Node& c : n.children)
                visit(c);
        };
        visit(record);
        const QString tag = storedName(record).remove(QStringLiteral("_14"));
        if (!storable(storedName(record)) || tag.size() > 60 || key.size() > 200 ||
            fields.size() > 200)
            refuse();
        const std::vector<std::optional<qint64>> values{
            amounts["SALDOINICIAL"], amounts["MOVIMENTOCREDITO"], amounts["MOVIMENTODEBITO"],
            amounts["SALDOFINAL"]};
        // TAG|CONTA|CORRENTE|CAMPOS|MES|NATINICIAL|SALDOINICIAL|CREDITO|DEBITO|SALDOFINAL|NATFINAL
        month_index_ = 4;
        const auto nature = [&](const char* name) {
            const auto found = natures.find(QLatin1String(name));
            return found == natures.end() ? QStringLiteral("") : found->second;
        };
        rows_.push_back({tag,
                         account,
                         key,
                         fields,
                         {},
                         nature("NATINICIAL"),
                         amountText(values[0]),
                         amountText(values[1]),
                         amountText(values[2]),
                         amountText(values[3]),
                         nature("NATFINAL")});
        addSums(trimmedRight(tag) + u'\x1f' + trimmedRight(account) + u'\x1f' + trimmedRight(key) +
                    u'\x1f' + trimmedRight(fields),
                values);
    }

    const int mode_;
    const Node& root_;
    QString documentNamespace_;
    bool yearSeen_ = false;
    std::optional<qint64> month_;
    bool listFound_ = false;
    std::vector<QStringList> rows_;
    int month_index_ = 0;
    std::map<QString, std::vector<qint64>> sums_;
};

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
    const bool ledger = d.loadMode == intake::LedgerMode;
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
        db.execute(d.loadMode == intake::LedgerMode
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
    } catch (const ui::Error&) {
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
    XMLPlatformUtils::Initialize();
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
    const std::optional<Node> tree = readByXerces(input, declares);
    for (analysis::Analysis* analysis : {program->ledger.get(), program->current.get()}) {
        std::optional<Meaning> meaning;
        if (tree) {
            meaning = declares ? Meaning{true, 0, {}}
                               : Reference(*tree, analysis->description().loadMode).meaning();
        }
        importAndCheck(*analysis, meaning, input);
    }
    return 0;
}
