/*
 * Prepares SQL inside a transaction and runs it, with parameters sent as text or blobs and results
 * decoded from the engine's raw output message into Qt values. Statement::Impl describes the
 * output columns once, at prepare time. It rebuilds its input message only when a parameter needs
 * more room or changes between text and blob. execute() and fetch() both check the owning
 * transaction, bind the parameters and then run the statement or open a cursor; each() and query()
 * are built on fetch(). FetchedRow reads straight out of the Impl's output buffer, so it is valid
 * only while its fetch loop runs.
 */
#include "data/Amount.h"
#include "data/FirebirdCalls.h"
#include "data/Win1252.h"

#include <QDateTime>
#include <algorithm>
#include <cstring>

using namespace Firebird;

namespace data::fb {
namespace {

// The longest value a VARCHAR parameter carries; anything longer goes as a blob.
constexpr qsizetype kLongestVarchar = 32765;
// The size of each blob segment written for a long parameter.
constexpr unsigned kBlobSegment = 32768;

// A scaled integer written out exactly: 1239 with 3 places is "1.239".
QString exactDecimal(qint64 value, int places)
{
    // The magnitude is taken in unsigned arithmetic, so the smallest qint64 also negates without
    // overflow.
    QString digits = QString::number(value < 0 ? -quint64(value) : quint64(value));
    // Zeros are padded in so that at least one digit is left before the point: 5 with 3 places
    // becomes "0005" and then "0.005".
    if (digits.size() <= places)
        digits.prepend(QString(places + 1 - digits.size(), u'0'));
    digits.insert(digits.size() - places, u'.');
    return value < 0 ? u'-' + digits : digits;
}

ColumnType columnTypeOf(unsigned type, int scale)
{
    switch (type) {
    case SQL_VARYING:
    case SQL_TEXT:
        return ColumnType::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // A nonzero scale means a NUMERIC or DECIMAL stored as a scaled integer.
        return scale == 0 ? ColumnType::Integer : ColumnType::Decimal;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return ColumnType::Float;
    case SQL_BLOB:
        return ColumnType::Blob;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_TIMESTAMP:
        return ColumnType::Timestamp;
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    default:
        // Other types are reported as Text, although read() returns an invalid QVariant for them.
        return ColumnType::Text;
    }
}

QByteArray parameterBytes(const QVariant& value)
{
    // An Amount is sent as its plain text, so the server parses the exact decimal it was written
    // as.
    if (value.metaType() == QMetaType::fromType<Amount>())
        return value.value<Amount>().toPlainText().toLatin1();
    // A byte array is sent as raw bytes, without text encoding.
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return value.toByteArray();
    return toWin1252(value.toString());
}

bool isNullParameter(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    // An empty Amount counts as NULL, just like an invalid or null QVariant.
    return value.metaType() == QMetaType::fromType<Amount>() && value.value<Amount>().isEmpty();
}

// One output column as described once, when its statement is prepared.
struct OutputColumn {
    Column column;
    // The lowest bit of the type flags nullability and is cleared here, so the switches compare
    // against the base SQL type.
    unsigned type = 0; // without the nullable bit
    int scale = 0;
    unsigned length = 0;
    // offset and nullOffset point into outputBuffer, where the value and its short null indicator
    // live after each fetch.
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

// How one parameter travels in the input message as built so far.
struct InputSlot {
    bool blob = false;
    // Starts at 1 so that a VARCHAR slot is never declared with zero length.
    unsigned length = 1; // VARCHAR length; grows to the longest value seen
};

} // namespace

struct Statement::Impl {
    // Keeps the transaction state, and through it the attachment, alive for as long as the
    // statement exists.
    std::shared_ptr<Transaction::State> owner;
    Handle<IStatement> statement;
    Handle<IMessageMetadata> output;
    std::vector<OutputColumn> columns;
    unsigned outputLength = 0;
    unsigned parameterCount = 0;
    // Input message: every parameter as VARCHAR of the longest length seen so far (or as a
    // blob), so the server converts texts into the column types.
    Handle<IMessageMetadata> input;
    std::vector<InputSlot> inputSlots;
    std::vector<unsigned char> inputBuffer;
    std::vector<unsigned char> outputBuffer;

    // The destructor body frees the statement before the members are destroyed, so owner, which is
    // declared first and destroyed last, still holds the attachment when the free happens.
    ~Impl() { statement.closeOrRelease(&IStatement::free<Status>); }

    void describeOutput(Status& st);
    void bind(const QVariantList& params, Status& st);
    void buildInput(Status& st);
    QVariant read(const OutputColumn& c, Status& st) const;
    bool isNull(const OutputColumn& c) const
    {
        // A nonzero indicator means NULL.
        return *reinterpret_cast<const short*>(outputBuffer.data() + c.nullOffset);
    }
    // An exact numeric column's integer as stored, before its scale; nullopt for another type.
    std::optional<qint64> exact(const OutputColumn& c) const;
    // A statement without parameters has an empty buffer and passes null as its input data.
    unsigned char* inputData() { return inputBuffer.empty() ? nullptr : inputBuffer.data(); }
};

void Statement::Impl::describeOutput(Status& st)
{
    const unsigned count = output->getCount(&st);
    for (unsigned i = 0; i < count; ++i) {
        OutputColumn c;
        const char* alias = output->getAlias(&st, i);
        // The alias wins over the field name, so a column selected "AS X" is found by X.
        c.column.name = QString::fromLatin1(alias && *alias ? alias : output->getField(&st, i));
        c.type = output->getType(&st, i) & ~1u;
        c.scale = output->getScale(&st, i);
        c.length = output->getLength(&st, i);
        c.offset = output->getOffset(&st, i);
        c.nullOffset = output->getNullOffset(&st, i);
        c.column.type = columnTypeOf(c.type, c.scale);
        c.column.length = int(c.length);
        columns.push_back(c);
    }
    // outputBuffer is sized to this before each run.
    outputLength = output->getMessageLength(&st);
}

void Statement::Impl::buildInput(Status& st)
{
    Handle<IMetadataBuilder> builder(master()->getMetadataBuilder(&st, parameterCount));
    for (unsigned i = 0; i < parameterCount; ++i) {
        if (inputSlots[i].blob) {
            // The +1 marks each parameter as nullable, so the null indicator in bind() takes
            // effect.
            builder->setType(&st, i, SQL_BLOB + 1);
            builder->setSubType(&st, i, 0);
            builder->setLength(&st, i, sizeof(ISC_QUAD));
        } else {
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setLength(&st, i, inputSlots[i].length);
        }
        // Character set 0 with VARCHAR parameters lets the server convert each text into the real
        // column type.
        builder->setCharSet(&st, i, 0);
    }
    input = Handle<IMessageMetadata>(builder->getMetadata(&st));
    // The buffer is zeroed and sized to the new layout; bind() fills every field after this.
    inputBuffer.assign(input->getMessageLength(&st), 0);
}

void Statement::Impl::bind(const QVariantList& params, Status& st)
{
    // The count must match exactly; extra or missing values are refused before anything is sent.
    if (unsigned(params.size()) != parameterCount)
        throw failures::DataAccessError(
            QStringLiteral("Parameter count mismatch: expected %1, got %2")
                .arg(parameterCount)
                .arg(params.size()));
    if (parameterCount == 0)
        return;
    std::vector<QByteArray> values(parameterCount);
    // The first bind with parameters always builds the message, even when every value is NULL.
    bool rebuild = !input;
    for (unsigned i = 0; i < parameterCount; ++i) {
        // A NULL never changes a slot's layout.
        if (isNullParameter(params[int(i)]))
            continue;
        values[i] = parameterBytes(params[int(i)]);
        const bool blob = values[i].size() > kLongestVarchar;
        const unsigned length = blob ? 0u : std::max(1u, unsigned(values[i].size()));
        // Slots only grow. For example, "abc" raises a slot of 1 to 3, "ab" then reuses it, and
        // "abcdef" rebuilds it at 6. Switching between text and blob always rebuilds.
        if (blob != inputSlots[i].blob || length > inputSlots[i].length) {
            inputSlots[i] = {blob, blob ? 0u : std::max(length, inputSlots[i].length)};
            rebuild = true;
        }
    }
    if (rebuild)
        buildInput(st);
    for (unsigned i = 0; i < parameterCount; ++i) {
        // Offsets are read again after any rebuild, because they depend on the current layout.
        unsigned char* field = inputBuffer.data() + input->getOffset(&st, i);
        auto* nullFlag =
            reinterpret_cast<short*>(inputBuffer.data() + input->getNullOffset(&st, i));
        *nullFlag = isNullParameter(params[int(i)]) ? -1 : 0;
        if (*nullFlag)
            continue;
        if (inputSlots[i].blob) {
            ISC_QUAD id{};
            // The blob is created inside the statement's own transaction, so it belongs to the
            // same unit of work as the statement.
            Handle<IBlob> blob(
                owner->attachment()->createBlob(&st, owner->transaction.get(), &id, 0, nullptr));
            // The value is written in segments of at most 32768 bytes: 70,000 bytes go as 32768,
            // 32768 and 4464.
            for (qsizetype at = 0; at < values[i].size(); at += kBlobSegment)
                blob->putSegment(&st,
                                 unsigned(std::min<qsizetype>(kBlobSegment, values[i].size() - at)),
                                 values[i].constData() + at);
            blob.close(&IBlob::close<Status>);
            std::memcpy(field, &id, sizeof id);
        } else {
            const auto length = static_cast<unsigned short>(values[i].size()); // at most 32,765
            std::memcpy(field, &length, sizeof length);
            // A VARCHAR field is a two-byte length followed by the bytes.
            std::memcpy(field + 2, values[i].constData(), length);
        }
    }
}

namespace {

// Amounts are kept in cents: a value with a nonzero third decimal cannot be, and is refused
// rather than cut.
qint64 centsOf(const OutputColumn& c, qint64 v)
{
    qint64 cents = v;
    // The scale is negative for places after the point. For scale -4, two digits are removed:
    // 123400 becomes 1234 cents (12.34), while 123456 raises because its last digit is 6.
    for (int s = c.scale; s < -2; ++s) {
        if (cents % 10 != 0)
            throw failures::DataAccessError(
                QStringLiteral("Valor %1 da coluna %2 tem mais de duas casas decimais.")
                    .arg(exactDecimal(v, -c.scale), c.column.name));
        cents /= 10;
    }
    // A scale above -2 is multiplied up instead: 125 at scale -1 (12.5) gives 1250 cents. Each
    // step raises on qint64 overflow rather than wrapping.
    for (int s = c.scale; s > -2; --s)
        if (__builtin_mul_overflow(cents, 10, &cents))
            throw failures::DataAccessError(
                QStringLiteral("Valor %1 da coluna %2 excede o limite de valores.")
                    .arg(exactDecimal(v, -c.scale), c.column.name));
    return cents;
}

} // namespace

std::optional<qint64> Statement::Impl::exact(const OutputColumn& c) const
{
    // Only the three integer storage types are read here; their width follows the type.
    const unsigned char* data = outputBuffer.data() + c.offset;
    switch (c.type) {
    case SQL_SHORT:
        return *reinterpret_cast<const qint16*>(data);
    case SQL_LONG:
        return *reinterpret_cast<const qint32*>(data);
    case SQL_INT64:
        return *reinterpret_cast<const qint64*>(data);
    default:
        return std::nullopt;
    }
}

// Reads one column of the fetched row into the plain value types of this layer.
QVariant Statement::Impl::read(const OutputColumn& c, Status& st) const
{
    if (isNull(c))
        return {};
    // Exact numbers come first: scale 0 gives a qint64, any other scale gives an Amount in cents.
    if (const std::optional<qint64> v = exact(c))
        return c.scale == 0 ? QVariant(*v) : QVariant::fromValue(Amount::fromCents(centsOf(c, *v)));
    const unsigned char* data = outputBuffer.data() + c.offset;
    IUtil* util = master()->getUtilInterface();
    switch (c.type) {
    case SQL_VARYING: {
        const auto length = *reinterpret_cast<const unsigned short*>(data);
        // The VARCHAR data starts after its two-byte length prefix.
        return fromWin1252(reinterpret_cast<const char*>(data) + 2, length);
    }
    case SQL_TEXT:
        // A CHAR value is read at its full declared length, padding included.
        return fromWin1252(reinterpret_cast<const char*>(data), c.length);
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float*>(data));
    case SQL_DOUBLE:
        return *reinterpret_cast<const double*>(data);
    case SQL_BOOLEAN:
        return bool(*data);
    case SQL_TYPE_DATE: {
        unsigned y, m, d;
        util->decodeDate(*reinterpret_cast<const ISC_DATE*>(data), &y, &m, &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        unsigned h, mi, s, f;
        util->decodeTime(*reinterpret_cast<const ISC_TIME*>(data), &h, &mi, &s, &f);
        // The engine's time fraction is in ten-thousandths of a second; dividing by 10 gives
        // milliseconds.
        return QTime(int(h), int(mi), int(s), int(f / 10));
    }
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(data);
        unsigned y, m, d, h, mi, s, f;
        util->decodeDate(ts->timestamp_date, &y, &m, &d);
        util->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
        return QDateTime(QDate(int(y), int(m), int(d)),
                         QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(data);
        // The blob is opened with the fetch's Status. If it raises midway, the Handle destructor
        // releases the blob.
        Handle<IBlob> blob(
            owner->attachment()->openBlob(&st, owner->transaction.get(), &id, 0, nullptr));
        QByteArray bytes;
        char segment[16384];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof segment, segment, &got);
            // RESULT_SEGMENT reports a partly returned segment and is still appended; any other
            // result ends the read.
            if (rc != IStatus::RESULT_OK && rc != IStatus::RESULT_SEGMENT)
                break;
            bytes.append(segment, got);
        }
        blob.close(&IBlob::close<Status>);
        return bytes;
    }
    default:
        return {};
    }
}

Statement Transaction::prepare(const QString& sql)
{
    // A moved-from Transaction has no state, and is treated like an ended one.
    if (!state_)
        throw failures::DataAccessError::closedDataset();
    state_->requireActive();
    Status st;
    auto impl = std::make_unique<Statement::Impl>();
    impl->owner = state_;
    // The SQL is prepared in dialect 3 and encoded as Windows-1252 to match the attachment's
    // character set NONE.
    impl->statement = Handle<IStatement>(
        state_->attachment()->prepare(&st, state_->transaction.get(), 0, toWin1252(sql).constData(),
                                      3, IStatement::PREPARE_PREFETCH_METADATA));
    {
        // The input metadata is needed only for its count and is released at the end of this
        // block; bind() builds its own.
        Handle<IMessageMetadata> in(impl->statement->getInputMetadata(&st));
        impl->parameterCount = in->getCount(&st);
    }
    impl->inputSlots.assign(impl->parameterCount, {});
    // The output metadata is kept, because each execute and openCursor passes it to describe the
    // output buffer.
    impl->output = Handle<IMessageMetadata>(impl->statement->getOutputMetadata(&st));
    impl->describeOutput(st);
    return Statement(std::move(impl));
}

Rows Transaction::query(const QString& sql, const QVariantList& params)
{
    // The temporary Statement is freed as soon as the full expression ends.
    return prepare(sql).query(params);
}

void Transaction::execute(const QString& sql, const QVariantList& params)
{
    prepare(sql).execute(params);
}

Statement::Statement(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
Statement::Statement(Statement&&) noexcept = default;
Statement::~Statement() = default;

void Statement::execute(const QVariantList& params)
{
    if (!d_)
        throw failures::DataAccessError::closedDataset();
    // The check runs on every call, because the transaction may have ended since prepare().
    d_->owner->requireActive();
    Status st;
    // Binding comes before execution because it may create blobs in the transaction.
    d_->bind(params, st);
    const bool hasOutput = !d_->columns.empty();
    // A buffer is provided only when the statement has output columns, such as one with RETURNING.
    d_->outputBuffer.assign(hasOutput ? d_->outputLength : 0, 0);
    d_->statement->execute(&st, d_->owner->transaction.get(), d_->input.get(), d_->inputData(),
                           hasOutput ? d_->output.get() : nullptr,
                           hasOutput ? d_->outputBuffer.data() : nullptr);
}

Rows Statement::query(const QVariantList& params)
{
    Rows rows;
    // The columns are taken before fetching, so a query that returns no rows still describes its
    // columns.
    rows.columns = columns();
    each(params, [&rows](const QVariantList& row) { rows.rows.push_back(row); });
    return rows;
}

std::vector<Column> Statement::columns() const
{
    if (!d_)
        throw failures::DataAccessError::closedDataset();
    std::vector<Column> out;
    for (const OutputColumn& c : d_->columns)
        out.push_back(c.column);
    return out;
}

void Statement::each(const QVariantList& params,
                     const std::function<void(const QVariantList& row)>& handle)
{
    // One list is reused for every row and is resized only for the first, so the row handed over
    // is valid only during the callback.
    QVariantList row;
    fetch(params, [&](const FetchedRow& fetched) {
        row.resize(qsizetype(d_->columns.size()));
        for (std::size_t i = 0; i < d_->columns.size(); ++i)
            row[qsizetype(i)] = fetched.value(int(i));
        handle(row);
    });
}

void Statement::fetch(const QVariantList& params,
                      const std::function<void(const FetchedRow& row)>& handle)
{
    if (!d_)
        throw failures::DataAccessError::closedDataset();
    d_->owner->requireActive();
    Status st;
    d_->bind(params, st);
    // Each fetch overwrites this buffer; FetchedRow and read() read the current row from it.
    d_->outputBuffer.assign(d_->outputLength, 0);
    Handle<IResultSet> cursor(d_->statement->openCursor(
        &st, d_->owner->transaction.get(), d_->input.get(), d_->inputData(), d_->output.get(), 0));
    const FetchedRow row(*d_, st);
    // fetchNext returns RESULT_OK for each row and something else at the end. If the handler
    // raises, the cursor Handle releases the cursor.
    while (cursor->fetchNext(&st, d_->outputBuffer.data()) == IStatus::RESULT_OK)
        handle(row);
    cursor.close(&IResultSet::close<Status>);
}

bool FetchedRow::isNull(int column) const
{
    const Statement::Impl& d = d_;
    return d.isNull(d.columns[std::size_t(column)]);
}

std::optional<qint64> FetchedRow::cents(int column) const
{
    const Statement::Impl& d = d_;
    const OutputColumn& c = d.columns[std::size_t(column)];
    // An integer column (scale 0) or a NULL gives nullopt, so only scaled exact numbers come back
    // as cents.
    if (c.scale == 0 || d.isNull(c))
        return std::nullopt;
    const std::optional<qint64> v = d.exact(c);
    return v ? std::optional<qint64>(centsOf(c, *v)) : std::nullopt;
}

std::optional<qint64> FetchedRow::integer(int column) const
{
    const Statement::Impl& d = d_;
    const OutputColumn& c = d.columns[std::size_t(column)];
    // A scale of 0 alone does not make a column exact: exact() also returns nullopt for float,
    // text and other types.
    return c.scale == 0 && !d.isNull(c) ? d.exact(c) : std::nullopt;
}

QVariant FetchedRow::value(int column) const
{
    // The fetch's Status is passed on because reading a blob makes calls of its own.
    return d_.read(d_.columns[std::size_t(column)], st_);
}

} // namespace data::fb
