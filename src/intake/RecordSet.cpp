#include "intake/RecordSet.h"

#include "ui/Errors.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace intake {

RecordSet::RecordSet(std::vector<FieldDef> layout) : layout_(std::move(layout)) {}

void RecordSet::recreate()
{
    close();
    open_ = true;
}

void RecordSet::close()
{
    open_ = false;
    rows_.clear();
    pending_.reset();
    order_.clear();
}

int RecordSet::fieldIndex(const QString& name) const
{
    for (std::size_t i = 0; i < layout_.size(); ++i) {
        if (layout_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    throw ui::DataAccessError(QStringLiteral("Field '%1' not found").arg(name));
}

void RecordSet::requireOpen() const
{
    if (!open_)
        throw ui::DataAccessError(
            QStringLiteral("Cannot perform this operation on a closed dataset"));
}

void RecordSet::append()
{
    requireOpen();
    settle();
    pending_.emplace(Row{std::vector<QVariant>(layout_.size())});
    pendingModified_ = false;
}

RecordSet::Row& RecordSet::pendingRow()
{
    if (!pending_)
        throw ui::DataAccessError(QStringLiteral("Dataset not in edit or insert mode"));
    return *pending_;
}

void RecordSet::setText(const QString& field, const QString& text)
{
    const int i = fieldIndex(field);
    Row& row = pendingRow();
    const FieldDef& def = layout_[std::size_t(i)];
    QVariant value;
    if (def.type == FieldDef::String) {
        value = text.left(def.width);
    } else if (def.type == FieldDef::Amount) {
        const std::optional<data::Amount> amount = data::Amount::parse(text);
        if (!amount)
            throw ui::ConversionError(
                QStringLiteral("'%1' is not a valid floating point value").arg(text));
        if (!amount->isEmpty())
            value = QVariant::fromValue(*amount);
    } else if (!text.isEmpty()) {
        const qint64 number = ui::toInteger(text);
        if (number < std::numeric_limits<qint32>::min() ||
            number > std::numeric_limits<qint32>::max())
            throw ui::ConversionError::notInteger(text);
        value = number;
    }
    row.values[std::size_t(i)] = value;
    pendingModified_ = true;
}

void RecordSet::setAmount(const QString& field, const data::Amount& amount)
{
    const int i = fieldIndex(field);
    if (layout_[std::size_t(i)].type != FieldDef::Amount)
        throw ui::DataAccessError(QStringLiteral("Field '%1' is not an amount").arg(field));
    pendingRow().values[std::size_t(i)] =
        amount.isEmpty() ? QVariant() : QVariant::fromValue(amount);
    pendingModified_ = true;
}

void RecordSet::setSource(qint64 offset)
{
    pendingRow().source = offset;
}

QString RecordSet::pendingText(const QString& field) const
{
    const int i = fieldIndex(field);
    if (!pending_)
        throw ui::DataAccessError(QStringLiteral("Dataset not in edit or insert mode"));
    return textOf(pending_->values[std::size_t(i)]);
}

void RecordSet::post()
{
    rows_.push_back(std::move(pendingRow()));
    pending_.reset();
    order_.clear();
}

void RecordSet::cancel()
{
    pending_.reset();
}

void RecordSet::settle()
{
    if (pending_ && pendingModified_)
        post();
    pending_.reset();
}

qsizetype RecordSet::recordCount()
{
    requireOpen();
    settle();
    return qsizetype(rows_.size());
}

const RecordSet::Row& RecordSet::rowAt(qsizetype row)
{
    requireOpen();
    settle();
    if (row < 0 || row >= qsizetype(rows_.size()))
        throw ui::DataAccessError(QStringLiteral("Record %1 out of range").arg(row));
    if (indexFields_.empty())
        return rows_[std::size_t(row)];
    if (order_.empty()) {
        order_.resize(rows_.size());
        std::iota(order_.begin(), order_.end(), qsizetype(0));
        std::stable_sort(order_.begin(), order_.end(), [this](qsizetype a, qsizetype b) {
            return lessByIndex(rows_[std::size_t(a)], rows_[std::size_t(b)]);
        });
    }
    return rows_[std::size_t(order_[std::size_t(row)])];
}

bool RecordSet::lessByIndex(const Row& a, const Row& b) const
{
    for (int f : indexFields_) {
        const QVariant& x = a.values[std::size_t(f)];
        const QVariant& y = b.values[std::size_t(f)];
        // An empty field sorts first.
        if (x.isValid() != y.isValid())
            return !x.isValid();
        if (!x.isValid())
            continue;
        if (layout_[std::size_t(f)].type == FieldDef::Integer) {
            if (x.toLongLong() != y.toLongLong())
                return x.toLongLong() < y.toLongLong();
        } else if (layout_[std::size_t(f)].type == FieldDef::Amount) {
            const qint64 cx = x.value<data::Amount>().cents(), cy = y.value<data::Amount>().cents();
            if (cx != cy)
                return cx < cy;
        } else if (const int c = x.toString().compare(y.toString()); c != 0) {
            return c < 0;
        }
    }
    return false;
}

QString RecordSet::textOf(const QVariant& value) const
{
    if (!value.isValid())
        return {};
    if (value.metaType() == QMetaType::fromType<data::Amount>())
        return value.value<data::Amount>().toPlainText();
    return value.toString();
}

QString RecordSet::text(qsizetype row, const QString& field)
{
    return text(row, fieldIndex(field));
}

QString RecordSet::text(qsizetype row, int field)
{
    return textOf(rowAt(row).values.at(std::size_t(field)));
}

data::Amount RecordSet::amount(qsizetype row, const QString& field)
{
    return amount(row, fieldIndex(field));
}

data::Amount RecordSet::amount(qsizetype row, int field)
{
    const QVariant& value = rowAt(row).values.at(std::size_t(field));
    if (layout_[std::size_t(field)].type != FieldDef::Amount)
        throw ui::DataAccessError(
            QStringLiteral("Field '%1' is not an amount").arg(layout_[std::size_t(field)].name));
    return value.isValid() ? value.value<data::Amount>() : data::Amount();
}

qint64 RecordSet::source(qsizetype row)
{
    return rowAt(row).source;
}

void RecordSet::setIndexFieldNames(const QString& names)
{
    std::vector<int> fields;
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
        fields.push_back(fieldIndex(name.trimmed()));
    indexFields_ = std::move(fields);
    order_.clear();
}

const std::vector<FieldDef>& currentAccountLayout()
{
    static const std::vector<FieldDef> layout{
        {QStringLiteral("TAG"), FieldDef::String, 80},
        {QStringLiteral("CAMPOS"), FieldDef::String, 200},
        {QStringLiteral("MES"), FieldDef::Integer, 0},
        {QStringLiteral("CONTA"), FieldDef::String, 20},
        {QStringLiteral("ENTIDADE"), FieldDef::Integer, 0},
        {QStringLiteral("CORRENTE"), FieldDef::String, 200},
        {QStringLiteral("NATINICIAL"), FieldDef::String, 1},
        {QStringLiteral("SALDOINICIAL"), FieldDef::Amount, 0},
        {QStringLiteral("MOVIMENTOCREDITO"), FieldDef::Amount, 0},
        {QStringLiteral("MOVIMENTODEBITO"), FieldDef::Amount, 0},
        {QStringLiteral("SALDOFINAL"), FieldDef::Amount, 0},
        {QStringLiteral("NOME_CONPLA"), FieldDef::String, 255},
        {QStringLiteral("NATFINAL"), FieldDef::String, 1},
        {QStringLiteral("SITUACAO"), FieldDef::String, 2}};
    return layout;
}

const std::vector<FieldDef>& ledgerLayout()
{
    static const std::vector<FieldDef> layout{
        {QStringLiteral("ENTIDADE"), FieldDef::Integer, 0},
        {QStringLiteral("CONTACONTABIL"), FieldDef::String, 20},
        {QStringLiteral("NATINICIAL"), FieldDef::String, 1},
        {QStringLiteral("SALDOINICIAL"), FieldDef::Amount, 0},
        {QStringLiteral("MOVIMENTOCREDITO"), FieldDef::Amount, 0},
        {QStringLiteral("MOVIMENTODEBITO"), FieldDef::Amount, 0},
        {QStringLiteral("SALDOFINAL"), FieldDef::Amount, 0},
        {QStringLiteral("NATFINAL"), FieldDef::String, 1},
        {QStringLiteral("SITUACAO"), FieldDef::String, 2},
        {QStringLiteral("NOME_CONPLA"), FieldDef::String, 90}};
    return layout;
}

} // namespace intake
