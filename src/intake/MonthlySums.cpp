#include "intake/MonthlySums.h"

#include "data/StoredText.h"
#include "intake/RecordSet.h"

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

// The key as the database groups it; integers are the same number whatever their zeros.
QByteArray keyOf(RecordSet& records, qsizetype row, const std::vector<int>& keyFields)
{
    QByteArray key;
    for (const int field : keyFields)
        data::appendGroupKey(key, records.type(field) == FieldDef::String
                                      ? records.bytes(row, field)
                                      : records.text(row, field).toLatin1());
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
    // Each key's sums side by side, the key's number into them.
    QHash<QByteArray, qsizetype> numbers;
    std::vector<Sums> sums;
    const qsizetype count = records.recordCount();
    for (qsizetype row = 0; row < count; ++row) {
        auto found = numbers.constFind(keyOf(records, row, keys));
        if (found == numbers.cend()) {
            found = numbers.insert(keyOf(records, row, keys), qsizetype(sums.size()));
            sums.resize(sums.size() + amounts.size());
        }
        Sums* key = sums.data() + *found;
        for (qsizetype f = 0; f < amountFields.size(); ++f) {
            const data::Amount value = records.amount(row, amounts[std::size_t(f)]);
            if (!value.isEmpty() && !key[f].add(value.cents()))
                return SumOverflow{row, amountFields[f], value};
        }
    }
    return std::nullopt;
}

QString sumOverflowMessage(RecordSet& records, const SumOverflow& overflow)
{
    return QStringLiteral("Valor inválido no registro da linha %1, campo %2: %3 (somado aos "
                          "demais valores desse campo da mesma conta no mês, ultrapassa o limite "
                          "de NUMERIC(18,2)).")
        .arg(records.source(overflow.row))
        .arg(overflow.field, overflow.value.toPlainText());
}

} // namespace intake
