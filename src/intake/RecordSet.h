#pragma once

#include "data/Amount.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace intake {

struct FieldDef {
    enum Type { String, Integer, Amount };
    QString name;
    Type type = String;
    int width = 0; // characters, for strings
};

// A small in-memory record set: fields with widths, rows in the order they were stored, an
// optional ordering by index field names. Field names compare without regard to case.
//
// Assigning text: a string longer than its field is cut to the width; an integer field takes
// an empty text as empty (null) and raises ui::ConversionError for anything that is not a
// 32-bit integer; an amount field holds the exact amount (its text reads "1234.50") and raises
// ui::ConversionError for text that is not one. Reading a closed set or an unknown field
// raises ui::DataAccessError.
//
// Each row may carry where it came from in its document (XmlDocument::offsetOf of its record
// element), so that a refusal found later can still name the line.
class RecordSet {
public:
    explicit RecordSet(std::vector<FieldDef> layout);

    // Closes the set and opens it anew with its layout, empty.
    void recreate();
    void close();
    bool isOpen() const { return open_; }

    // Editing: append() starts a row that post() stores. A row still pending when the set is
    // next read is stored then when anything was written into it, and dropped otherwise.
    void append();
    void setText(const QString& field, const QString& text);
    void setAmount(const QString& field, const data::Amount& amount);
    void setSource(qint64 offset);
    QString pendingText(const QString& field) const;
    void post();
    void cancel();

    // Reading, in the order of the index field names (the stored order when there are none).
    // These settle a pending row first.
    qsizetype recordCount();
    QString text(qsizetype row, const QString& field);
    data::Amount amount(qsizetype row, const QString& field);
    qint64 source(qsizetype row); // -1 when none was set
    // The same by field number, for readers that look their fields up once.
    int fieldIndex(const QString& name) const;
    QString text(qsizetype row, int field);
    data::Amount amount(qsizetype row, int field);
    // "TAG;CONTA;CORRENTE": ascending, each field in turn; rows with equal keys keep their
    // stored order.
    void setIndexFieldNames(const QString& names);

private:
    struct Row {
        std::vector<QVariant> values;
        qint64 source = -1;
    };

    Row& pendingRow();
    void requireOpen() const;
    void settle();
    const Row& rowAt(qsizetype row);
    bool lessByIndex(const Row& a, const Row& b) const;
    QString textOf(const QVariant& value) const;

    std::vector<FieldDef> layout_;
    bool open_ = false;
    std::vector<Row> rows_;
    std::optional<Row> pending_;
    bool pendingModified_ = false;
    std::vector<int> indexFields_;
    std::vector<qsizetype> order_; // row numbers in index order; empty while it must be rebuilt
};

// The layouts of `CdsArq1` (current-account records) and `CdsArqContabil` (ledger records).
const std::vector<FieldDef>& currentAccountLayout();
const std::vector<FieldDef>& ledgerLayout();

} // namespace intake
