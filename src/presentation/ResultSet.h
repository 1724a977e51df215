#pragma once

#include "data/Amount.h"
#include "data/Firebird.h"
#include "presentation/Field.h"
#include "ui/Errors.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QVariant>
#include <functional>
#include <vector>

namespace presentation {

class ResultSet;

// One row as the calculated-fields step sees it while the row is being loaded or edited.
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
    Record(ResultSet& set, int row) : set_(set), row_(row) {}
    ResultSet& set_;
    int row_;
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
class ResultSet : public QAbstractTableModel {
    Q_OBJECT
public:
    using CalcFields = std::function<void(Record&)>;

    explicit ResultSet(QList<Field> fields, QObject* parent = nullptr);

    const QList<Field>& fields() const { return fields_; }
    int findField(const QString& name) const;  // -1 when there is no such field
    int fieldIndex(const QString& name) const; // raises the missing-field error

    // Runs for every row as it is loaded, and again after an edit of the row.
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
    const QString& text(int row, int column) const { return columns_[column].texts[row]; }
    data::Amount amount(int row, int column) const;
    // An integer, or an amount's cents.
    qint64 integer(int row, int column) const { return columns_[column].numbers[row]; }

    // Changes the loaded row only (nothing is written back to a table).
    void setValue(int row, int column, const QVariant& value);
    QString displayText(int row, int column) const;

    // Changes made in place by whoever keeps the rows up to date with the table: between
    // beginUpdate() and endUpdate() rows are appended, their values set (calculated fields are
    // left alone until recalculate()) and rows dropped; views see one reset at the end.
    void beginUpdate();
    // Room for this many rows in all, so that appending does not overshoot.
    void reserve(int rows);
    int appendRow(); // every field NULL
    // The value as the field keeps it: converted to its kind, a text cut to its width.
    void store(int row, int column, const QVariant& value);
    void recalculate(int row);
    // Drops the rows whose flag is set (one flag per row).
    void dropRows(const std::vector<bool>& drop);
    void endUpdate();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes the edit text in the display format of the default locale; raises on bad input.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    friend class Record;
    // One field's values: texts (a null QString is NULL) or numbers (kNull is NULL; cents
    // for amounts).
    struct ColumnValues {
        std::vector<QString> texts;
        std::vector<qint64> numbers;
    };
    static constexpr qint64 kNull = std::numeric_limits<qint64>::min();

    ui::DataAccessError missingField(const QString& name) const;
    // A value as the field keeps it: converted to the field's kind, texts cut to width.
    QVariant assigned(int column, const QVariant& value) const;
    // Keeps a value already converted by assigned().
    void put(int row, int column, const QVariant& value);
    // The data field of each query column (-1 for none); raises for a data field it lacks.
    QList<int> fieldsOf(const std::vector<data::fb::Column>& columns) const;
    // Replaces all rows by those `produce` hands to its argument, one by one; value i of a row
    // belongs to the data field at columns[i].
    void
    loadRows(const QList<int>& columns,
             const std::function<void(const std::function<void(const QVariantList&)>&)>& produce);
    void resize(int rows);
    void calculate(int row);

    QList<Field> fields_;
    QHash<QString, int> byName_; // upper-case name -> column
    QList<int> dataColumns_;
    CalcFields calc_;
    std::vector<ColumnValues> columns_;
    int rows_ = 0;
};

} // namespace presentation
