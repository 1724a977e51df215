#include "data/Firebird.h"

#include "data/Amount.h"
#include "data/Win1252.h"

#include <QDateTime>
#include <cstring>
#include <dlfcn.h>
#include <firebird/Interface.h>

using namespace Firebird;

namespace data::fb {
namespace {

using GetMaster = IMaster* (*)();
using Interpret = ISC_STATUS (*)(char*, unsigned int, const ISC_STATUS**);

// The client library is loaded once and kept for the life of the process.
struct Client {
    void* handle = nullptr;
    IMaster* master = nullptr;
    Interpret interpret = nullptr;
};

Client& client()
{
    static Client c;
    return c;
}

IMaster* master()
{
    if (!client().master)
        loadClient({});
    return client().master;
}

// Copies the status vector into our error before the status object is reused.
std::vector<long> codesOf(const intptr_t* vector)
{
    std::vector<long> codes;
    for (const intptr_t* p = vector; p && *p != isc_arg_end;) {
        const intptr_t tag = *p++;
        switch (tag) {
        case isc_arg_gds:
            codes.push_back(long(*p++));
            break;
        case isc_arg_cstring:
            p += 2;
            break;
        default:
            ++p;
            break;
        }
    }
    return codes;
}

QString textOf(const intptr_t* vector)
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* p = vector;
    while (client().interpret && client().interpret(buffer, sizeof buffer, &p) > 0)
        lines << fromWin1252(buffer, qsizetype(std::strlen(buffer)));
    return lines.join(QLatin1Char('\n'));
}

class Status {
public:
    Status() : status_(master()->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    CheckStatusWrapper* operator&() { return &wrapper_; }

    // Raises the driver error when the last call failed.
    void check()
    {
        if (wrapper_.getState() & IStatus::STATE_ERRORS) {
            const intptr_t* errors = wrapper_.getErrors();
            DriverError error(textOf(errors), codesOf(errors));
            wrapper_.init();
            throw error;
        }
    }
    bool failed() const
    {
        return (const_cast<CheckStatusWrapper&>(wrapper_).getState() & IStatus::STATE_ERRORS) != 0;
    }
    void clear() { wrapper_.init(); }

private:
    IStatus* status_;
    CheckStatusWrapper wrapper_;
};

template <typename T> struct Released {
    T* p = nullptr;
    Released() = default;
    explicit Released(T* ptr) : p(ptr) {}
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    ~Released()
    {
        if (p)
            p->release();
    }
    T* operator->() const { return p; }
    T* get() const { return p; }
    void reset(T* ptr)
    {
        if (p)
            p->release();
        p = ptr;
    }
};

QByteArray databasePath(const QString& name)
{
    return name.toLocal8Bit();
}

QByteArray buildDpb(Status& st, const ConnectionOptions& options, int pageSize)
{
    IXpbBuilder* dpb =
        master()->getUtilInterface()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    if (!options.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, toWin1252(options.user).constData());
    if (!options.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, toWin1252(options.password).constData());
    if (!options.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, toWin1252(options.role).constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "NONE");
    if (pageSize > 0) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    }
    const QByteArray bytes(reinterpret_cast<const char*>(dpb->getBuffer(&st)),
                           int(dpb->getBufferLength(&st)));
    dpb->dispose();
    st.check();
    return bytes;
}

const unsigned char kReadCommittedWait[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                                            isc_tpb_rec_version, isc_tpb_wait};

// Reads one column of a fetched row into the plain value types of this layer.
QVariant readColumn(IAttachment* attachment, ITransaction* transaction, IMessageMetadata* meta,
                    unsigned index, const unsigned char* buffer, Status& st)
{
    const unsigned nullOffset = meta->getNullOffset(&st, index);
    if (*reinterpret_cast<const short*>(buffer + nullOffset))
        return {};
    const unsigned type = meta->getType(&st, index) & ~1u;
    const int scale = meta->getScale(&st, index);
    const unsigned char* data = buffer + meta->getOffset(&st, index);
    auto scaled = [scale](qint64 v) -> QVariant {
        if (scale == 0)
            return v;
        qint64 cents = v;
        for (int s = scale; s < -2; ++s)
            cents /= 10; // more than two places: keep cents
        for (int s = scale; s > -2; --s)
            cents *= 10;
        return QVariant::fromValue(Amount::fromCents(cents));
    };
    switch (type) {
    case SQL_VARYING: {
        const auto length = *reinterpret_cast<const unsigned short*>(data);
        return fromWin1252(reinterpret_cast<const char*>(data) + 2, length);
    }
    case SQL_TEXT:
        return fromWin1252(reinterpret_cast<const char*>(data), meta->getLength(&st, index));
    case SQL_SHORT:
        return scaled(*reinterpret_cast<const qint16*>(data));
    case SQL_LONG:
        return scaled(*reinterpret_cast<const qint32*>(data));
    case SQL_INT64:
        return scaled(*reinterpret_cast<const qint64*>(data));
    case SQL_FLOAT:
        return double(*reinterpret_cast<const float*>(data));
    case SQL_DOUBLE:
        return *reinterpret_cast<const double*>(data);
    case SQL_BOOLEAN:
        return bool(*data);
    case SQL_TYPE_DATE: {
        unsigned y, m, d;
        master()->getUtilInterface()->decodeDate(*reinterpret_cast<const ISC_DATE*>(data), &y, &m,
                                                 &d);
        return QDate(int(y), int(m), int(d));
    }
    case SQL_TYPE_TIME: {
        unsigned h, mi, s, f;
        master()->getUtilInterface()->decodeTime(*reinterpret_cast<const ISC_TIME*>(data), &h, &mi,
                                                 &s, &f);
        return QTime(int(h), int(mi), int(s), int(f / 10));
    }
    case SQL_TIMESTAMP: {
        const auto* ts = reinterpret_cast<const ISC_TIMESTAMP*>(data);
        unsigned y, m, d, h, mi, s, f;
        master()->getUtilInterface()->decodeDate(ts->timestamp_date, &y, &m, &d);
        master()->getUtilInterface()->decodeTime(ts->timestamp_time, &h, &mi, &s, &f);
        return QDateTime(QDate(int(y), int(m), int(d)),
                         QTime(int(h), int(mi), int(s), int(f / 10)));
    }
    case SQL_BLOB: {
        ISC_QUAD id = *reinterpret_cast<const ISC_QUAD*>(data);
        Released<IBlob> blob(attachment->openBlob(&st, transaction, &id, 0, nullptr));
        st.check();
        QByteArray bytes;
        char segment[16384];
        for (;;) {
            unsigned got = 0;
            const int rc = blob->getSegment(&st, sizeof segment, segment, &got);
            if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT)
                bytes.append(segment, got);
            else
                break;
        }
        st.check();
        blob->close(&st);
        blob.p = nullptr; // close released it
        st.check();
        return bytes;
    }
    default:
        return {};
    }
}

ColumnType columnTypeOf(unsigned type, int scale)
{
    switch (type & ~1u) {
    case SQL_VARYING:
    case SQL_TEXT:
        return ColumnType::Text;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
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
        return ColumnType::Text;
    }
}

QByteArray parameterText(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<Amount>())
        return value.value<Amount>().toPlainText().toLatin1();
    if (value.metaType() == QMetaType::fromType<QByteArray>())
        return value.toByteArray();
    return toWin1252(value.toString());
}

bool isNullParameter(const QVariant& value)
{
    if (!value.isValid() || value.isNull())
        return true;
    return value.metaType() == QMetaType::fromType<Amount>() && value.value<Amount>().isEmpty();
}

} // namespace

int Rows::indexOf(const QString& column) const
{
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void loadClient(const QString& libraryName)
{
    Client& c = client();
    const QByteArray name =
        libraryName.isEmpty() ? QByteArray("libfbclient.so.2") : libraryName.toLocal8Bit();
    void* handle = dlopen(name.constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        throw ClientMissing(
            QStringLiteral("Biblioteca cliente do banco de dados não encontrada: ") +
            QString::fromLocal8Bit(name));
    if (c.master) {
        dlclose(handle); // already in use: this only proved the name loads
        return;
    }
    auto getMaster = reinterpret_cast<GetMaster>(dlsym(handle, "fb_get_master_interface"));
    if (!getMaster) {
        dlclose(handle);
        throw ClientMissing(QStringLiteral("Biblioteca cliente do banco de dados inválida: ") +
                            QString::fromLocal8Bit(name));
    }
    c.handle = handle;
    c.master = getMaster();
    c.interpret = reinterpret_cast<Interpret>(dlsym(handle, "fb_interpret"));
}

void shutdown()
{
    if (!client().master)
        return;
    Status st;
    IProvider* provider = client().master->getDispatcher();
    provider->shutdown(&st, 0, fb_shutrsn_app_stopped);
    provider->release();
}

void createDatabase(const ConnectionOptions& options, int pageSize)
{
    Status st;
    QByteArray dpb;
    IAttachment* attachment = nullptr;
    {
        Released<IProvider> provider(master()->getDispatcher());
        try {
            dpb = buildDpb(st, options, pageSize);
        } catch (const DriverError& e) {
            throw ClientLibraryError(e.message(), e.primaryCode());
        }
        attachment = provider->createDatabase(
            &st, databasePath(options.database).constData(), unsigned(dpb.size()),
            reinterpret_cast<const unsigned char*>(dpb.constData()));
    }
    try {
        st.check();
    } catch (const DriverError& e) {
        throw ClientLibraryError(e.message(), e.primaryCode());
    }
    attachment->detach(&st);
    if (st.failed())
        attachment->release();
}

// ---------------------------------------------------------------------------------------------

struct Connection::Impl {
    IAttachment* attachment = nullptr;
};

struct Transaction::Impl {
    IAttachment* attachment = nullptr;
    ITransaction* transaction = nullptr;
};

struct Statement::Impl {
    IAttachment* attachment = nullptr;
    ITransaction* transaction = nullptr;
    IStatement* statement = nullptr;
    IMessageMetadata* output = nullptr;
    // Input message: every parameter as VARCHAR of the largest length seen so far, so the
    // server converts texts into the column types (amounts arrive exactly as written).
    IMessageMetadata* input = nullptr;
    std::vector<unsigned> inputLengths;
    unsigned parameterCount = 0;
    std::vector<unsigned char> inputBuffer;
    std::vector<unsigned char> outputBuffer;

    ~Impl()
    {
        Status st;
        if (input)
            input->release();
        if (output)
            output->release();
        if (statement) {
            statement->free(&st);
            if (st.failed())
                statement->release();
        }
    }

    void bind(const QVariantList& params, Status& st);
    Rows fetch(Status& st);
};

void Statement::Impl::bind(const QVariantList& params, Status& st)
{
    if (unsigned(params.size()) != parameterCount)
        throw ui::DataAccessError(QStringLiteral("Parameter count mismatch: expected %1, got %2")
                                      .arg(parameterCount)
                                      .arg(params.size()));
    if (parameterCount == 0)
        return;
    std::vector<QByteArray> texts(parameterCount);
    bool grow = input == nullptr;
    for (unsigned i = 0; i < parameterCount; ++i) {
        if (!isNullParameter(params[int(i)]))
            texts[i] = parameterText(params[int(i)]);
        const unsigned needed = std::max(1u, unsigned(texts[i].size()));
        if (needed > inputLengths[i]) {
            inputLengths[i] = needed;
            grow = true;
        }
    }
    if (grow) {
        Released<IMetadataBuilder> builder(master()->getMetadataBuilder(&st, parameterCount));
        st.check();
        for (unsigned i = 0; i < parameterCount; ++i) {
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setLength(&st, i, inputLengths[i]);
            builder->setCharSet(&st, i, 0);
            st.check();
        }
        IMessageMetadata* meta = builder->getMetadata(&st);
        st.check();
        if (input)
            input->release();
        input = meta;
        inputBuffer.assign(input->getMessageLength(&st), 0);
        st.check();
    }
    for (unsigned i = 0; i < parameterCount; ++i) {
        unsigned char* field = inputBuffer.data() + input->getOffset(&st, i);
        auto* nullFlag =
            reinterpret_cast<short*>(inputBuffer.data() + input->getNullOffset(&st, i));
        if (isNullParameter(params[int(i)])) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        const auto length = static_cast<unsigned short>(texts[i].size());
        std::memcpy(field, &length, sizeof length);
        std::memcpy(field + 2, texts[i].constData(), length);
    }
    st.check();
}

Rows Statement::Impl::fetch(Status& st)
{
    Rows rows;
    const unsigned count = output->getCount(&st);
    st.check();
    for (unsigned i = 0; i < count; ++i) {
        Column column;
        const char* alias = output->getAlias(&st, i);
        column.name = QString::fromLatin1(alias && *alias ? alias : output->getField(&st, i));
        column.type = columnTypeOf(output->getType(&st, i), output->getScale(&st, i));
        column.length = int(output->getLength(&st, i));
        st.check();
        rows.columns.push_back(column);
    }
    outputBuffer.assign(output->getMessageLength(&st), 0);
    Released<IResultSet> cursor(statement->openCursor(
        &st, transaction, input, inputBuffer.empty() ? nullptr : inputBuffer.data(), output, 0));
    st.check();
    while (cursor->fetchNext(&st, outputBuffer.data()) == IStatus::RESULT_OK) {
        QVariantList row;
        row.reserve(int(count));
        for (unsigned i = 0; i < count; ++i)
            row << readColumn(attachment, transaction, output, i, outputBuffer.data(), st);
        rows.rows.push_back(std::move(row));
    }
    st.check();
    cursor->close(&st);
    cursor.p = nullptr;
    st.check();
    return rows;
}

Connection::Connection() : d_(std::make_unique<Impl>()) {}

Connection::~Connection()
{
    close();
}

void Connection::open(const ConnectionOptions& options)
{
    close();
    Status st;
    const QByteArray dpb = buildDpb(st, options, 0);
    Released<IProvider> provider(master()->getDispatcher());
    IAttachment* attachment = provider->attachDatabase(
        &st, databasePath(options.database).constData(), unsigned(dpb.size()),
        reinterpret_cast<const unsigned char*>(dpb.constData()));
    st.check();
    d_->attachment = attachment;
}

void Connection::close()
{
    if (!d_->attachment)
        return;
    Status st;
    d_->attachment->detach(&st);
    if (st.failed())
        d_->attachment->release(); // the link is gone already; just drop our reference
    d_->attachment = nullptr;
}

bool Connection::isOpen() const
{
    return d_->attachment != nullptr;
}

Transaction Connection::begin()
{
    if (!d_->attachment)
        throw ui::DataAccessError(
            QStringLiteral("Cannot perform this operation on a closed dataset"));
    Status st;
    ITransaction* transaction =
        d_->attachment->startTransaction(&st, sizeof kReadCommittedWait, kReadCommittedWait);
    st.check();
    auto impl = std::make_unique<Transaction::Impl>();
    impl->attachment = d_->attachment;
    impl->transaction = transaction;
    return Transaction(std::move(impl));
}

Rows Connection::query(const QString& sql, const QVariantList& params)
{
    Transaction t = begin();
    Rows rows = t.query(sql, params);
    t.commit();
    return rows;
}

void Connection::execute(const QString& sql, const QVariantList& params)
{
    Transaction t = begin();
    t.execute(sql, params);
    t.commit();
}

Transaction::Transaction(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
Transaction::Transaction(Transaction&&) noexcept = default;
Transaction& Transaction::operator=(Transaction&&) noexcept = default;

Transaction::~Transaction()
{
    if (isActive()) {
        try {
            rollback();
        } catch (...) {
            // Destructors must not throw; a lost connection has rolled back already.
        }
    }
}

bool Transaction::isActive() const
{
    return d_ && d_->transaction;
}

Statement Transaction::prepare(const QString& sql)
{
    if (!isActive())
        throw ui::DataAccessError(QStringLiteral("Transaction is not active"));
    Status st;
    auto impl = std::make_unique<Statement::Impl>();
    impl->attachment = d_->attachment;
    impl->transaction = d_->transaction;
    impl->statement = d_->attachment->prepare(&st, d_->transaction, 0, toWin1252(sql).constData(),
                                              3, IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    Released<IMessageMetadata> in(impl->statement->getInputMetadata(&st));
    st.check();
    impl->parameterCount = in->getCount(&st);
    impl->inputLengths.assign(impl->parameterCount, 0);
    impl->output = impl->statement->getOutputMetadata(&st);
    st.check();
    return Statement(std::move(impl));
}

Rows Transaction::query(const QString& sql, const QVariantList& params)
{
    return prepare(sql).query(params);
}

void Transaction::execute(const QString& sql, const QVariantList& params)
{
    prepare(sql).execute(params);
}

void Transaction::commit()
{
    if (!isActive())
        return;
    Status st;
    d_->transaction->commit(&st);
    st.check();
    d_->transaction = nullptr;
}

void Transaction::rollback()
{
    if (!isActive())
        return;
    Status st;
    ITransaction* transaction = d_->transaction;
    d_->transaction = nullptr;
    transaction->rollback(&st);
    if (st.failed())
        transaction->release();
    st.check();
}

Statement::Statement(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
Statement::Statement(Statement&&) noexcept = default;
Statement& Statement::operator=(Statement&&) noexcept = default;
Statement::~Statement() = default;

void Statement::execute(const QVariantList& params)
{
    Status st;
    d_->bind(params, st);
    const bool hasOutput = d_->output->getCount(&st) > 0;
    d_->outputBuffer.assign(hasOutput ? d_->output->getMessageLength(&st) : 0, 0);
    d_->statement->execute(
        &st, d_->transaction, d_->input, d_->inputBuffer.empty() ? nullptr : d_->inputBuffer.data(),
        hasOutput ? d_->output : nullptr, hasOutput ? d_->outputBuffer.data() : nullptr);
    st.check();
}

Rows Statement::query(const QVariantList& params)
{
    Status st;
    d_->bind(params, st);
    return d_->fetch(st);
}

} // namespace data::fb
