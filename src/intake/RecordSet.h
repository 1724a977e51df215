#pragma once

#include "data/Amount.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace intake {

struct FieldDef {
    enum Type { String, Integer, Amount };
    QString name;
    Type type = String;
    int width = 0;       // characters, for strings
    bool shared = false; // a text that repeats from record to record: kept once
};

// A small in-memory record set: fields with widths, rows in the order they were stored. Field
// names compare without regard to case.
//
// Assigning text: a string longer than its field is cut to the width; an integer field takes
// an empty text as empty (null) and raises failures::ConversionError for anything that is not a
// 32-bit integer; an amount field holds the exact amount (its text reads "1234.50") and raises
// failures::ConversionError for text that is not one. Reading a closed set or an unknown field
// raises failures::DataAccessError.
//
// Each row may carry where it came from in its document (the line of its record element), so
// that a refusal found once the document is gone can still name the line.
//
// Rows are compact, eight bytes a field: numbers and cents as they are, texts in one buffer in
// the database's single-byte code page (the intake refuses any other character before it
// stores a text), a shared field's repeated texts kept once. A hundred thousand records cost a
// few tens of megabytes.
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
    // The same by field number (fieldIndex), for writers that look their fields up once.
    void setText(int field, QStringView text);
    void setAmount(int field, const data::Amount& amount);
    void setSource(qint64 line);
    QString pendingText(const QString& field) const;
    QString pendingText(int field) const;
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
    FieldDef::Type type(int field) const { return layout_[std::size_t(field)].type; }
    QString text(qsizetype row, int field);
    // A text field as the database takes it, in its code page; empty for NULL.
    QByteArray bytes(qsizetype row, int field);
    data::Amount amount(qsizetype row, int field);
    // An integer field; nullopt for NULL.
    std::optional<qint64> integer(qsizetype row, int field);

private:
    // One field of a row: an integer or cents (kNull for NULL), or where a text lies in the
    // buffer.
    union Slot {
        qint64 number;
        struct {
            quint32 offset;
            quint32 length; // kNullText for NULL
        } text;
    };
    static constexpr qint64 kNull = std::numeric_limits<qint64>::min();
    static constexpr quint32 kNullText = std::numeric_limits<quint32>::max();

    Slot* pendingRow();
    void requireOpen() const;
    void settle();
    // The first slot of a row.
    const Slot* rowAt(qsizetype row);
    Slot storeText(int field, QStringView text);
    QString textOf(int field, const Slot& slot) const;
    QByteArray bytesOf(const Slot& slot) const;
    Slot nullSlot(int field) const;

    std::vector<FieldDef> layout_;
    QHash<QString, int> byName_; // names as the layout writes them
    bool open_ = false;
    std::vector<Slot> slots_; // row after row, one slot a field
    std::vector<qint64> sources_;
    std::vector<Slot> pending_;
    qint64 pendingSource_ = -1;
    bool hasPending_ = false;
    bool pendingModified_ = false;
    std::string texts_;
    // Looked up by the bytes just written at the end of texts_, without a copy.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const
        {
            return std::hash<std::string_view>()(text);
        }
    };
    using SharedTexts = std::unordered_map<std::string, quint32, TextHash, std::equal_to<>>;
    std::vector<SharedTexts> shared_; // per field: text -> offset
    std::vector<Slot> lastShared_;    // per field: the text stored last
};

// The layouts of `CdsArq1` (current-account records) and `CdsArqContabil` (ledger records).
const std::vector<FieldDef>& currentAccountLayout();
const std::vector<FieldDef>& ledgerLayout();

} // namespace intake
