#pragma once

#include "data/Amount.h"
#include "data/Firebird.h"
#include "failures/Errors.h"
#include "presentation/Field.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QVariant>
#include <functional>
#include <vector>

namespace presentation {

class ResultSet;

// The values typed into the cells of one row, and the calculated fields worked out over
// them: what the grid shows of the row, never what it holds.
struct RowLook {
    QHash<int, QVariant> typed;      // by column
    QHash<int, QVariant> calculated; // by column
};

// One row as the calculated-fields step sees it while the row is being loaded, or while the
// grid shows a row with typed cells: then the typed values are read over the stored ones and
// the calculated fields it sets belong to what the grid shows only.
class Record {
public:
    QVariant value(const QString& field) const;
    data::Amount amount(const QString& field) const; // empty when NULL
    void setValue(const QString& field, const QVariant& value);
    // The same by column, for steps that look their fields up once.
    QVariant value(int column) const;
    data::Amount amount(int column) const;
    void setValue(int column, const QVariant& value);

private:
    friend class ResultSet;
    Record(ResultSet& set, int row, RowLook* look = nullptr) : set_(set), row_(row), look_(look) {}
    ResultSet& set_;
    int row_;
    RowLook* look_;
};

// An in-memory result set: typed fields, the loaded rows and their calculated fields, and a
// table model over all of them (one column per field). Filtering and ordering belong to
// ResultView, which sits on top of it.
//
// Values: NULL is an invalid QVariant; texts QString; integers qint64; amounts data::Amount.
// They are kept column by column in their own types (a text column shares equal texts), so a
// hundred thousand rows of fourteen months cost tens, not hundreds, of megabytes.
// Field names compare without regard to letter case. The object name, when set, names the
// result set in its missing-field errors ("CdsCompara").
//
// What is loaded is what the rows hold: value() and everything that counts, filters, prints
// or exports reads it (through the model, ValueRole). A value typed into a grid cell is a look,
// kept apart: the grid shows it (Qt::DisplayRole, and the row's calculated fields worked out
// again over it) until the next load drops it. The horizontal header tells each field's name,
// kind and whether the grid shows it (the header roles of Roles.h).
class ResultSet : public QAbstractTableModel {
    Q_OBJECT
public:
    using CalcFields = std::function<void(Record&)>;

    explicit ResultSet(QList<Field> fields, QObject* parent = nullptr);

    const QList<Field>& fields() const { return fields_; }
    int findField(const QString& name) const;  // -1 when there is no such field
    int fieldIndex(const QString& name) const; // raises the missing-field error

    // Runs for every row as it is loaded, and over the typed values of a row a cell is typed
    // into.
    void setCalcFields(CalcFields calc) { calc_ = std::move(calc); }

    // Replaces all rows. Each row holds the values of the data fields in field order;
    // calculated fields are left out and computed here.
    void load(const std::vector<QVariantList>& rows);
    // The same from a query's rows, whose columns are matched to the data fields by name.
    // A data field the query lacks raises the missing-field error.
    void load(const data::fb::Rows& rows);
    // The same straight from a prepared query, row by row as they are fetched.
    void load(data::fb::Statement& query);

    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const { return value(row, fieldIndex(field)); }
    bool isNull(int row, int column) const;
    // Typed reads, for columns of that kind.
    const QString& text(int row, int column) const { return columns_[column].text(row); }
    data::Amount amount(int row, int column) const;
    // An integer, or an amount's cents.
    qint64 integer(int row, int column) const { return columns_[column].number(row); }

    QString displayText(int row, int column) const;
    // The rows' order as loaded, when the query that read them ordered them by these key
    // fields ("ENTIDADE;CONTACONTABIL"); empty when the order is not known.
    void setLoadOrder(const QString& indexFieldNames) { loadOrder_ = indexFieldNames; }
    const QString& loadOrder() const { return loadOrder_; }

    // What the grid shows: a typed value over the loaded one, and calculated fields worked
    // out over the typed values of the row.
    QVariant shownValue(int row, int column) const;
    QString shownText(int row, int column) const;
    bool isTyped(int row, int column) const;
    // Raises the error that refuses `value` typed into a cell of the column: not a number or
    // an amount, or empty where the field requires a value.
    void checkTyped(int column, const QVariant& value) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes the edit text as the person means it (the default locale's display format, or the
    // Brazilian one) as a typed value of the row; false, and nothing changed, for text
    // checkTyped() refuses. Typed cells read in italics (Qt::FontRole).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    friend class Record;
    static constexpr qint64 kNull = std::numeric_limits<qint64>::min();
    // One field's values: texts (a null QString is NULL) or numbers (kNull is NULL; cents
    // for amounts). A column that has held nothing but NULL since the rows were loaded keeps
    // no values at all: the months not stored yet cost no memory.
    struct ColumnValues {
        std::vector<QString> texts;
        std::vector<qint64> numbers;
        const QString& text(int row) const
        {
            static const QString null;
            return texts.empty() ? null : texts[std::size_t(row)];
        }
        qint64 number(int row) const { return numbers.empty() ? kNull : numbers[std::size_t(row)]; }
    };

    failures::DataAccessError missingField(const QString& name) const;
    // A value as the field keeps it: converted to the field's kind, texts cut to width;
    // raises for text that is not a number or an amount.
    QVariant assigned(int column, const QVariant& value) const;
    // Keeps a value already converted by assigned().
    void put(int row, int column, const QVariant& value);
    // The same, converting it first.
    void store(int row, int column, const QVariant& value);
    // Keeps a value read from the database as it is, when it needs no conversion; false
    // otherwise. Equal texts of a column share one copy.
    bool putAsRead(int row, int column, const QVariant& value, QSet<QString>& shared);
    void putShared(int row, int column, const QString& text, QSet<QString>& shared);
    // An integer, or an amount's cents.
    void putNumber(int row, int column, qint64 number);
    int appendRow(); // every field NULL
    // The data field of each query column (-1 for none); raises for a data field it lacks.
    QList<int> fieldsOf(const std::vector<data::fb::Column>& columns) const;
    // Replaces all rows by those `produce` hands to its argument, one by one (a QVariantList
    // or a row fetched from the database); value i of a row belongs to the data field at
    // columns[i].
    template <typename Row, typename Produce>
    void loadRows(const QList<int>& columns, Produce&& produce);
    void resize(int rows);
    void calculate(int row);
    void calculateLook(int row, RowLook& look);

    QList<Field> fields_;
    QHash<QString, int> byName_; // upper-case name -> column
    QList<int> dataColumns_;
    CalcFields calc_;
    std::vector<ColumnValues> columns_;
    int rows_ = 0;
    int allocated_ = 0; // rows every column that holds values has room for, rows_ or more
    QString loadOrder_;
    QHash<int, RowLook> looks_; // by row
};

} // namespace presentation
