#include "presentation/ResultSet.h"

#include "presentation/AmountEntry.h"
#include "ui/Errors.h"

#include <QLocale>
#include <QSet>

namespace presentation {

namespace {

bool isBlankText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

} // namespace

QVariant Record::value(const QString& field) const
{
    return value(set_.fieldIndex(field));
}

data::Amount Record::amount(const QString& field) const
{
    return amount(set_.fieldIndex(field));
}

void Record::setValue(const QString& field, const QVariant& value)
{
    setValue(set_.fieldIndex(field), value);
}

QVariant Record::value(int column) const
{
    return set_.value(row_, column);
}

data::Amount Record::amount(int column) const
{
    return set_.amount(row_, column);
}

void Record::setValue(int column, const QVariant& value)
{
    set_.store(row_, column, value);
}

ResultSet::ResultSet(QList<Field> fields, QObject* parent)
    : QAbstractTableModel(parent), fields_(std::move(fields)), columns_(fields_.size())
{
    for (int i = 0; i < fields_.size(); ++i) {
        byName_.insert(fields_[i].name.toUpper(), i);
        if (!fields_[i].calculated)
            dataColumns_.append(i);
    }
}

int ResultSet::findField(const QString& name) const
{
    return byName_.value(name.toUpper(), -1);
}

int ResultSet::fieldIndex(const QString& name) const
{
    const int column = findField(name);
    if (column < 0)
        throw missingField(name);
    return column;
}

ui::DataAccessError ResultSet::missingField(const QString& name) const
{
    return ui::DataAccessError::fieldNotFound(name, objectName());
}

void ResultSet::load(const std::vector<QVariantList>& rows)
{
    loadRows(dataColumns_, [&rows](const auto& add) {
        for (const QVariantList& row : rows)
            add(row);
    });
}

void ResultSet::load(const data::fb::Rows& rows)
{
    loadRows(fieldsOf(rows.columns), [&rows](const auto& add) {
        for (const QVariantList& row : rows.rows)
            add(row);
    });
}

void ResultSet::load(data::fb::Statement& query)
{
    loadRows(fieldsOf(query.columns()), [&query](const auto& add) { query.each({}, add); });
}

QList<int> ResultSet::fieldsOf(const std::vector<data::fb::Column>& columns) const
{
    QList<int> fields;
    for (const data::fb::Column& column : columns)
        fields.append(findField(column.name));
    for (const int dataColumn : dataColumns_)
        if (!fields.contains(dataColumn))
            throw missingField(fields_[dataColumn].name);
    return fields;
}

void ResultSet::loadRows(
    const QList<int>& columns,
    const std::function<void(const std::function<void(const QVariantList&)>&)>& produce)
{
    beginResetModel();
    resize(0);
    // Equal texts share one copy: names, tags and field lists repeat from row to row.
    std::vector<QSet<QString>> shared(fields_.size());
    const auto add = [&](const QVariantList& row) {
        if (row.size() != columns.size())
            throw ui::DataAccessError(QStringLiteral("%1 values given for %2 data fields")
                                          .arg(row.size())
                                          .arg(columns.size()));
        const int r = appendRow();
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            if (c < 0)
                continue;
            const QVariant v = assigned(c, row[i]);
            if (fields_[c].kind == FieldKind::Text && v.isValid()) {
                QSet<QString>& seen = shared[std::size_t(c)];
                auto it = seen.constFind(v.toString());
                if (it == seen.cend())
                    it = seen.insert(v.toString());
                put(r, c, *it);
            } else {
                put(r, c, v);
            }
        }
        calculate(r);
    };
    try {
        produce(add);
    } catch (...) {
        resize(0);
        endResetModel();
        throw;
    }
    endResetModel();
}

void ResultSet::resize(int rows)
{
    for (int c = 0; c < fields_.size(); ++c) {
        if (fields_[c].kind == FieldKind::Text)
            columns_[std::size_t(c)].texts.resize(std::size_t(rows));
        else
            columns_[std::size_t(c)].numbers.resize(std::size_t(rows), kNull);
    }
    rows_ = rows;
}

QVariant ResultSet::value(int row, int column) const
{
    if (row < 0 || row >= rows_ || column < 0 || column >= fields_.size())
        throw ui::DataAccessError::recordOutOfRange(row);
    const ColumnValues& values = columns_[std::size_t(column)];
    switch (fields_[column].kind) {
    case FieldKind::Text: {
        const QString& t = values.texts[std::size_t(row)];
        return t.isNull() ? QVariant() : QVariant(t);
    }
    case FieldKind::Integer: {
        const qint64 n = values.numbers[std::size_t(row)];
        return n == kNull ? QVariant() : QVariant(n);
    }
    case FieldKind::Amount: {
        const qint64 n = values.numbers[std::size_t(row)];
        return n == kNull ? QVariant() : QVariant::fromValue(data::Amount::fromCents(n));
    }
    }
    return {};
}

bool ResultSet::isNull(int row, int column) const
{
    const ColumnValues& values = columns_[std::size_t(column)];
    return fields_[column].kind == FieldKind::Text ? values.texts[std::size_t(row)].isNull()
                                                   : values.numbers[std::size_t(row)] == kNull;
}

data::Amount ResultSet::amount(int row, int column) const
{
    const qint64 n = columns_[std::size_t(column)].numbers[std::size_t(row)];
    return n == kNull ? data::Amount() : data::Amount::fromCents(n);
}

void ResultSet::store(int row, int column, const QVariant& value)
{
    put(row, column, assigned(column, value));
}

void ResultSet::put(int row, int column, const QVariant& value)
{
    ColumnValues& values = columns_[std::size_t(column)];
    switch (fields_[column].kind) {
    case FieldKind::Text: {
        if (!value.isValid()) {
            values.texts[std::size_t(row)] = QString();
            return;
        }
        QString t = value.toString();
        // An empty text is a value, not NULL.
        values.texts[std::size_t(row)] = t.isNull() ? QStringLiteral("") : std::move(t);
        return;
    }
    case FieldKind::Integer:
        values.numbers[std::size_t(row)] = value.isValid() ? value.toLongLong() : kNull;
        return;
    case FieldKind::Amount:
        values.numbers[std::size_t(row)] =
            value.isValid() ? value.value<data::Amount>().cents() : kNull;
        return;
    }
}

void ResultSet::setValue(int row, int column, const QVariant& value)
{
    const Field& field = fields_.at(column);
    QVariant v = assigned(column, value);
    const bool missing = !v.isValid() || (field.kind == FieldKind::Text && v.toString().isEmpty());
    if (field.required && missing)
        throw ui::DataAccessError::fieldMustHaveValue(field.name);
    put(row, column, v);
    calculate(row);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ResultSet::beginUpdate()
{
    beginResetModel();
}

void ResultSet::reserve(int rows)
{
    for (int c = 0; c < fields_.size(); ++c) {
        if (fields_[c].kind == FieldKind::Text)
            columns_[std::size_t(c)].texts.reserve(std::size_t(rows));
        else
            columns_[std::size_t(c)].numbers.reserve(std::size_t(rows));
    }
}

int ResultSet::appendRow()
{
    resize(rows_ + 1);
    return rows_ - 1;
}

void ResultSet::recalculate(int row)
{
    calculate(row);
}

void ResultSet::dropRows(const std::vector<bool>& drop)
{
    int kept = 0;
    for (int r = 0; r < rows_; ++r) {
        if (drop[std::size_t(r)])
            continue;
        if (kept != r)
            for (ColumnValues& values : columns_) {
                if (!values.texts.empty())
                    values.texts[std::size_t(kept)] = std::move(values.texts[std::size_t(r)]);
                if (!values.numbers.empty())
                    values.numbers[std::size_t(kept)] = values.numbers[std::size_t(r)];
            }
        ++kept;
    }
    resize(kept);
}

void ResultSet::endUpdate()
{
    endResetModel();
}

QString ResultSet::displayText(int row, int column) const
{
    if (isNull(row, column))
        return {};
    const Field& field = fields_.at(column);
    switch (field.kind) {
    case FieldKind::Text:
        return text(row, column);
    case FieldKind::Integer:
        return QString::number(integer(row, column));
    case FieldKind::Amount:
        return amount(row, column).toDisplayText(QLocale(), field.formatted);
    }
    return {};
}

int ResultSet::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int ResultSet::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(fields_.size());
}

QVariant ResultSet::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return displayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return fields_.at(index.column()).kind == FieldKind::Text
                   ? int(Qt::AlignLeft | Qt::AlignVCenter)
                   : int(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ResultSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return fields_.at(section).title();
}

Qt::ItemFlags ResultSet::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!fields_.at(index.column()).calculated)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ResultSet::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || fields_.at(index.column()).calculated)
        return false;
    setValue(index.row(), index.column(), value);
    return true;
}

QVariant ResultSet::assigned(int column, const QVariant& value) const
{
    if (!value.isValid() || value.isNull() ||
        (fields_.at(column).kind != FieldKind::Text && isBlankText(value)))
        return {};
    const Field& field = fields_.at(column);
    switch (field.kind) {
    case FieldKind::Text: {
        QString text = value.toString();
        if (field.size > 0)
            text.truncate(field.size);
        return text;
    }
    case FieldKind::Integer:
        return value.typeId() == QMetaType::QString ? ui::toInteger(value.toString())
                                                    : value.toLongLong();
    case FieldKind::Amount: {
        const data::Amount amount = value.metaType() == QMetaType::fromType<data::Amount>()
                                        ? value.value<data::Amount>()
                                        : typedAmount(value.toString(), QLocale());
        return amount.isEmpty() ? QVariant() : QVariant::fromValue(amount);
    }
    }
    return {};
}

void ResultSet::calculate(int row)
{
    if (!calc_)
        return;
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].calculated)
            put(row, i, QVariant());
    }
    Record record(*this, row);
    calc_(record);
}

} // namespace presentation
