#include "intake/MonthlySums.h"

#include "intake/RecordSet.h"
#include "intake/XmlDocument.h"

#include <QHash>
#include <vector>

namespace intake {

namespace {

// One key's sums of one field: the sum so far and the sums of its positive and negative
// values, between which every partial sum lies whatever the order of the additions.
struct Sums {
    qint64 net = 0;
    qint64 positive = 0;
    qint64 negative = 0;

    // False when the value takes a sum out of range.
    bool add(qint64 cents)
    {
        qint64& side = cents < 0 ? negative : positive;
        if (__builtin_add_overflow(side, cents, &side))
            return false;
        net += cents; // within the two sides, so within 64 bits
        return net >= -data::Amount::maxCents && net <= data::Amount::maxCents;
    }
};

QString keyOf(RecordSet& records, qsizetype row, const std::vector<int>& keyFields)
{
    QString key;
    for (const int field : keyFields) {
        QString text = records.text(row, field);
        qsizetype end = text.size();
        while (end > 0 && text[end - 1] == u' ')
            --end;
        text.truncate(end);
        key += text;
        key += QChar(0x1F); // never in a stored text
    }
    return key;
}

} // namespace

std::optional<SumOverflow> firstSumOverflow(RecordSet& records, const QStringList& keyFields,
                                            const QStringList& amountFields)
{
    std::vector<int> keys, amounts;
    for (const QString& field : keyFields)
        keys.push_back(records.fieldIndex(field));
    for (const QString& field : amountFields)
        amounts.push_back(records.fieldIndex(field));
    QHash<QString, std::vector<Sums>> sums;
    const qsizetype count = records.recordCount();
    for (qsizetype row = 0; row < count; ++row) {
        std::vector<Sums>& key = sums[keyOf(records, row, keys)];
        key.resize(amounts.size());
        for (qsizetype f = 0; f < amountFields.size(); ++f) {
            const data::Amount value = records.amount(row, amounts[std::size_t(f)]);
            if (!value.isEmpty() && !key[std::size_t(f)].add(value.cents()))
                return SumOverflow{row, amountFields[f], value};
        }
    }
    return std::nullopt;
}

QString sumOverflowMessage(const XmlDocument& document, RecordSet& records,
                           const SumOverflow& overflow)
{
    // The row holds the last element of that name in its record.
    const pugi::xml_node record = document.elementAt(records.source(overflow.row));
    pugi::xml_node element;
    preorder(record, [&](pugi::xml_node node) {
        if (node.type() != pugi::node_element)
            return Visit::SkipChildren;
        if (isTextElement(node) && nodeName(node).compare(overflow.field, Qt::CaseInsensitive) == 0)
            element = node;
        return Visit::Descend;
    });
    const qint64 line = element ? document.lineOf(element.first_child()) : document.lineOf(record);
    return QStringLiteral("Valor inválido na linha %1, campo %2: %3 (somado aos demais valores "
                          "desse campo da mesma conta no mês, ultrapassa o limite de "
                          "NUMERIC(18,2)).")
        .arg(line)
        .arg(element ? nodeName(element) : overflow.field,
             element ? document.text(element) : overflow.value.toPlainText());
}

} // namespace intake
