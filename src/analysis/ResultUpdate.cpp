#include "analysis/ResultUpdate.h"

#include "data/AnalysisSchema.h"
#include "intake/RecordSet.h"
#include "presentation/ResultSet.h"

#include <unordered_map>

namespace analysis {

namespace {

using presentation::FieldKind;
using presentation::ResultSet;

// A key as the result set keeps it: one text per key column, a null QString for NULL, an
// integer written in decimal.
using Key = std::vector<QString>;

bool sameValue(const QString& a, const QString& b)
{
    return a.isNull() == b.isNull() && a == b;
}

std::size_t hashOf(const Key& key)
{
    std::size_t h = key.size();
    for (const QString& value : key)
        h = h * 1000003u ^ (value.isNull() ? 0x9e37u : qHash(value));
    return h;
}

// One key column: where the result set keeps it and which record field fills it.
struct KeyColumn {
    int result;
    int record;
    FieldKind kind;
    int width;
};

// How keys are compared. Grouped: as the database groups the rows it sums, texts equal but
// for trailing blanks being one key. Exact: as rows are paired, every character counting.
enum class Comparison { Grouped, Exact };

QString compared(const QString& text, Comparison comparison)
{
    if (comparison == Comparison::Exact || !text.endsWith(u' '))
        return text;
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == u' ')
        --end;
    return end == 0 ? QStringLiteral("") : text.left(end);
}

class KeyReader {
public:
    KeyReader(const ResultSet& results, intake::RecordSet& records,
              const QList<std::pair<QString, QString>>& written, const QStringList& columns,
              Comparison comparison = Comparison::Exact)
        : results_(results), records_(records), comparison_(comparison)
    {
        for (const QString& column : columns)
            for (const auto& [tableColumn, field] : written)
                if (tableColumn == column) {
                    const int r = results.fieldIndex(column);
                    columns_.push_back({r, records.fieldIndex(field), results.fields()[r].kind,
                                        results.fields()[r].size});
                }
    }

    Key ofRecord(qsizetype record) const
    {
        Key key;
        key.reserve(columns_.size());
        for (const KeyColumn& c : columns_) {
            QString text = records_.text(record, c.record);
            if (c.kind == FieldKind::Integer)
                key.push_back(text.trimmed().isEmpty() ? QString()
                                                       : QString::number(ui::toInteger(text)));
            else
                key.push_back(compared(c.width > 0 && text.size() > c.width ? text.left(c.width)
                                       : text.isNull()                      ? QStringLiteral("")
                                                                            : text,
                                       comparison_));
        }
        return key;
    }

    Key ofRow(int row) const
    {
        Key key;
        key.reserve(columns_.size());
        for (const KeyColumn& c : columns_) {
            if (results_.isNull(row, c.result))
                key.push_back(QString());
            else if (c.kind == FieldKind::Integer)
                key.push_back(QString::number(results_.integer(row, c.result)));
            else
                key.push_back(compared(results_.text(row, c.result), comparison_));
        }
        return key;
    }

    const std::vector<KeyColumn>& columns() const { return columns_; }

private:
    const ResultSet& results_;
    intake::RecordSet& records_;
    Comparison comparison_;
    std::vector<KeyColumn> columns_;
};

bool sameKey(const Key& a, const Key& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameValue(a[i], b[i]))
            return false;
    return true;
}

// Rows or records by the hash of their key.
class KeyIndex {
public:
    // Where a key is; -1 when nowhere.
    int find(const Key& key, const std::function<Key(int)>& keyOf) const
    {
        const auto [from, to] = slots_.equal_range(hashOf(key));
        for (auto it = from; it != to; ++it)
            if (sameKey(keyOf(it->second), key))
                return it->second;
        return -1;
    }
    void add(const Key& key, int at) { slots_.emplace(hashOf(key), at); }

private:
    std::unordered_multimap<std::size_t, int> slots_;
};

// The balance columns of one group in the result set, with the record fields that fill them.
struct GroupColumn {
    int result;
    int record;
    FieldKind kind;
};

std::vector<GroupColumn> groupColumns(const AnalysisDescription& d, const ResultSet& results,
                                      intake::RecordSet& records, int group)
{
    std::vector<GroupColumn> columns;
    for (const QString& base : d.groupColumns) {
        const int r = results.fieldIndex(base + QString::number(group));
        columns.push_back({r, records.fieldIndex(base), results.fields()[r].kind});
    }
    return columns;
}

QStringList keyNames(const AnalysisDescription& d)
{
    QStringList names;
    for (const ResultColumn& key : d.keys)
        names << key.column;
    return names;
}

// The amount of a record's field; nullopt for NULL.
std::optional<qint64> amountOf(intake::RecordSet& records, qsizetype record, int field)
{
    const data::Amount amount = records.amount(record, field);
    return amount.isEmpty() ? std::nullopt : std::optional<qint64>(amount.cents());
}

// Whether the row holds a value in any balance group, that is whether the table still stores
// a record of its key.
bool storedAnywhere(const ResultSet& results, int row, const std::vector<std::vector<int>>& groups)
{
    for (const std::vector<int>& columns : groups)
        for (const int c : columns)
            if (!results.isNull(row, c))
                return true;
    return false;
}

bool applyMonth(const AnalysisDescription& d, ResultSet& results, intake::RecordSet& records,
                int month)
{
    const KeyReader keys(results, records, d.writtenKeys, keyNames(d), Comparison::Grouped);
    const KeyReader asWritten(results, records, d.writtenKeys, keyNames(d));
    const std::vector<GroupColumn> columns = groupColumns(d, results, records, month);
    const int groups = data::tableDef(d.table).groups;

    results.beginUpdate();
    std::vector<bool> changed(std::size_t(results.rowCount()), false);
    KeyIndex rows;
    for (int row = 0; row < results.rowCount(); ++row) {
        rows.add(keys.ofRow(row), row);
        // The month is replaced whole: what the table held of it is gone.
        for (const GroupColumn& c : columns)
            if (!results.isNull(row, c.result)) {
                results.store(row, c.result, QVariant());
                changed[std::size_t(row)] = true;
            }
    }

    // The month's sums per key, in the order the keys first appear; a key is known by its
    // first record, and its row (-1 for a new key) is looked up once.
    std::vector<qsizetype> firstRecord;
    std::vector<int> rowOfKey;
    std::vector<std::optional<qint64>> sums; // per key, one per group column
    int newKeys = 0;
    KeyIndex byKey;
    const qsizetype count = records.recordCount();
    for (qsizetype r = 0; r < count; ++r) {
        const Key key = keys.ofRecord(r);
        int at = byKey.find(key, [&](int i) { return keys.ofRecord(firstRecord[std::size_t(i)]); });
        if (at < 0) {
            at = int(firstRecord.size());
            byKey.add(key, at);
            firstRecord.push_back(r);
            rowOfKey.push_back(rows.find(key, [&keys](int row) { return keys.ofRow(row); }));
            newKeys += rowOfKey.back() < 0 ? 1 : 0;
            sums.resize(sums.size() + columns.size());
        }
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (const auto amount = amountOf(records, r, columns[c].record)) {
                std::optional<qint64>& sum = sums[std::size_t(at) * columns.size() + c];
                sum = sum.value_or(0) + *amount;
            }
    }

    // New keys are appended into room made for them at once.
    results.reserve(results.rowCount() + newKeys);
    for (std::size_t k = 0; k < firstRecord.size(); ++k) {
        int row = rowOfKey[k];
        if (row < 0) {
            // A new key shows as its first record writes it.
            row = results.appendRow();
            changed.push_back(true);
            const Key key = asWritten.ofRecord(firstRecord[k]);
            for (std::size_t i = 0; i < asWritten.columns().size(); ++i)
                results.store(row, asWritten.columns()[i].result,
                              key[i].isNull() ? QVariant() : QVariant(key[i]));
        }
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::optional<qint64>& sum = sums[k * columns.size() + c];
            results.store(row, columns[c].result,
                          sum ? QVariant::fromValue(data::Amount::fromCents(*sum)) : QVariant());
        }
        changed[std::size_t(row)] = true;
    }

    std::vector<std::vector<int>> allGroups;
    for (int g = 1; g <= groups; ++g) {
        std::vector<int> columnsOfGroup;
        for (const QString& base : d.groupColumns)
            columnsOfGroup.push_back(results.fieldIndex(base + QString::number(g)));
        allGroups.push_back(std::move(columnsOfGroup));
    }
    std::vector<bool> drop(changed.size(), false);
    for (int row = 0; row < results.rowCount(); ++row) {
        if (!changed[std::size_t(row)])
            continue;
        if (storedAnywhere(results, row, allGroups))
            results.recalculate(row);
        else
            drop[std::size_t(row)] = true;
    }
    results.dropRows(drop);
    results.endUpdate();
    return true;
}

bool applySlot(const AnalysisDescription& d, ResultSet& results, intake::RecordSet& records,
               int slot)
{
    // Rows are paired as the import pairs them, by tag, account and current account.
    const QStringList pairing{QStringLiteral("TAG"), QStringLiteral("CONTA"),
                              QStringLiteral("CORRENTE")};
    const KeyReader keys(results, records, d.writtenKeys, pairing);
    const KeyReader everything(results, records, d.writtenKeys, keyNames(d));
    const std::vector<GroupColumn> columns = groupColumns(d, results, records, slot);

    KeyIndex rows;
    for (int row = 0; row < results.rowCount(); ++row) {
        const Key key = keys.ofRow(row);
        if (rows.find(key, [&keys](int r) { return keys.ofRow(r); }) >= 0)
            return false; // two stored rows of one key: which one the import paired is unknown
        rows.add(key, row);
    }

    results.beginUpdate();
    std::vector<bool> changed(std::size_t(results.rowCount()), false);
    const qsizetype count = records.recordCount();
    for (qsizetype r = 0; r < count; ++r) {
        const Key key = keys.ofRecord(r);
        int row = rows.find(key, [&keys](int i) { return keys.ofRow(i); });
        if (row < 0) {
            // The key's first record makes its row; later ones only change the slot.
            row = results.appendRow();
            changed.push_back(true);
            const Key all = everything.ofRecord(r);
            for (std::size_t i = 0; i < everything.columns().size(); ++i)
                results.store(row, everything.columns()[i].result,
                              all[i].isNull() ? QVariant() : QVariant(all[i]));
            rows.add(key, row);
        }
        for (const GroupColumn& c : columns) {
            if (c.kind == FieldKind::Amount) {
                const auto amount = amountOf(records, r, c.record);
                results.store(row, c.result,
                              amount ? QVariant::fromValue(data::Amount::fromCents(*amount))
                                     : QVariant());
            } else {
                results.store(row, c.result, records.text(r, c.record));
            }
        }
        changed[std::size_t(row)] = true;
    }
    for (int row = 0; row < results.rowCount(); ++row)
        if (changed[std::size_t(row)])
            results.recalculate(row);
    results.endUpdate();
    return true;
}

} // namespace

bool applyImport(const AnalysisDescription& description, presentation::ResultSet& results,
                 intake::RecordSet& records, int group)
{
    return description.importKind == ImportKind::Month
               ? applyMonth(description, results, records, group)
               : applySlot(description, results, records, group);
}

} // namespace analysis
