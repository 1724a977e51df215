#pragma once

#include "presentation/Filter.h"
#include "presentation/ResultSet.h"
#include "presentation/Roles.h"

#include <QColor>
#include <QSortFilterProxyModel>

namespace presentation {

// How the rows of one kind are painted. An invalid foreground stands for the style's
// window-text colour, read when the cell is painted.
struct RowColours {
    QColor background;
    QColor foreground;
    QColor selectedBackground;
    QColor selectedForeground;
};

// The colours of the rows whose value in the rule field equals `value`.
struct RowRule {
    QString value;
    RowColours colours;
};

// What the grid and the reports see of a result set: its rows under the filter, in the order
// of the key fields or of the active sort definition. Rows that no rule names alternate in
// two light colours by their position in this view, so filtering and sorting recolour them.
class ResultView : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ResultView(ResultSet& source, QObject* parent = nullptr);

    // The rules that colour rows by the value of one field; they replace earlier ones.
    void setRowRules(const QString& field, QList<RowRule> rules);
    // The field whose text the grid shows as the hint of a row.
    void setHintField(const QString& field);

    // One expression and one switch; switching off keeps the expression.
    void setFilter(const Filter& filter);
    const Filter& filter() const { return filter_; }
    void setFiltered(bool on);
    bool isFiltered() const { return filtered_; }
    // Rows among all loaded rows that meet the filter; the view is left as it is.
    int count(const Filter& filter) const;

    // Key order, field names separated by ";" ("ENTIDADE;CONTACONTABIL"). Setting it makes
    // no sort definition active. The key order the rows were read in (ResultSet::loadOrder)
    // is kept as read: the database ordered them, and its order is the one that counts.
    void setIndexFieldNames(const QString& names);
    const QString& indexFieldNames() const { return indexFieldNames_; }

    // Replaces every sort definition by "idx" + F + "Asc" and "idx" + F + "Dec" and makes the
    // ascending one active.
    void defineSortPair(const QString& field);
    // Makes a defined sort active; raises "Index 'X' not found" otherwise.
    void setActiveSort(const QString& name);
    // The active sort definition's name; empty while the key order rules.
    QString activeSort() const;
    // Its column and direction; -1 while the key order rules.
    int activeSortColumn() const { return active_ < 0 ? -1 : definitions_.at(active_).column; }
    bool activeSortDescending() const
    {
        return active_ >= 0 && definitions_.at(active_).descending;
    }

    // A click on the title of the column showing field F: first click ascending, the next
    // descending and so on. Returns false when the click is ignored (calculated fields).
    bool titleClick(const QString& field);

    // Reading by view row, in the grid's order: the rows' values as loaded, and what the
    // grid shows of them (typed values included).
    QVariant value(int row, const QString& field) const;
    QString displayText(int row, const QString& field) const;
    QString shownText(int row, const QString& field) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    struct SortDefinition {
        QString name;
        int column;
        bool descending;
    };
    struct SortKey {
        int column;
        bool descending;
    };

    QList<int> columnsOf(const Filter& filter) const;
    bool accepts(int sourceRow, const Filter& filter, const QList<int>& columns) const;
    void sortBy(QList<SortKey> keys);

    // The rule of a view row; null for a row no rule names. The grid colours a row by what
    // it shows, typed values included; what is written out goes by what the row holds.
    enum class Values { Shown, Loaded };
    const RowRule* ruleOf(const QModelIndex& index, Values values = Values::Shown) const;

    ResultSet& source_;
    int ruleField_ = -1;
    QList<RowRule> rules_;
    int hintField_ = -1;

    Filter filter_;
    QList<int> filterColumns_;
    bool filtered_ = false;

    QString indexFieldNames_;
    QList<SortDefinition> definitions_;
    int active_ = -1;
    QList<SortKey> keys_;
};

} // namespace presentation
