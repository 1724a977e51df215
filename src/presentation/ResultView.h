#pragma once

#include "presentation/Filter.h"
#include "presentation/ResultSet.h"

#include <QSortFilterProxyModel>

namespace presentation {

// Roles the grid reads besides Qt's own.
enum GridRole {
    // Background of a selected or focused cell.
    SelectedBackgroundRole = Qt::UserRole + 1,
    // Its text colour: white on the black of a "DF" row, which would hide black text.
    SelectedForegroundRole,
    // The row's CAMPOS text, shown as a hint; invalid when the result set has no such field.
    CamposRole,
};

// What the grid and the reports see of a result set: its rows under the filter, in the order
// of the key fields or of the active sort definition. Row colours come from the row's
// SITUACAO and from its position in this view, so filtering and sorting recolour the rows.
class ResultView : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit ResultView(ResultSet& source, QObject* parent = nullptr);

    ResultSet& resultSet() const { return source_; }

    // One expression and one switch; switching off keeps the expression.
    void setFilter(const Filter& filter);
    const Filter& filter() const { return filter_; }
    void setFiltered(bool on);
    bool isFiltered() const { return filtered_; }
    // Rows among all loaded rows that meet the filter; the view is left as it is.
    int count(const Filter& filter) const;

    // Key order, field names separated by ";" ("ENTIDADE;CONTACONTABIL"). Setting it makes
    // no sort definition active.
    void setIndexFieldNames(const QString& names);
    const QString& indexFieldNames() const { return indexFieldNames_; }

    // Replaces every sort definition by "idx" + F + "Asc" and "idx" + F + "Dec" and makes the
    // ascending one active.
    void defineSortPair(const QString& field);
    // Makes a defined sort active; raises "Index 'X' not found" otherwise.
    void setActiveSort(const QString& name);
    // The active sort definition's name; empty while the key order rules.
    QString activeSort() const;

    // A click on the title of the column showing field F: first click ascending, the next
    // descending and so on. Returns false when the click is ignored (calculated fields).
    bool titleClick(const QString& field);

    // Reading by view row, as the grid shows it.
    QVariant value(int row, const QString& field) const;
    QString displayText(int row, const QString& field) const;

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

    ResultSet& source_;
    const int situacao_;
    const int campos_;

    Filter filter_;
    QList<int> filterColumns_;
    bool filtered_ = false;

    QString indexFieldNames_;
    QList<SortDefinition> definitions_;
    int active_ = -1;
    QList<SortKey> keys_;
};

} // namespace presentation
