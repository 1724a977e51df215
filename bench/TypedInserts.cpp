/*
 * Inserts rows of texts into one table through a single prepared statement on a RawAttachment,
 * sending each value in its parameter's own binary form. The input metadata gives each parameter's
 * type, scale and place in the message. typed turns every text into a Value before timing resumes.
 * put then writes each Value into the one message buffer that each execute sends. Preparing and
 * executing make one figure, and the commit makes another.
 */
#include "TypedInserts.h"

#include "RawAttachment.h"
#include "data/Amount.h"
#include "data/Win1252.h"

#include <QElapsedTimer>
#include <cstring>
#include <firebird/Interface.h>
#include <stdexcept>

using namespace Firebird;

namespace bench {
namespace {

// A parameter as its column takes it.
struct Value {
    // Stays true until typed finds a non-empty text.
    bool null = true;
    // An integer column's value, or at scale -2 the scaled integer.
    qint64 number = 0;
    QByteArray text;
};

struct Parameter {
    // The nullable bit is masked off, so nullable and NOT NULL columns of one type take the same
    // case.
    unsigned type = 0; // without the nullable bit
    int scale = 0;
    // Byte positions in the message buffer that the input metadata describes.
    unsigned offset = 0;
    unsigned nullOffset = 0;
};

Value typed(const QString& text, const Parameter& p)
{
    Value v;
    // An empty text stays NULL, and so does a column missing from its row, since row.value gives
    // an empty QString.
    if (text.isEmpty())
        return v;
    v.null = false;
    switch (p.type) {
    case SQL_VARYING:
        v.text = data::toWin1252(text);
        break;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (p.scale == 0) {
            // QString::toLongLong gives 0 for a text that is not a number.
            v.number = text.trimmed().toLongLong();
        } else if (p.scale == -2) {
            const std::optional<data::Amount> amount = data::Amount::parse(text);
            if (!amount)
                throw std::runtime_error("not an amount: " + text.toStdString());
            // An amount the parser accepts but finds empty is sent as NULL.
            v.null = amount->isEmpty();
            v.number = amount->cents();
        } else {
            // Only scales 0 and -2 are converted. Any other scale or column type stops the run
            // with a runtime_error, which insertTyped's catch lets through because that catch
            // takes only FbException.
            throw std::runtime_error("no conversion to scale " + std::to_string(p.scale));
        }
        break;
    default:
        throw std::runtime_error("no conversion to column type " + std::to_string(p.type));
    }
    return v;
}

void put(unsigned char* message, const Parameter& p, const Value& v)
{
    // Both bytes of the short null indicator become 0xff, which reads as -1, the NULL flag, or 0
    // for a value. A NULL writes nothing more.
    std::memset(message + p.nullOffset, v.null ? 0xff : 0, sizeof(short));
    if (v.null)
        return;
    unsigned char* field = message + p.offset;
    switch (p.type) {
    case SQL_VARYING: {
        // A VARCHAR field is a two-byte length followed by the bytes, e.g. "abc" gives length 3
        // and then its three bytes.
        const auto length = static_cast<unsigned short>(v.text.size());
        std::memcpy(field, &length, sizeof length);
        std::memcpy(field + sizeof length, v.text.constData(), length);
        break;
    }
    case SQL_SHORT: {
        const auto n = static_cast<short>(v.number);
        std::memcpy(field, &n, sizeof n);
        break;
    }
    case SQL_LONG: {
        const auto n = static_cast<int>(v.number);
        std::memcpy(field, &n, sizeof n);
        break;
    }
    default:
        // SQL_INT64 is the only type left, and its field takes all eight bytes of number.
        std::memcpy(field, &v.number, sizeof v.number);
        break;
    }
}

} // namespace

TypedInsertTimes insertTyped(const QString& database, const QString& user, const QString& password,
                             const QString& table, const QStringList& columns,
                             const std::vector<QStringList>& rows)
{
    RawAttachment raw(database, user, password);
    ThrowStatusWrapper& st = raw.st;
    TypedInsertTimes times;
    try {
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        // E.g. table T with columns A and B gives INSERT INTO T (A,B) VALUES (?,?).
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, columns.join(u','), marks.join(u','))
                                   .toLatin1();

        QElapsedTimer clock;
        clock.start();
        // With no TPB, the transaction takes the server's default parameters.
        raw.transaction = raw.attachment->startTransaction(&st, 0, nullptr);
        raw.statement = raw.attachment->prepare(&st, raw.transaction, 0, sql.constData(), 3, 0);
        raw.metadata = raw.statement->getInputMetadata(&st);
        std::vector<Parameter> parameters(raw.metadata->getCount(&st));
        // Parameters follow the order of the columns, so parameters[i] takes the row's i-th text.
        for (unsigned i = 0; i < parameters.size(); ++i)
            parameters[i] = {raw.metadata->getType(&st, i) & ~1u, raw.metadata->getScale(&st, i),
                             raw.metadata->getOffset(&st, i), raw.metadata->getNullOffset(&st, i)};
        // The prepare time is kept here so that the conversion below stays out of the figure.
        const qint64 prepared = clock.elapsed();

        // The values in the columns' types, before the clock runs again.
        std::vector<std::vector<Value>> values;
        values.reserve(rows.size());
        for (const QStringList& row : rows) {
            std::vector<Value> typedRow;
            for (std::size_t i = 0; i < parameters.size(); ++i)
                typedRow.push_back(typed(row.value(qsizetype(i)), parameters[i]));
            values.push_back(std::move(typedRow));
        }

        std::vector<unsigned char> message(raw.metadata->getMessageLength(&st));
        clock.restart();
        // The single message buffer is rewritten in full for each row, every null indicator
        // included, so nothing of the previous row carries over.
        for (const std::vector<Value>& row : values) {
            for (std::size_t i = 0; i < parameters.size(); ++i)
                put(message.data(), parameters[i], row[i]);
            raw.statement->execute(&st, raw.transaction, raw.metadata, message.data(), nullptr,
                                   nullptr);
        }
        times.insertsMs = prepared + clock.elapsed();

        clock.restart();
        // The commit is timed apart from the inserts. Each member is set to null once it is done,
        // so the destructor skips it.
        raw.transaction->commit(&st);
        raw.transaction = nullptr;
        times.commitMs = clock.elapsed();
        raw.attachment->detach(&st);
        raw.attachment = nullptr;
    } catch (const FbException& e) {
        throw std::runtime_error(raw.message("typed inserts", e));
    }
    return times;
}

} // namespace bench
