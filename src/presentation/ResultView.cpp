/*
 * Sits as a sort-and-filter proxy over a ResultSet and reads the set's typed columns directly
 * instead of going through its data(). Filtering tests each source row against a Filter whose
 * fields are resolved to columns once, in setFilter(). Sorting keeps a list of keys that
 * lessThan() applies, set either from a semicolon-separated field list or from a named
 * ascending/descending pair over one field. Row colours come from rules matched on one field's
 * value, with alternating colours otherwise. The setters resolve field names first, so an unknown
 * one raises the set's missing-field error before anything changes.
 */
#include "presentation/ResultView.h"

#include "failures/Errors.h"
#include "presentation/Palette.h"

#include <QGuiApplication>
#include <QPalette>

namespace presentation {

namespace {

// Orders the values of one field in two rows; NULL comes first.
int compareValues(const ResultSet& set, int column, int a, int b)
{
    // Two NULLs compare equal, and a NULL sorts before any value: NULL against a value gives
    // int(false) - int(true) = -1.
    const bool aNull = set.isNull(a, column), bNull = set.isNull(b, column);
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    // Texts compare with QString::compare, which is case-sensitive.
    if (set.fields().at(column).kind == FieldKind::Text)
        return set.text(a, column).compare(set.text(b, column));
    // Whole numbers and cents alike.
    const qint64 x = set.integer(a, column), y = set.integer(b, column);
    return x < y ? -1 : (x > y ? 1 : 0);
}

} // namespace

ResultView::ResultView(ResultSet& source, QObject* parent)
    : QSortFilterProxyModel(parent), source_(source)
{
    setSourceModel(&source);
}

void ResultView::setRowRules(const QString& field, QList<RowRule> rules)
{
    // The field is resolved first, so an unknown name raises before the rules change.
    ruleField_ = source_.fieldIndex(field);
    rules_ = std::move(rules);
}

void ResultView::setHintField(const QString& field)
{
    hintField_ = source_.fieldIndex(field);
}

const RowRule* ResultView::ruleOf(const QModelIndex& index, Values values) const
{
    // No rule field, no rules or a NULL value mean no rule; otherwise the first rule whose value
    // equals the field's text wins.
    if (ruleField_ < 0 || rules_.isEmpty())
        return nullptr;
    // The index belongs to this view, while the set is read by source row.
    const int row = mapToSource(index).row();
    // Shown values include typed cells, so the grid's colours follow what is typed; Loaded reads
    // what the row holds.
    const QVariant value = values == Values::Shown ? source_.shownValue(row, ruleField_)
                                                   : source_.value(row, ruleField_);
    if (!value.isValid())
        return nullptr;
    const QString text = value.toString();
    for (const RowRule& rule : rules_)
        if (rule.value == text)
            return &rule;
    return nullptr;
}

void ResultView::setFilter(const Filter& filter)
{
    // Columns are resolved before the filter is kept, so a filter naming an unknown field raises
    // and leaves the current one in force.
    filterColumns_ = columnsOf(filter);
    filter_ = filter;
    invalidateFilter();
}

void ResultView::setFiltered(bool on)
{
    // Turning filtering off keeps the filter for when it is turned on again.
    filtered_ = on;
    invalidateFilter();
}

int ResultView::count(const Filter& filter) const
{
    // Counts over every source row, whether filtering is on or not, without changing what the view
    // shows.
    const QList<int> columns = columnsOf(filter);
    int n = 0;
    for (int row = 0; row < source_.rowCount(); ++row)
        n += accepts(row, filter, columns) ? 1 : 0;
    return n;
}

void ResultView::setIndexFieldNames(const QString& names)
{
    QList<SortKey> keys;
    // Each name is trimmed and sorts ascending: "ENTIDADE;CONTACONTABIL" sorts by ENTIDADE, then
    // by CONTACONTABIL among equal entities.
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts))
        keys.append({source_.fieldIndex(name.trimmed()), false});
    indexFieldNames_ = names;
    // A key order replaces any named sort.
    active_ = -1;
    // When the names equal the load order (compared without case), no keys are set and sortBy()
    // restores the source's order, which already is that one.
    if (names.compare(source_.loadOrder(), Qt::CaseInsensitive) == 0)
        keys.clear(); // already in that order
    sortBy(std::move(keys));
}

void ResultView::defineSortPair(const QString& field)
{
    const int column = source_.fieldIndex(field);
    const QString name = source_.fields().at(column).name;
    // Names are built from the field's own spelling, so field VALOR gives idxVALORAsc and
    // idxVALORDec; the ascending one is put in force.
    definitions_ = {{QStringLiteral("idx") + name + QStringLiteral("Asc"), column, false},
                    {QStringLiteral("idx") + name + QStringLiteral("Dec"), column, true}};
    setActiveSort(definitions_.first().name);
}

void ResultView::setActiveSort(const QString& name)
{
    for (int i = 0; i < definitions_.size(); ++i) {
        // Names match without regard to case.
        if (definitions_[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            // As with the key order, only one of the two orders is in force.
            active_ = i;
            indexFieldNames_.clear();
            sortBy({{definitions_[i].column, definitions_[i].descending}});
            return;
        }
    }
    // An unknown name leaves the sort in force as it was.
    throw failures::DataAccessError(QStringLiteral("Index '%1' not found").arg(name));
}

QString ResultView::activeSort() const
{
    return active_ < 0 ? QString() : definitions_.at(active_).name;
}

bool ResultView::titleClick(const QString& field)
{
    const int column = source_.fieldIndex(field);
    // Calculated fields are not sortable, and false tells the caller nothing changed.
    if (source_.fields().at(column).calculated)
        return false;
    const QString name = source_.fields().at(column).name;
    const QString ascending = QStringLiteral("idx") + name + QStringLiteral("Asc");
    const QString descending = QStringLiteral("idx") + name + QStringLiteral("Dec");
    // A click on the column of the named sort in force flips its direction, so idxVALORAsc becomes
    // idxVALORDec. A click on the field that alone forms the key order, already ascending, goes
    // descending. Any other click sorts ascending by the clicked field.
    if (active_ >= 0 && definitions_.at(active_).column == column) {
        setActiveSort(activeSort() == ascending ? descending : ascending);
    } else if (active_ < 0 && indexFieldNames_.compare(name, Qt::CaseInsensitive) == 0) {
        defineSortPair(name);
        setActiveSort(descending);
    } else {
        defineSortPair(name);
    }
    return true;
}

QVariant ResultView::value(int row, const QString& field) const
{
    // Rows are positions in this view, mapped to the set's row through column 0.
    return source_.value(mapToSource(index(row, 0)).row(), field);
}

QString ResultView::displayText(int row, const QString& field) const
{
    return source_.displayText(mapToSource(index(row, 0)).row(), source_.fieldIndex(field));
}

QString ResultView::shownText(int row, const QString& field) const
{
    return source_.shownText(mapToSource(index(row, 0)).row(), source_.fieldIndex(field));
}

QVariant ResultView::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::BackgroundRole:
        // A matching rule colours the whole row; other rows alternate.
        if (const RowRule* rule = ruleOf(index))
            return rule->colours.background;
        // Position in this view, counted from 1: odd rows light, even rows green.
        return index.row() % 2 == 0 ? colour::oddRow : colour::evenRow;
    case Qt::ForegroundRole: {
        const RowRule* rule = ruleOf(index);
        // Rows without a rule are black; a rule with no foreground colour takes the palette's
        // window text.
        if (!rule)
            return QColor(Qt::black);
        return rule->colours.foreground.isValid()
                   ? rule->colours.foreground
                   : QGuiApplication::palette().color(QPalette::WindowText);
    }
    case SelectedBackgroundRole: {
        const RowRule* rule = ruleOf(index);
        return rule ? rule->colours.selectedBackground : colour::selectedCell;
    }
    case SelectedForegroundRole: {
        const RowRule* rule = ruleOf(index);
        return rule ? rule->colours.selectedForeground : QColor(Qt::black);
    }
    case RuleBackgroundRole: {
        // What the rows hold, as the cells written beside it: a typed value is only a look.
        const RowRule* rule = ruleOf(index, Values::Loaded);
        return rule ? QVariant(rule->colours.background) : QVariant();
    }
    case HintRole:
        // The hint field's loaded value, or NULL when no hint field is set.
        return hintField_ < 0 ? QVariant() : source_.value(mapToSource(index).row(), hintField_);
    default:
        // Other roles come from the set, through the proxy's mapping.
        return QSortFilterProxyModel::data(index, role);
    }
}

bool ResultView::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // With filtering off every row passes.
    return !filtered_ || accepts(sourceRow, filter_, filterColumns_);
}

bool ResultView::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // Equal keys keep the loaded order: the proxy sorts stably.
    for (const SortKey& key : keys_) {
        // lessThan() receives source indexes, so their rows read the set directly; the column the
        // proxy sorts on is ignored, and the keys decide.
        const int c = compareValues(source_, key.column, left.row(), right.row());
        if (c != 0)
            return key.descending ? c > 0 : c < 0;
    }
    return false;
}

QList<int> ResultView::columnsOf(const Filter& filter) const
{
    QList<int> columns;
    // An unknown field raises here, before any row is tested.
    for (const Condition& c : filter.conditions())
        columns.append(source_.fieldIndex(c.field));
    return columns;
}

bool ResultView::accepts(int sourceRow, const Filter& filter, const QList<int>& columns) const
{
    const QList<Condition>& conditions = filter.conditions();
    for (int i = 0; i < conditions.size(); ++i) {
        const Condition& c = conditions[i];
        const int column = columns[i];
        const QVariant v = source_.value(sourceRow, column);
        // Every condition must hold, and a NULL value meets none.
        if (!v.isValid())
            return false;
        if (c.match == Condition::Match::Equals &&
            source_.fields().at(column).kind == FieldKind::Integer) {
            // "ENTIDADE = '012'" names entity 12: the text is read as a number.
            bool ok = false;
            // Text that is no number, such as "ABC", never matches, while "012" matches 12.
            if (c.value.toLongLong(&ok) != v.toLongLong() || !ok)
                return false;
            continue;
        }
        // Amounts compare as plain text; other kinds by QVariant's text.
        QString text = source_.fields().at(column).kind == FieldKind::Amount
                           ? v.value<data::Amount>().toPlainText()
                           : v.toString();
        // Only the row's text is upper-cased; the condition value is compared as given.
        if (c.upper)
            text = text.toUpper();
        // Any match other than Equals or StartsWith is taken as contains.
        const bool match = c.match == Condition::Match::Equals       ? text == c.value
                           : c.match == Condition::Match::StartsWith ? text.startsWith(c.value)
                                                                     : text.contains(c.value);
        if (!match)
            return false;
    }
    return true;
}

void ResultView::sortBy(QList<SortKey> keys)
{
    keys_ = std::move(keys);
    // With no keys, sort(-1) gives back the source's order. Otherwise sorting is always asked on
    // column 0, ascending, since lessThan() ignores the column; when column 0 already is the sort
    // column, invalidate() sorts again under the new keys.
    if (keys_.isEmpty())
        sort(-1); // the source's own order
    else if (sortColumn() != 0)
        sort(0);
    else
        invalidate();
}

} // namespace presentation
