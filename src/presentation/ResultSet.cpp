/*
 * Keeps loaded rows column by column and serves them as a table model. loadRows() clears
 * everything, appends rows in blocks and stores each value by the cheapest path that fits: raw
 * numbers, values already in the field's type through putAsRead(), or values converted by
 * assigned(). It then runs the calculated-fields step on the row. Reads go through ColumnValues,
 * where an empty vector means all NULL, so put(), putNumber() and putShared() allocate a column
 * only on its first non-NULL value. Grid edits never touch the stored values: setData() records
 * them in looks_, keyed by row, and Record lets the calculated-fields step read and write either
 * the stored row or such a look; a load drops every look.
 */
#include "presentation/ResultSet.h"

#include "failures/Errors.h"
#include "presentation/AmountEntry.h"
#include "presentation/Roles.h"
#include "ui/Conversions.h"

#include <QFont>
#include <QLocale>
#include <QSet>

namespace presentation {

namespace {

// A non-null empty string kept once, so every empty text stored by putShared() shares it; a null
// QString would read back as NULL.
const QString& emptyText()
{
    static const QString empty = QStringLiteral("");
    return empty;
}

// In number and amount fields, text made only of spaces counts as no value (see assigned()), so a
// cell cleared to spaces stores NULL.
bool isBlankText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

} // namespace

QVariant Record::value(const QString& field) const
{
    // An unknown name raises the missing-field error through fieldIndex(); names match without
    // regard to letter case.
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
    // Over a look (a row with typed cells), typed values come first, then the calculated values
    // worked out over them, and only then what the row holds.
    if (look_) {
        const auto typed = look_->typed.constFind(column);
        if (typed != look_->typed.cend())
            return *typed;
        const auto calculated = look_->calculated.constFind(column);
        if (calculated != look_->calculated.cend())
            return *calculated;
    }
    return set_.value(row_, column);
}

data::Amount Record::amount(int column) const
{
    // A look holds QVariants, so the amount is read back from one; without a look the stored cents
    // are read directly, and NULL gives an empty amount.
    if (look_) {
        const QVariant v = value(column);
        return v.isValid() ? v.value<data::Amount>() : data::Amount();
    }
    return set_.amount(row_, column);
}

void Record::setValue(int column, const QVariant& value)
{
    // Over a look the value, converted as the field keeps it, goes into the look's calculated
    // values and the stored row stays as loaded; otherwise it is converted and stored.
    if (look_)
        look_->calculated.insert(column, set_.assigned(column, value));
    else
        set_.store(row_, column, value);
}

ResultSet::ResultSet(QList<Field> fields, QObject* parent)
    : QAbstractTableModel(parent), fields_(std::move(fields)), columns_(fields_.size())
{
    // Names are indexed upper-cased for case-blind lookup, and of two fields with the same name
    // the later one wins. Data columns are the non-calculated fields in field order, the order in
    // which load(rows) expects the values.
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

failures::DataAccessError ResultSet::missingField(const QString& name) const
{
    return failures::DataAccessError::fieldNotFound(name, objectName());
}

QList<int> ResultSet::fieldsOf(const std::vector<data::fb::Column>& columns) const
{
    // Query columns map by name to field indexes, in the query's order, and a column with no field
    // maps to -1, which loading skips. Extra columns are accepted, but every data field must be
    // matched, or the missing-field error names the first one lacking.
    QList<int> fields;
    for (const data::fb::Column& column : columns)
        fields.append(findField(column.name));
    for (const int dataColumn : dataColumns_)
        if (!fields.contains(dataColumn))
            throw missingField(fields_[dataColumn].name);
    return fields;
}

namespace {

// A row being loaded, read alike whether it comes as a list or straight from the database;
// numbers fetched from the database are read without a QVariant.
qsizetype sizeOf(const QVariantList& row)
{
    return row.size();
}
bool isNullAt(const QVariantList& row, int i)
{
    return row[i].isNull();
}
std::optional<qint64> numberAt(const QVariantList&, int, FieldKind)
{
    // Values from a list always take the QVariant path.
    return std::nullopt;
}
QVariant valueAt(const QVariantList& row, int i)
{
    return row[i];
}

qsizetype sizeOf(const data::fb::FetchedRow&)
{
    return -1; // the query's own columns
}
bool isNullAt(const data::fb::FetchedRow& row, int i)
{
    return row.isNull(i);
}
std::optional<qint64> numberAt(const data::fb::FetchedRow& row, int i, FieldKind kind)
{
    // Amount and integer fields read their cents or integer straight from the fetched row; text
    // fields go through valueAt().
    return kind == FieldKind::Amount    ? row.cents(i)
           : kind == FieldKind::Integer ? row.integer(i)
                                        : std::nullopt;
}
QVariant valueAt(const data::fb::FetchedRow& row, int i)
{
    return row.value(i);
}

} // namespace

template <typename Row, typename Produce>
void ResultSet::loadRows(const QList<int>& columns, Produce&& produce)
{
    // The whole model is reset, so views drop their indexes before the old rows are freed.
    beginResetModel();
    resize(0);
    looks_.clear(); // typed values are gone with the rows they were typed over
    // Equal texts share one copy: names, tags and field lists repeat from row to row.
    std::vector<QSet<QString>> shared(fields_.size());
    const auto add = [&](const Row& row) {
        // A list must hold exactly one value per mapped column, so three values for two data
        // fields raise "3 values given for 2 data fields". A fetched row reports -1 and skips this
        // check, since its columns are the query's own.
        if (const qsizetype size = sizeOf(row); size >= 0 && size != columns.size())
            throw failures::DataAccessError(
                QStringLiteral("%1 values given for %2 data fields").arg(size).arg(columns.size()));
        const int r = appendRow();
        for (int i = 0; i < columns.size(); ++i) {
            const int c = columns[i];
            // Unmatched query columns and NULLs need nothing stored: appendRow() leaves every
            // field NULL.
            if (c < 0 || isNullAt(row, i)) // a new row holds NULL
                continue;
            // The fastest path comes first: numbers taken from the fetched row without a QVariant,
            // then values already in the field's type. Only what is left is converted by
            // assigned(), which may raise.
            if (const std::optional<qint64> n = numberAt(row, i, fields_[c].kind)) {
                putNumber(r, c, *n);
                continue;
            }
            const QVariant value = valueAt(row, i);
            if (putAsRead(r, c, value, shared[std::size_t(c)]))
                continue;
            const QVariant v = assigned(c, value);
            if (fields_[c].kind == FieldKind::Text && v.isValid())
                putShared(r, c, v.toString(), shared[std::size_t(c)]);
            else
                put(r, c, v);
        }
        // Calculated fields are worked out once all data fields of the row are in.
        calculate(r);
    };
    try {
        produce(add);
    } catch (...) {
        resize(0);
        endResetModel();
        throw;
    }
    resize(rows_); // no room kept beyond the rows read
    endResetModel();
}

void ResultSet::load(const std::vector<QVariantList>& rows)
{
    // Values are positional: value i belongs to the i-th data field.
    loadRows<QVariantList>(dataColumns_, [&rows](const auto& add) {
        for (const QVariantList& row : rows)
            add(row);
    });
}

void ResultSet::load(const data::fb::Rows& rows)
{
    loadRows<QVariantList>(fieldsOf(rows.columns), [&rows](const auto& add) {
        for (const QVariantList& row : rows.rows)
            add(row);
    });
}

void ResultSet::load(data::fb::Statement& query)
{
    // Rows are stored as they are fetched, without first being collected in a list.
    loadRows<data::fb::FetchedRow>(fieldsOf(query.columns()),
                                   [&query](const auto& add) { query.fetch({}, add); });
}

bool ResultSet::putAsRead(int row, int column, const QVariant& value, QSet<QString>& shared)
{
    // A query's values mostly come in the field's own type, within its width: kept as they
    // are, without the conversions of assigned(). Anything else goes the long way.
    const Field& field = fields_[column];
    switch (field.kind) {
    case FieldKind::Text: {
        if (value.typeId() != QMetaType::QString)
            return false;
        const QString& text = *static_cast<const QString*>(value.constData());
        // A text longer than the field's width goes through assigned() to be cut: "ABCDE" in a
        // field of size 3 is kept as "ABC". A size of 0 or less sets no limit.
        if (text.isNull() || (field.size > 0 && text.size() > field.size))
            return false;
        putShared(row, column, text, shared);
        return true;
    }
    case FieldKind::Integer:
        // Only Int and LongLong are taken as they are; other number types and texts are converted
        // by assigned().
        if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
            return false;
        putNumber(row, column, value.toLongLong());
        return true;
    case FieldKind::Amount: {
        if (value.metaType() != QMetaType::fromType<data::Amount>())
            return false;
        const auto* amount = static_cast<const data::Amount*>(value.constData());
        // An empty amount is left to assigned(), which keeps it as NULL.
        if (amount->isEmpty())
            return false;
        putNumber(row, column, amount->cents());
        return true;
    }
    }
    return false;
}

void ResultSet::putNumber(int row, int column, qint64 number)
{
    ColumnValues& values = columns_[std::size_t(column)];
    // The first non-NULL number of a column allocates it, filled with kNull for every allocated
    // row, so the rows before it stay NULL.
    if (values.numbers.empty())
        values.numbers.assign(std::size_t(allocated_), kNull);
    values.numbers[std::size_t(row)] = number;
}

void ResultSet::putShared(int row, int column, const QString& text, QSet<QString>& shared)
{
    // An empty text is a value, not NULL.
    const QString& kept = text.isNull() ? emptyText() : text;
    // Equal texts of a column are stored as copies of one set entry, so they share QString's data
    // instead of each holding its own.
    auto it = shared.constFind(kept);
    if (it == shared.cend())
        it = shared.insert(kept);
    ColumnValues& values = columns_[std::size_t(column)];
    if (values.texts.empty())
        values.texts.resize(std::size_t(allocated_));
    values.texts[std::size_t(row)] = *it;
}

void ResultSet::resize(int rows)
{
    for (ColumnValues& values : columns_) {
        // With rows == 0 the vectors' capacity is released as well, which resize alone would keep.
        if (rows == 0) {
            // Every column starts out holding nothing again.
            std::vector<QString>().swap(values.texts);
            std::vector<qint64>().swap(values.numbers);
        }
        // Only columns that hold values grow or shrink. New number slots are kNull and new text
        // slots null QStrings, so added rows are NULL.
        if (!values.texts.empty())
            values.texts.resize(std::size_t(rows));
        if (!values.numbers.empty())
            values.numbers.resize(std::size_t(rows), kNull);
    }
    // A caller that makes room beyond the rows in use, such as appendRow(), sets rows_ back
    // afterwards.
    rows_ = rows;
    allocated_ = rows;
}

QVariant ResultSet::value(int row, int column) const
{
    // Unlike the typed reads (isNull(), text(), integer(), amount()), this read checks its bounds
    // and raises for a row or column outside the set.
    if (row < 0 || row >= rows_ || column < 0 || column >= fields_.size())
        throw failures::DataAccessError::recordOutOfRange(row);
    const ColumnValues& values = columns_[std::size_t(column)];
    switch (fields_[column].kind) {
    case FieldKind::Text: {
        const QString& t = values.text(row);
        return t.isNull() ? QVariant() : QVariant(t);
    }
    case FieldKind::Integer: {
        const qint64 n = values.number(row);
        return n == kNull ? QVariant() : QVariant(n);
    }
    case FieldKind::Amount: {
        const qint64 n = values.number(row);
        // Amounts are kept as cents and rebuilt here.
        return n == kNull ? QVariant() : QVariant::fromValue(data::Amount::fromCents(n));
    }
    }
    return {};
}

bool ResultSet::isNull(int row, int column) const
{
    const ColumnValues& values = columns_[std::size_t(column)];
    return fields_[column].kind == FieldKind::Text ? values.text(row).isNull()
                                                   : values.number(row) == kNull;
}

data::Amount ResultSet::amount(int row, int column) const
{
    const qint64 n = columns_[std::size_t(column)].number(row);
    return n == kNull ? data::Amount() : data::Amount::fromCents(n);
}

void ResultSet::store(int row, int column, const QVariant& value)
{
    put(row, column, assigned(column, value));
}

void ResultSet::put(int row, int column, const QVariant& value)
{
    ColumnValues& values = columns_[std::size_t(column)];
    if (fields_[column].kind == FieldKind::Text) {
        // NULL clears the slot only where the column holds values; a column still empty already
        // reads NULL everywhere.
        if (!value.isValid()) {
            if (!values.texts.empty())
                values.texts[std::size_t(row)] = QString();
            return;
        }
        if (values.texts.empty())
            values.texts.resize(std::size_t(allocated_));
        QString t = value.toString();
        // An empty text is a value, not NULL.
        values.texts[std::size_t(row)] = t.isNull() ? QStringLiteral("") : std::move(t);
        return;
    }
    if (!value.isValid()) {
        if (!values.numbers.empty())
            values.numbers[std::size_t(row)] = kNull;
        return;
    }
    if (values.numbers.empty())
        values.numbers.assign(std::size_t(allocated_), kNull);
    // Amounts keep their cents, integers their value.
    values.numbers[std::size_t(row)] = fields_[column].kind == FieldKind::Amount
                                           ? value.value<data::Amount>().cents()
                                           : value.toLongLong();
}

int ResultSet::appendRow()
{
    // Room grows 4096 rows at a time. resize() sets rows_ to the new room, so rows_ is set back
    // and the new rows wait as NULL: at 4096 rows the room becomes 8192 and the row returned is
    // 4096.
    if (rows_ == allocated_) {
        // Room for rows to come, made in steps: a long read grows each column a few times,
        // not once a row.
        const int rows = rows_;
        resize(rows_ + 4096);
        rows_ = rows;
    }
    return rows_++;
}

QString ResultSet::displayText(int row, int column) const
{
    // NULL shows as empty text in every kind.
    if (isNull(row, column))
        return {};
    const Field& field = fields_.at(column);
    switch (field.kind) {
    case FieldKind::Text:
        return text(row, column);
    case FieldKind::Integer:
        return QString::number(integer(row, column));
    case FieldKind::Amount:
        // Amounts are formatted in the default locale, as the field's formatted flag asks.
        return amount(row, column).toDisplayText(QLocale(), field.formatted);
    }
    return {};
}

QVariant ResultSet::shownValue(int row, int column) const
{
    // The same order as Record::value() over a look: typed, then recalculated, then loaded.
    const auto look = looks_.constFind(row);
    if (look != looks_.cend()) {
        if (const auto typed = look->typed.constFind(column); typed != look->typed.cend())
            return *typed;
        if (const auto calculated = look->calculated.constFind(column);
            calculated != look->calculated.cend())
            return *calculated;
    }
    return value(row, column);
}

QString ResultSet::shownText(int row, int column) const
{
    const auto look = looks_.constFind(row);
    // Rows with no typed cells take the cheaper path over the stored values.
    if (look == looks_.cend())
        return displayText(row, column);
    const QVariant v = shownValue(row, column);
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

bool ResultSet::isTyped(int row, int column) const
{
    const auto look = looks_.constFind(row);
    return look != looks_.cend() && look->typed.contains(column);
}

void ResultSet::checkTyped(int column, const QVariant& value) const
{
    const Field& field = fields_.at(column);
    // assigned() converts the value as it would be stored, so text a number or amount field cannot
    // take raises here. A required field also refuses NULL and, for texts, an empty string.
    const QVariant v = assigned(column, value);
    const bool missing = !v.isValid() || (field.kind == FieldKind::Text && v.toString().isEmpty());
    if (field.required && missing)
        throw failures::DataAccessError::fieldMustHaveValue(field.name);
}

int ResultSet::rowCount(const QModelIndex& parent) const
{
    // A flat table: no index has children.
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
        // Display and edit both give the typed value when there is one, so an editor opens on what
        // the cell shows.
        return shownText(index.row(), index.column());
    case Qt::FontRole: {
        if (!isTyped(index.row(), index.column()))
            return {};
        // Only the style is set: the grid's own face and size are kept.
        QFont typed;
        typed.setItalic(true);
        return typed;
    }
    case Qt::TextAlignmentRole:
        // Texts align left, numbers and amounts right.
        return fields_.at(index.column()).kind == FieldKind::Text
                   ? int(Qt::AlignLeft | Qt::AlignVCenter)
                   : int(Qt::AlignRight | Qt::AlignVCenter);
    case ValueRole:
        // ValueRole gives the loaded value, never a typed one.
        return value(index.row(), index.column());
    default:
        return {};
    }
}

QVariant ResultSet::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    // The custom header roles give each field's name, kind and whether the grid shows it.
    const Field& field = fields_.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return field.title();
    case FieldNameRole:
        return field.name;
    case FieldKindRole:
        return int(field.kind);
    case GridColumnRole:
        return field.shown();
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags ResultSet::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // Calculated fields cannot be typed into.
    if (!fields_.at(index.column()).calculated)
        f |= Qt::ItemIsEditable;
    return f;
}

bool ResultSet::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || fields_.at(index.column()).calculated)
        return false;
    QVariant typed;
    // The value is checked and converted before anything changes, so a refused edit leaves looks_
    // untouched.
    try {
        checkTyped(index.column(), value);
        typed = assigned(index.column(), value);
    } catch (const failures::Error&) {
        return false; // the editor tells why; the model stays as it was
    }
    const int row = index.row();
    // The row's look is created with its first typed cell and lasts until the next load.
    RowLook& look = looks_[row];
    look.typed.insert(index.column(), typed);
    calculateLook(row, look);
    // The whole row is reported changed, since the recalculation may change any of its calculated
    // fields.
    emit dataChanged(this->index(row, 0), this->index(row, columnCount() - 1));
    return true;
}

QVariant ResultSet::assigned(int column, const QVariant& value) const
{
    // NULL stays NULL, and so does blank text in number and amount fields; text fields keep blank
    // text as a value.
    if (!value.isValid() || value.isNull() ||
        (fields_.at(column).kind != FieldKind::Text && isBlankText(value)))
        return {};
    const Field& field = fields_.at(column);
    switch (field.kind) {
    case FieldKind::Text: {
        QString text = value.toString();
        // A width of 0 or less leaves the text whole.
        if (field.size > 0)
            text.truncate(field.size);
        return text;
    }
    case FieldKind::Integer:
        // Text is read by ui::toInteger(); other values by QVariant's own conversion.
        return value.typeId() == QMetaType::QString ? ui::toInteger(value.toString())
                                                    : value.toLongLong();
    case FieldKind::Amount: {
        // Amount values pass as they are; anything else is parsed as text in the default locale,
        // and an empty result becomes NULL.
        const data::Amount amount = value.metaType() == QMetaType::fromType<data::Amount>()
                                        ? value.value<data::Amount>()
                                        : typedAmount(value.toString(), QLocale());
        return amount.isEmpty() ? QVariant() : QVariant::fromValue(amount);
    }
    }
    return {};
}

void ResultSet::calculateLook(int row, RowLook& look)
{
    // Each edit works the calculated values out anew; with no calculated-fields step the look
    // holds typed values only.
    look.calculated.clear();
    if (!calc_)
        return;
    // Every calculated field starts as NULL in the look; without this entry Record::value() would
    // fall through to the stored calculated value.
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].calculated)
            look.calculated.insert(i, QVariant());
    // The Record carries the look, so the step reads typed values first and its setValue() writes
    // into the look, not into the stored row.
    Record record(*this, row, &look);
    calc_(record);
}

void ResultSet::calculate(int row)
{
    if (!calc_)
        return;
    // Calculated fields are reset to NULL before the step runs, so it starts from NULL as
    // calculateLook() does.
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_[i].calculated)
            put(row, i, QVariant());
    }
    // With no look, the Record writes through store() into the row itself.
    Record record(*this, row);
    calc_(record);
}

} // namespace presentation
