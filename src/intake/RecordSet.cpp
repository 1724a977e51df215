/*
 * Holds a document's rows in memory under one fixed layout of string, integer and amount fields.
 * Each row is one slot per field, laid out consecutively in one vector. Strings are an offset and
 * length into a single Windows-1252 byte buffer; numbers are integers, amounts in cents, with a
 * marker for null. A second vector holds each row's source line, so its length is the record
 * count. Rows are written through one pending row: append starts it all null, the setters fill it,
 * and settle, run before every read and every append, posts it only if something was set. Fields
 * marked shared keep each distinct text once.
 */
#include "intake/RecordSet.h"

#include "data/Win1252.h"
#include "failures/Errors.h"
#include "ui/Conversions.h"

#include <algorithm>

namespace intake {

// shared_ and lastShared_ get one entry per field, though only shared fields use them. A name
// given twice maps to its last index.
RecordSet::RecordSet(std::vector<FieldDef> layout)
    : layout_(std::move(layout)), shared_(layout_.size()), lastShared_(layout_.size())
{
    for (std::size_t i = 0; i < layout_.size(); ++i)
        byName_.insert(layout_[i].name, int(i));
}

// Empties the set and leaves it open for appending.
void RecordSet::recreate()
{
    close();
    open_ = true;
}

void RecordSet::close()
{
    open_ = false;
    // The memory goes back, not only the rows.
    std::vector<Slot>().swap(slots_);
    std::vector<qint64>().swap(sources_);
    std::string().swap(texts_);
    for (auto& map : shared_)
        SharedTexts().swap(map);
    // lastShared_ is reset along with the texts, because a slot remembered from before would point
    // past the now empty buffer.
    lastShared_.assign(layout_.size(), Slot{}); // an empty text
    // A pending row is dropped here, not posted.
    hasPending_ = false;
}

int RecordSet::fieldIndex(const QString& name) const
{
    // Callers name fields as the layout writes them; any other case is looked for in turn.
    if (const auto found = byName_.constFind(name); found != byName_.cend())
        return *found;
    // This search is linear, so a name in another case costs a pass over the layout on every call.
    for (std::size_t i = 0; i < layout_.size(); ++i) {
        if (layout_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    throw failures::DataAccessError::fieldNotFound(name);
}

void RecordSet::requireOpen() const
{
    if (!open_)
        throw failures::DataAccessError::closedDataset();
}

// A string slot is null when its length is kNullText, and a number slot when it holds kNull.
// textOf and bytesOf test these same markers.
RecordSet::Slot RecordSet::nullSlot(int field) const
{
    Slot slot{};
    if (layout_[std::size_t(field)].type == FieldDef::String)
        slot.text = {0, kNullText};
    else
        slot.number = kNull;
    return slot;
}

// A changed pending row is posted first, so starting a new row never loses one. The new row is all
// null, with source -1 until setSource is called.
void RecordSet::append()
{
    requireOpen();
    settle();
    pending_.resize(layout_.size());
    for (std::size_t i = 0; i < layout_.size(); ++i)
        pending_[i] = nullSlot(int(i));
    pendingSource_ = -1;
    hasPending_ = true;
    pendingModified_ = false;
}

// The setters reach the pending row only through here, so each of them throws when no row is
// pending.
RecordSet::Slot* RecordSet::pendingRow()
{
    if (!hasPending_)
        throw failures::DataAccessError::notInEditMode();
    return pending_.data();
}

// The size check keeps every offset and length below kNullText, so no stored text can read as
// null.
RecordSet::Slot RecordSet::storeText(int field, QStringView text)
{
    // Offsets are 32 bits: four gigabytes of text, far beyond any document the parser holds.
    if (texts_.size() + std::size_t(text.size()) >= kNullText)
        throw failures::Error(QStringLiteral("O documento é grande demais para ser carregado."));
    Slot slot{};
    slot.text.offset = quint32(texts_.size());
    slot.text.length = quint32(text.size());
    data::appendWin1252(texts_, text);
    // Example with CONTA values 1.1, 1.1, 2.1, 1.1. The first is written at offset 0 and entered
    // in the map. The second equals the last and is taken back. The third is written at 3. The
    // fourth differs from the last, is found in the map, and reuses offset 0.
    if (layout_[std::size_t(field)].shared) {
        // A text seen before is kept once: the copy just written goes again. Records in a
        // row mostly repeat the one before, which is compared first.
        const std::string_view written(texts_.data() + slot.text.offset, slot.text.length);
        Slot& last = lastShared_[std::size_t(field)];
        if (last.text.length == slot.text.length &&
            written == std::string_view(texts_.data() + last.text.offset, last.text.length)) {
            texts_.resize(slot.text.offset);
            return last;
        }
        auto& map = shared_[std::size_t(field)];
        if (const auto found = map.find(written); found != map.end()) {
            texts_.resize(slot.text.offset);
            slot.text.offset = found->second;
        } else {
            // The map key is its own copy, so it stays valid when texts_ reallocates.
            map.emplace(std::string(written), slot.text.offset);
        }
        last = slot;
    }
    return slot;
}

void RecordSet::setText(const QString& field, const QString& text)
{
    setText(fieldIndex(field), text);
}

// Strings are cut to the field's width in characters. Amounts must parse, and an empty one is
// null. Integers must fit in 32 bits, and empty text is null. A failed conversion throws before
// the slot is written, leaving the field as it was.
void RecordSet::setText(int i, QStringView text)
{
    Slot* row = pendingRow();
    const FieldDef& def = layout_[std::size_t(i)];
    if (def.type == FieldDef::String) {
        row[i] = storeText(i, text.left(def.width));
    } else if (def.type == FieldDef::Amount) {
        const std::optional<data::Amount> amount = data::Amount::parse(text.toString());
        if (!amount)
            throw failures::ConversionError::notAmount(text.toString());
        row[i].number = amount->isEmpty() ? kNull : amount->cents();
    } else if (!text.isEmpty()) {
        const qint64 number = ui::toInteger(text.toString());
        if (number < std::numeric_limits<qint32>::min() ||
            number > std::numeric_limits<qint32>::max())
            throw failures::ConversionError::notInteger(text.toString());
        row[i].number = number;
    } else {
        row[i].number = kNull;
    }
    pendingModified_ = true;
}

void RecordSet::setAmount(const QString& field, const data::Amount& amount)
{
    const int i = fieldIndex(field);
    if (layout_[std::size_t(i)].type != FieldDef::Amount)
        throw failures::DataAccessError::fieldIsNot(field, QStringLiteral("an amount"));
    setAmount(i, amount);
}

// There is no type check here: the index must name an amount field.
void RecordSet::setAmount(int field, const data::Amount& amount)
{
    pendingRow()[field].number = amount.isEmpty() ? kNull : amount.cents();
    pendingModified_ = true;
}

void RecordSet::setSource(qint64 line)
{
    // Called only so that it throws when no row is pending.
    pendingRow();
    pendingSource_ = line;
}

QString RecordSet::pendingText(const QString& field) const
{
    return pendingText(fieldIndex(field));
}

// Reads the pending row as it stands, without settling it.
QString RecordSet::pendingText(int i) const
{
    if (!hasPending_)
        throw failures::DataAccessError::notInEditMode();
    return textOf(i, pending_[std::size_t(i)]);
}

// Posts even a row in which nothing was set; only settle skips such rows.
void RecordSet::post()
{
    const Slot* row = pendingRow();
    // The slots go on the end, so row r starts at r times the field count.
    slots_.insert(slots_.end(), row, row + layout_.size());
    sources_.push_back(pendingSource_);
    hasPending_ = false;
}

void RecordSet::cancel()
{
    // Texts the dropped row stored stay in the buffer until close.
    hasPending_ = false;
}

// For example, append followed by append with nothing set in between drops the first row, and the
// record count does not change.
void RecordSet::settle()
{
    if (hasPending_ && pendingModified_)
        post();
    hasPending_ = false;
}

qsizetype RecordSet::recordCount()
{
    requireOpen();
    settle();
    return qsizetype(sources_.size());
}

// The returned pointer points into slots_, so it holds only until the next post or close.
const RecordSet::Slot* RecordSet::rowAt(qsizetype row)
{
    requireOpen();
    settle();
    const qsizetype count = qsizetype(sources_.size());
    if (row < 0 || row >= count)
        throw failures::DataAccessError::recordOutOfRange(row);
    return slots_.data() + std::size_t(row) * layout_.size();
}

// Null reads as a null QString for every type; amounts come back as plain text from their cents.
QString RecordSet::textOf(int field, const Slot& slot) const
{
    switch (layout_[std::size_t(field)].type) {
    case FieldDef::String:
        return slot.text.length == kNullText
                   ? QString()
                   : data::fromWin1252(texts_.data() + slot.text.offset, slot.text.length);
    case FieldDef::Integer:
        return slot.number == kNull ? QString() : QString::number(slot.number);
    case FieldDef::Amount:
        return slot.number == kNull ? QString()
                                    : data::Amount::fromCents(slot.number).toPlainText();
    }
    return {};
}

// Returns the stored bytes undecoded, so keys built from them compare as stored.
QByteArray RecordSet::bytesOf(const Slot& slot) const
{
    return slot.text.length == kNullText
               ? QByteArray()
               : QByteArray(texts_.data() + slot.text.offset, qsizetype(slot.text.length));
}

QString RecordSet::text(qsizetype row, const QString& field)
{
    return text(row, fieldIndex(field));
}

QString RecordSet::text(qsizetype row, int field)
{
    return textOf(field, rowAt(row)[field]);
}

// Only string fields have bytes; any other type throws.
QByteArray RecordSet::bytes(qsizetype row, int field)
{
    if (layout_[std::size_t(field)].type != FieldDef::String)
        throw failures::DataAccessError::fieldIsNot(layout_[std::size_t(field)].name,
                                                    QStringLiteral("a text"));
    return bytesOf(rowAt(row)[field]);
}

data::Amount RecordSet::amount(qsizetype row, const QString& field)
{
    return amount(row, fieldIndex(field));
}

data::Amount RecordSet::amount(qsizetype row, int field)
{
    if (layout_[std::size_t(field)].type != FieldDef::Amount)
        throw failures::DataAccessError::fieldIsNot(layout_[std::size_t(field)].name,
                                                    QStringLiteral("an amount"));
    const qint64 cents = rowAt(row)[field].number;
    return cents == kNull ? data::Amount() : data::Amount::fromCents(cents);
}

std::optional<qint64> RecordSet::integer(qsizetype row, int field)
{
    if (layout_[std::size_t(field)].type != FieldDef::Integer)
        throw failures::DataAccessError::fieldIsNot(layout_[std::size_t(field)].name,
                                                    QStringLiteral("an integer"));
    const qint64 number = rowAt(row)[field].number;
    return number == kNull ? std::nullopt : std::optional<qint64>(number);
}

qint64 RecordSet::source(qsizetype row)
{
    // Called only to settle and to throw on a row out of range. A row never given setSource reads
    // -1.
    rowAt(row);
    return sources_[std::size_t(row)];
}

// Each entry's position is its field index and its slot position in every row.
const std::vector<FieldDef>& currentAccountLayout()
{
    static const std::vector<FieldDef> layout{
        {QStringLiteral("TAG"), FieldDef::String, 80, true},
        {QStringLiteral("CAMPOS"), FieldDef::String, 200, true},
        {QStringLiteral("MES"), FieldDef::Integer, 0},
        {QStringLiteral("CONTA"), FieldDef::String, 20, true},
        {QStringLiteral("ENTIDADE"), FieldDef::Integer, 0},
        {QStringLiteral("CORRENTE"), FieldDef::String, 200},
        {QStringLiteral("NATINICIAL"), FieldDef::String, 1, true},
        {QStringLiteral("SALDOINICIAL"), FieldDef::Amount, 0},
        {QStringLiteral("MOVIMENTOCREDITO"), FieldDef::Amount, 0},
        {QStringLiteral("MOVIMENTODEBITO"), FieldDef::Amount, 0},
        {QStringLiteral("SALDOFINAL"), FieldDef::Amount, 0},
        {QStringLiteral("NOME_CONPLA"), FieldDef::String, 255, true},
        {QStringLiteral("NATFINAL"), FieldDef::String, 1, true},
        {QStringLiteral("SITUACAO"), FieldDef::String, 2, true}};
    return layout;
}

// As with currentAccountLayout, the order here is the slot order of each row.
const std::vector<FieldDef>& ledgerLayout()
{
    static const std::vector<FieldDef> layout{
        {QStringLiteral("ENTIDADE"), FieldDef::Integer, 0},
        {QStringLiteral("CONTACONTABIL"), FieldDef::String, 20, true},
        {QStringLiteral("NATINICIAL"), FieldDef::String, 1, true},
        {QStringLiteral("SALDOINICIAL"), FieldDef::Amount, 0},
        {QStringLiteral("MOVIMENTOCREDITO"), FieldDef::Amount, 0},
        {QStringLiteral("MOVIMENTODEBITO"), FieldDef::Amount, 0},
        {QStringLiteral("SALDOFINAL"), FieldDef::Amount, 0},
        {QStringLiteral("NATFINAL"), FieldDef::String, 1, true},
        {QStringLiteral("SITUACAO"), FieldDef::String, 2},
        {QStringLiteral("NOME_CONPLA"), FieldDef::String, 90, true}};
    return layout;
}

} // namespace intake
