/*
 * Reads a document a second time, apart from the import, and works out what the import must do
 * with it. readByXerces runs Xerces SAX2 over the bytes, and TreeBuilder turns the events into a
 * Node tree; it drops blank-only text and notes any entity or attribute declaration. meaningOf
 * then walks that tree with Reference. Reference checks the root name for the load mode and takes
 * the year and month from the generic vocabulary. It turns each child of a record list into a row
 * and fills in the month once the walk is done. Any broken rule throws Refusal, which meaning()
 * turns into a refused Meaning with no rows.
 */
#include "ReferenceReading.h"

#include "intake/Vocabulary.h"
#include "intake/XmlIntake.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <functional>
#include <limits>
#include <map>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/SecurityManager.hpp>

namespace reference {

namespace {

using namespace xercesc;

// Namespace of the generic vocabulary: year and month are looked for only in it, and its element
// names are stored with a "gen:" prefix.
const QString kGeneric = QStringLiteral("http://www.tce.sp.gov.br/audesp/xml/generico");
// Largest magnitude in cents that NUMERIC(18,2) holds: eighteen nines, which is
// 9999999999999999.99.
constexpr qint64 kMaxCents = 999'999'999'999'999'999;

// A null XMLCh pointer gives an empty QString. Otherwise XMLCh is read as UTF-16 up to its
// terminator.
QString toQString(const XMLCh* text)
{
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text)) : QString();
}

// Builds the tree from SAX events. open_ is the stack of open elements, and pending_ gathers text
// until the next boundary flushes it. Pointers on open_ stay valid because a children vector only
// grows while its owner is the innermost open element, and none of its own children is still on
// the stack.
class TreeBuilder : public DefaultHandler {
public:
    Node root;
    bool declares = false; // an entity or attribute declaration: both readers refuse it

    void startElement(const XMLCh* uri, const XMLCh* local, const XMLCh* qname,
                      const Attributes& attributes) override
    {
        // Text before the new element becomes a node of the parent, ahead of the element.
        flush();
        Node n;
        n.element = true;
        n.uri = toQString(uri);
        n.local = toQString(local);
        n.qname = toQString(qname);
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
            n.attributes.emplace_back(toQString(attributes.getQName(i)),
                                      toQString(attributes.getValue(i)));
        // The first element becomes root, and every later one is appended to the innermost open
        // element.
        if (open_.empty()) {
            root = std::move(n);
            open_.push_back(&root);
        } else {
            open_.back()->children.push_back(std::move(n));
            // Points at the node just moved into the parent, not at the local n, which has been
            // moved from.
            open_.push_back(&open_.back()->children.back());
        }
    }
    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override
    {
        // Text at the end of the element belongs to it, so it is flushed before the pop.
        flush();
        open_.pop_back();
    }
    void characters(const XMLCh* text, const XMLSize_t length) override
    {
        // One run of text can arrive over several calls, so the pieces are joined until a flush.
        pending_ += QString::fromUtf16(reinterpret_cast<const char16_t*>(text), qsizetype(length));
    }
    void ignorableWhitespace(const XMLCh* text, const XMLSize_t length) override
    {
        // Ignorable whitespace is kept like any other text; flush still drops it when it is blanks
        // only.
        characters(text, length);
    }
    // Comments and processing instructions end a text run, so text on either side becomes two
    // nodes.
    void processingInstruction(const XMLCh*, const XMLCh*) override { flush(); }
    void comment(const XMLCh*, const XMLSize_t) override { flush(); }
    void startCDATA() override
    {
        // Text before the section is flushed first. inCdata_ then keeps flush from dropping or
        // clearing the section's blanks.
        flush();
        inCdata_ = true;
    }
    void endCDATA() override
    {
        // A CDATA section is character data as it is, blanks and all.
        if (!open_.empty())
            open_.back()->children.push_back(Node{false, {}, {}, {}, {}, pending_, {}});
        // endCDATA clears pending_ directly, because flush would drop a blank-only section.
        pending_.clear();
        inCdata_ = false;
    }
    // Element declarations are allowed; only attribute and entity declarations set declares.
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
        // Example: " \n" is dropped, while " a " is kept with its blanks. Text inside a CDATA
        // section is never flushed here.
        if (!inCdata_ && !open_.empty() &&
            std::any_of(pending_.begin(), pending_.end(), [](QChar c) {
                return c != u' ' && c != u'\t' && c != u'\n' && c != u'\r';
            }))
            open_.back()->children.push_back(Node{false, {}, {}, {}, {}, pending_, {}});
        // Inside CDATA the text is kept whole for endCDATA.
        if (!inCdata_)
            pending_.clear();
    }

    std::vector<Node*> open_;
    QString pending_;
    bool inCdata_ = false;
};

// Document is the root's namespace, Generic is kGeneric, and Other is anything else, including no
// namespace when the root has one.
enum class Vocabulary { Document, Generic, Other };

// Strips only the four XML blanks at either end; other whitespace, such as a no-break space, stays
// part of the text.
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
    // Example: " +12\n" gives 12. "1e3", "-" and "" give nothing, because the digit check runs
    // before toLongLong.
    const QString text = withoutXmlBlanks(written);
    QString digits = text;
    if (!digits.isEmpty() && (digits.front() == u'+' || digits.front() == u'-'))
        digits.remove(0, 1);
    if (digits.isEmpty() ||
        !std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    // toLongLong fails on values beyond 64 bits, so those are refused like values outside [low,
    // high].
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// A decimal as XML Schema writes one, within NUMERIC(18,2) and two significant decimals; an
// empty optional for blanks only, nothing for anything else.
std::optional<std::optional<qint64>> amountOf(QString text)
{
    // Example: "-012.340" gives whole "12" and fraction "34", which is -1234 cents. ".5" gives 50.
    // "." and "+" are refused, because both parts are empty.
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
    // Trailing zeros of the fraction and leading zeros of the whole part are not significant, so
    // "1.500" passes the two-decimal limit.
    while (fraction.endsWith(u'0'))
        fraction.chop(1);
    while (whole.startsWith(u'0'))
        whole.remove(0, 1);
    // At most 16 whole digits and 2 decimals, the 18 digits of the column.
    if (fraction.size() > 2 || whole.size() > 16)
        return std::nullopt;
    // The fraction is padded with zeros to two digits, so "5" counts as 50 cents.
    const qint64 cents = (whole.isEmpty() ? 0 : whole.toLongLong()) * 100 +
                         (fraction + QStringLiteral("00")).left(2).toLongLong();
    return std::optional<qint64>(negative ? -cents : cents);
}

// Whether the analysis database's single-byte text keeps the text as it is.
bool storable(const QString& text)
{
    // C0 controls other than tab, newline and CR are refused, and so is the C1 range. The rest
    // must survive a round trip through windows-1252 unchanged.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7F && u <= 0x9F))
            return false;
    }
    QStringEncoder encode("windows-1252");
    const QByteArray bytes = encode(text);
    return !encode.hasError() && QStringDecoder("windows-1252")(bytes) == text;
}

// Judges one tree for one load mode. The fields accumulate during read and are never reset, so
// each instance reads once.
class Reference {
public:
    Reference(const Node& root, intake::LoadMode mode) : mode_(mode), root_(root) {}

    Meaning meaning()
    {
        Meaning m;
        try {
            // A refusal anywhere discards every row gathered so far.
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

    // documentNamespace_ is set from the root before the walk. It is compared first, so a root in
    // kGeneric makes every generic element count as Document.
    Vocabulary vocabularyOf(const Node& n) const
    {
        if (n.uri == documentNamespace_)
            return Vocabulary::Document;
        return n.uri == kGeneric ? Vocabulary::Generic : Vocabulary::Other;
    }
    // Local names match case-insensitively: "mesExercicio" matches MESEXERCICIO.
    bool named(const Node& n, Vocabulary v, const char* upper) const
    {
        return vocabularyOf(n) == v && n.local.toUpper() == QLatin1String(upper);
    }
    // Record lists are recognised only in the document's own namespace. The ledger accepts only
    // MOVIMENTOMENSAL, and the other mode accepts only the six names listed.
    bool isRecordParent(const Node& n) const
    {
        if (vocabularyOf(n) != Vocabulary::Document)
            return false;
        const QString upper = n.local.toUpper();
        if (mode_ == intake::LoadMode::Ledger)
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
    // An empty element is not text, so walk and the record visits descend into it.
    static bool isText(const Node& n)
    {
        const std::optional<QString> d = data(n);
        return d && !d->isEmpty();
    }
    // Other-vocabulary names keep their qualified name, with the prefix as written.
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
        // The root's namespace is not checked; whatever it is becomes the document namespace.
        if (!(mode_ == intake::LoadMode::Ledger ? ledgerRoots : currentRoots)
                 .contains(root_.local.toUpper()))
            refuse();
        documentNamespace_ = root_.uri;
        walk(root_, nullptr, 0, m);
        // Year, month and a record list must all appear. The month was parsed as a 32-bit value,
        // so 99 passes integerOf but is refused here.
        if (!yearSeen_ || !month_ || !listFound_ || *month_ < 1 || *month_ > 14)
            refuse();
        m.month = int(*month_);
        // Each key's month is read back summed: a sum beyond NUMERIC(18,2) cannot be stored.
        for (const auto& [key, sums] : sums_)
            for (const qint64 sum : sums)
                if (sum > kMaxCents || sum < -kMaxCents)
                    refuse();
        // The month slot is filled only after the walk, because MESEXERCICIO may follow the
        // records. With no rows, month_index_ is never used.
        for (QStringList& row : rows_) {
            row[month_index_] = QString::number(*month_);
            m.rows << row.join(u'|');
        }
    }

    void walk(const Node& n, const Node* parent, int recordDepth, Meaning& m)
    {
        if (!n.element)
            return;
        // The year must be exactly "2014": blanks around it or a second ANOEXERCICIO cause a
        // refusal, and its subtree is not walked.
        if (named(n, Vocabulary::Generic, "ANOEXERCICIO")) {
            const std::optional<QString> year = data(n);
            if (yearSeen_ || !year || *year != QLatin1String("2014"))
                refuse();
            yearSeen_ = true;
            return;
        }
        // A second MESEXERCICIO, or one holding elements, is refused.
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
        // Text elements hold only character data, so there is nothing below them to walk.
        if (isText(n))
            return;
        if (isRecordParent(n))
            listFound_ = true;
        // A record is any element child of a record list. recordDepth counts the records along the
        // path, so lists nested inside records are bounded by maxRecordNesting.
        if (parent && isRecordParent(*parent)) {
            if (++recordDepth > intake::XmlIntake::maxRecordNesting)
                refuse();
            if (mode_ == intake::LoadMode::Ledger)
                ledgerRecord(n);
            else
                currentRecord(n);
        }
        // Records' children are walked too, so lists inside them are found.
        for (const Node& c : n.children)
            walk(c, &n, recordDepth, m);
    }

    // Records with the same key add up per amount position, and null amounts add nothing. This
    // mirrors the stored month, which is read back as one summed row per key.
    void addSums(const QString& key, const std::vector<std::optional<qint64>>& amounts)
    {
        std::vector<qint64>& sums = sums_[key];
        // Both record kinds pass four amounts, so resizing never truncates sums already held.
        sums.resize(amounts.size());
        for (std::size_t i = 0; i < amounts.size(); ++i)
            if (amounts[i]) {
                // Beyond 64 bits is beyond the column too.
                if (__builtin_add_overflow(sums[i], *amounts[i], &sums[i]))
                    refuse();
            }
    }

    // Only spaces are removed, so "A  " and "A" share a sum key, while "A\t" stays apart.
    static QString trimmedRight(QString s)
    {
        while (s.endsWith(u' '))
            s.chop(1);
        return s;
    }

    // The eight values of a ledger record, each from one element of its own.
    void ledgerRecord(const Node& record)
    {
        // Array positions fix the indices used below: 0 is the entity, 1 the account, 2 and 7 the
        // natures, and 3 to 6 the amounts.
        static const char* names[] = {"ENTIDADECTB",  "CONTACONTABIL",    "NATINICIAL",
                                      "SALDOINICIAL", "MOVIMENTOCREDITO", "MOVIMENTODEBITO",
                                      "SALDOFINAL",   "NATFINAL"};
        std::map<int, QString> values;
        // Finds each named element anywhere under the record without descending into a match. A
        // repeat, or a match holding elements, is refused.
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
        // The entity must be a 32-bit integer. The account must have 1 to 20 characters and is
        // kept untrimmed.
        if (!entity || account.isEmpty() || account.size() > 20 || !storable(account))
            refuse();
        std::vector<std::optional<qint64>> amounts;
        for (int i = 3; i <= 6; ++i) {
            const auto a = amountOf(values[i]);
            // Ledger amounts cannot be blank: an empty inner optional is refused like bad text.
            if (!a || !*a)
                refuse();
            amounts.push_back(*a);
        }
        // Each nature must be exactly one storable character.
        for (const int i : {2, 7})
            if (values[i].size() != 1 || !storable(values[i]))
                refuse();
        // ENTIDADE|CONTACONTABIL|MES|NATINICIAL|SALDOINICIAL|CREDITO|DEBITO|SALDOFINAL|NATFINAL
        month_index_ = 2;
        // The month slot is left empty here and filled in by read.
        rows_.push_back({QString::number(*entity),
                         account,
                         {},
                         values[2],
                         amountText(amounts[0]),
                         amountText(amounts[1]),
                         amountText(amounts[2]),
                         amountText(amounts[3]),
                         values[7]});
        // The key is the entity and the account without trailing spaces, joined by 0x1F so the
        // parts cannot run together.
        addSums(QString::number(*entity) + u'\x1f' + trimmedRight(account), amounts);
    }

    // Gives the text as the current-account key stores it. Example: ORGAO " 7 " becomes "07",
    // ENTIDADE "007" becomes "7", PROGRAMA "12" becomes "0012", and CODIGOAPLICACAO " 12" becomes
    // "120000". Other names keep the text as written, blanks included.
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
            // A text node between elements still adds to the key and fields, so its position
            // changes the key even though its content does not.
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
                    // A refused integer in normalForm surfaces as an empty optional, and the
                    // record is refused.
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
                // Each balance name may appear only once per record.
                if (seen.contains(upper))
                    refuse();
                seen << upper;
                const QString value = text ? *data(n) : QString();
                // Unlike the ledger, the account may be empty here; only its length and characters
                // are checked.
                if (upper == QLatin1String("CONTACONTABIL")) {
                    if (value.size() > 20 || !storable(value))
                        refuse();
                    account = value;
                } else if (upper.startsWith(QLatin1String("NAT"))) {
                    if (text && (value.size() != 1 || !storable(value)))
                        refuse();
                    natures[upper] = value;
                } else {
                    // A blank or empty amount is allowed and becomes a null amount.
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
                // Attributes enter the key in document order, as [name = "value"] after the
                // element's space.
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
        // QString::remove drops every "_14" in the name, not only a trailing one. The length
        // checks then apply to the tag, key and fields as built.
        const QString tag = storedName(record).remove(QStringLiteral("_14"));
        if (!storable(storedName(record)) || tag.size() > 60 || key.size() > 200 ||
            fields.size() > 200)
            refuse();
        // operator[] yields an empty optional for absent amounts, which amountText writes as
        // "<null>".
        const std::vector<std::optional<qint64>> values{
            amounts["SALDOINICIAL"], amounts["MOVIMENTOCREDITO"], amounts["MOVIMENTODEBITO"],
            amounts["SALDOFINAL"]};
        // TAG|CONTA|CORRENTE|CAMPOS|MES|NATINICIAL|SALDOINICIAL|CREDITO|DEBITO|SALDOFINAL|NATFINAL
        month_index_ = 4;
        const auto nature = [&](const char* name) {
            const auto found = natures.find(QLatin1String(name));
            return found == natures.end() ? QStringLiteral("") : found->second;
        };
        // The month slot, index 4, is left empty and filled in by read.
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
        // The four parts, each without trailing spaces, are joined by 0x1F into one sum key.
        addSums(trimmedRight(tag) + u'\x1f' + trimmedRight(account) + u'\x1f' + trimmedRight(key) +
                    u'\x1f' + trimmedRight(fields),
                values);
    }

    const intake::LoadMode mode_;
    // A reference: the tree must outlive this object, which meaningOf guarantees by using it
    // within one expression.
    const Node& root_;
    QString documentNamespace_;
    bool yearSeen_ = false;
    // Set from MESEXERCICIO. The range 1 to 14 is checked only after the walk.
    std::optional<qint64> month_;
    bool listFound_ = false;
    std::vector<QStringList> rows_;
    // Index of the month column in each row: 2 for ledger rows and 4 for current-account rows.
    int month_index_ = 0;
    // Running sums per record key, one per amount position, checked against kMaxCents by read.
    std::map<QString, std::vector<qint64>> sums_;
};

} // namespace

// Namespaces are on. Validation, external DTDs and default entity resolution are off. Any
// exception from parsing, including the fatal errors DefaultHandler raises, gives nothing.
std::optional<Node> readByXerces(const QByteArray& bytes, bool& declares)
{
    const std::unique_ptr<SAX2XMLReader> reader(XMLReaderFactory::createXMLReader());
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, false);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    SecurityManager security;
    // Bounds entity expansion. The SecurityManager lives on the stack past parse, while the reader
    // still points at it.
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
    // declares is set only when parsing succeeded.
    declares = tree.declares;
    // Without a started element there is no tree to judge.
    if (!tree.root.element)
        return std::nullopt;
    return std::move(tree.root);
}

QString amountText(const std::optional<qint64>& cents)
{
    if (!cents)
        return QStringLiteral("<null>");
    const qint64 c = *cents;
    // The magnitude is computed in unsigned arithmetic so the most negative qint64 is negated
    // without signed overflow. Example: -1230 gives "-12.30", and 5 gives "0.05".
    const quint64 m = c < 0 ? quint64(-(c + 1)) + 1 : quint64(c);
    return (c < 0 ? QStringLiteral("-") : QString()) + QString::number(m / 100) + u'.' +
           QStringLiteral("%1").arg(m % 100, 2, 10, QLatin1Char('0'));
}

Meaning meaningOf(const Node& root, intake::LoadMode mode)
{
    // A fresh Reference per call, because its fields accumulate while it reads.
    return Reference(root, mode).meaning();
}

} // namespace reference
