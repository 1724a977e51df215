#include "presentation/ResultSet.h"

#include "presentation/AmountEntry.h"
#include "ui/Errors.h"

#include <QLocale>

namespace presentation {

namespace {

bool isBlankText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

} // namespace

QVariant Record::value(const QString& field) const
{
    return values_.at(set_.fieldIndex(field));
}

data::Amount Record::amount(const QString& field) const
{
    const QVariant v = value(field);
    return v.isValid() ? v.value<data::Amount>() : data::Amount();
}

void Record::setValue(const QString& field, const QVariant& value)
{
    setValue(set_.fieldIndex(field), value);
}

data::Amount Record::amount(int column) const
{
    const QVariant& v = values_.at(column);
    return v.isValid() ? v.value<data::Amount>() : data::Amount();
}

void Record::setValue(int column, const QVariant& value)
{
    values_[column] = set_.assigned(column, value);
}

ResultSet::ResultSet(QList<Field> fields, QObject* parent)
    : QAbstractTableModel(parent), fields_(std::move(fields))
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
    const QString prefix = objectName().isEmpty() ? QString() : objectName() + QStringLiteral(": ");
    return ui::DataAccessError(prefix + QStringLiteral("Field '%1' not found").arg(name));
}

void ResultSet::load(const std::vector<QVariantList>& rows)
{
    loadRows(rows, dataColumns_);
}

void ResultSet::load(const data::fb::Rows& rows)
{
    QList<int> columns;
    for (const data::fb::Column& column : rows.columns)
        columns.append(findField(column.name));
    for (const int dataColumn : dataColumns_)
        if (!columns.contains(dataColumn))
            throw missingField(fields_[dataColumn].name);
    loadRows(rows.rows, columns);
}

void ResultSet::loadRows(const std::vector<QVariantList>& rows, const QList<int>& columns)
{
    std::vector<QVariantList> loaded;
    loaded.reserve(rows.size());
    for (const QVariantList& row : rows) {
        if (row.size() != columns.size())
            throw ui::DataAccessError(QStringLiteral("%1 values given for %2 data fields")
                                          .arg(row.size())
                                          .arg(columns.size()));
        QVariantList values(fields_.size());
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i] >= 0)
                values[columns[i]] = assigned(columns[i], row[i]);
        calculate(values);
        loaded.push_back(std::move(values));
    }
    beginResetModel();
    rows_ = std::move(loaded);
    endResetModel();
}

void ResultSet::setValue(int row, int column, const QVariant& value)
{
    const Field& field = fields_.at(column);
    QVariant v = assigned(column, value);
    const bool missing = !v.isValid() || (field.kind == FieldKind::Text && v.toString().isEmpty());
    if (field.required && missing)
        throw ui::DataAccessError(QStringLiteral("Field '%1' must have a value").arg(field.name));
    QVariantList& values = rows_.at(row);
    values[column] = std::move(v);
    calculate(values);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

QString ResultSet::displayText(int row, int column) const
{
    const QVariant v = value(row, column);
    if (!v.isValid())
        return {};
    const Field& field = fields_.at(column);
    switch (field.kind) {
    case FieldKind::Text:
        return v.toString();
    case FieldKind::Integer:
        return QString::number(v.toLongLong());
    case FieldKind::Amount:
        return v.value<data::Amount>().toDisplayText(QLocale(), field.formatted);
    }
    return {};
}

int ResultSet::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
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

void ResultSet::calculate(QVariantList& values) const
{
    if (!calc_)
        return;
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].calculated)
            values[i] = QVariant();
    }
    Record record(*this, values);
    calc_(record);
}

} // namespace presentation
