/*
 * Loads the client library once per process through dlopen and keeps its master interface, which
 * every other call reaches through master(). It also turns the library's status vectors into
 * DriverError values and builds the parameter blocks that attaching, creating a database and
 * starting a transaction need. Connection and Transaction share state through shared pointers: a
 * connection keeps weak links to its transactions so close() can roll them back, and each
 * transaction keeps its connection's state alive to check that the attachment is still there.
 * Every Handle made or closed adjusts liveCount, which liveHandles() reports.
 */
#include "data/FirebirdCalls.h"
#include "data/Win1252.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <dlfcn.h>

using namespace Firebird;

namespace data::fb {
namespace {

using GetMaster = IMaster* (*)();
using Interpret = ISC_STATUS (*)(char*, unsigned int, const ISC_STATUS**);

// The client library is loaded once and kept for the life of the process.
struct Client {
    // The dlopen handle is kept but never closed, so the library stays mapped for as long as the
    // master interface is used.
    void* handle = nullptr;
    IMaster* master = nullptr;
    // Stays null when the library has no fb_interpret symbol; textOf then yields an empty message.
    Interpret interpret = nullptr;
};

Client& client()
{
    static Client c;
    return c;
}

// Raised by each Handle that takes an interface and lowered when it lets go. It is atomic so
// handles opened and closed on different threads still add up.
std::atomic<int> liveCount{0};

// The codes of a status vector with their texts, and the first operating system error number.
struct StatusVector {
    std::vector<StatusCode> codes;
    int systemError = 0;
};

// Walks the vector's tag and value pairs up to isc_arg_end. For example, {isc_arg_gds, X,
// isc_arg_string, "FOO", isc_arg_end} gives one code X with texts ["FOO"].
StatusVector statusOf(const intptr_t* vector)
{
    StatusVector status;
    const auto addText = [&status](const char* text, qsizetype length) {
        // A text is attached to the latest code. Texts that come before any code, or whose pointer
        // is null, are dropped.
        if (!status.codes.empty() && text)
            status.codes.back().texts << fromWin1252(text, length);
    };
    // A null vector yields no codes and a system error of 0.
    for (const intptr_t* p = vector; p && *p != isc_arg_end;) {
        const intptr_t tag = *p++;
        switch (tag) {
        case isc_arg_gds:
            status.codes.push_back({long(*p++), {}});
            break;
        case isc_arg_string:
        case isc_arg_interpreted: {
            const auto* text = reinterpret_cast<const char*>(*p++);
            addText(text, text ? qsizetype(std::strlen(text)) : 0);
            break;
        }
        case isc_arg_cstring: {
            const auto length = qsizetype(*p++);
            addText(reinterpret_cast<const char*>(*p++), length);
            break;
        }
        // Only the first operating system error number is kept; later ones are skipped, but their
        // value word is still consumed.
        case isc_arg_unix:
            if (status.systemError == 0)
                status.systemError = int(*p);
            ++p;
            break;
        // Any other tag is taken to carry exactly one value word, which is skipped.
        default:
            ++p;
            break;
        }
    }
    return status;
}

// The message lines come from the library's own formatter rather than from the codes statusOf
// collects.
QString textOf(const intptr_t* vector)
{
    QStringList lines;
    char buffer[1024];
    const ISC_STATUS* p = vector;
    // fb_interpret writes one line into the buffer, moves p past the entries it used and returns 0
    // at the end. A line longer than 1023 bytes is cut by the library.
    while (client().interpret && client().interpret(buffer, sizeof buffer, &p) > 0)
        lines << fromWin1252(buffer, qsizetype(std::strlen(buffer)));
    return lines.join(QLatin1Char('\n'));
}

// A parameter-block builder, disposed however the building ends.
class Builder {
public:
    // A failure here raises through the Status, and no builder exists yet, so the destructor has
    // nothing to dispose.
    Builder(Status& st, unsigned kind)
        : p_(master()->getUtilInterface()->getXpbBuilder(&st, kind, nullptr, 0))
    {
    }
    // Runs even when an insert raises midway, so no builder is ever left undisposed.
    ~Builder() { p_->dispose(); }
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    IXpbBuilder* operator->() const { return p_; }
    // Copies the bytes out before the builder is disposed, since the buffer belongs to the
    // builder.
    QByteArray bytes(Status& st) const
    {
        const auto* buffer = reinterpret_cast<const char*>(p_->getBuffer(&st));
        return QByteArray(buffer, qsizetype(p_->getBufferLength(&st)));
    }

private:
    IXpbBuilder* p_;
};

QByteArray databasePath(const QString& name)
{
    return name.toLocal8Bit();
}

// A pageSize of 0 means attaching to an existing database; a positive value means creating one,
// which also fixes the page size and dialect 3.
QByteArray buildDpb(Status& st, const ConnectionOptions& options, int pageSize)
{
    Builder dpb(st, IXpbBuilder::DPB);
    if (!options.user.isEmpty())
        dpb->insertString(&st, isc_dpb_user_name, toWin1252(options.user).constData());
    if (!options.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, toWin1252(options.password).constData());
    if (!options.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, toWin1252(options.role).constData());
    // Character set NONE makes the server pass bytes through as they are, which is why every text
    // going out here is encoded with toWin1252 first.
    dpb->insertString(&st, isc_dpb_lc_ctype, "NONE");
    if (pageSize > 0) {
        dpb->insertInt(&st, isc_dpb_page_size, pageSize);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    }
    return dpb.bytes(st);
}

// Only what the options set is written; the rest is the engine's default.
QByteArray buildTpb(Status& st, const TransactionOptions& options)
{
    Builder tpb(st, IXpbBuilder::TPB);
    // The access mode and isolation are always written, so the read-write and read-committed
    // defaults of TransactionOptions are sent explicitly.
    tpb->insertTag(&st, options.readOnly ? isc_tpb_read : isc_tpb_write);
    if (options.isolation == TransactionOptions::Isolation::Snapshot) {
        tpb->insertTag(&st, isc_tpb_concurrency);
    } else {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    }
    // lockTimeout 0 gives nowait. Unset gives wait with no limit. A value such as 5 gives wait
    // with a lock timeout of 5 seconds.
    if (options.lockTimeout == 0) {
        tpb->insertTag(&st, isc_tpb_nowait);
    } else {
        tpb->insertTag(&st, isc_tpb_wait);
        if (options.lockTimeout)
            tpb->insertInt(&st, isc_tpb_lock_timeout, *options.lockTimeout);
    }
    // Each table gets a lock_write tag followed by protected, so the reservation keeps others from
    // writing while still letting them read.
    for (const QString& table : options.reservedForWriting) {
        tpb->insertString(&st, isc_tpb_lock_write, toWin1252(table).constData());
        tpb->insertTag(&st, isc_tpb_protected);
    }
    return tpb.bytes(st);
}

} // namespace

IMaster* master()
{
    // The first use of the library loads the default one, which may raise ClientMissing.
    if (!client().master)
        loadClient({});
    return client().master;
}

DriverError errorOf(const intptr_t* vector)
{
    StatusVector status = statusOf(vector);
    // The codes are copied out here before the status object is cleared.
    return DriverError(textOf(vector), std::move(status.codes), status.systemError);
}

void countOpened()
{
    ++liveCount;
}

void countReleased()
{
    --liveCount;
}

// ---------------------------------------------------------------------------------------------

bool DriverError::hasCode(long code) const
{
    return std::any_of(status_.begin(), status_.end(),
                       [code](const StatusCode& c) { return c.code == code; });
}

// The search starts at the first occurrence of the code and moves forward. For example, with codes
// [A (no texts), B ("FOO")], textFrom(A) returns "FOO".
QString DriverError::textFrom(long code) const
{
    auto at = std::find_if(status_.begin(), status_.end(),
                           [code](const StatusCode& c) { return c.code == code; });
    for (; at != status_.end(); ++at)
        if (!at->texts.isEmpty())
            return at->texts.first();
    return {};
}

bool DriverError::heldByAnotherProcess() const
{
    return hasCode(isc_already_opened);
}

bool DriverError::lockConflict() const
{
    return hasCode(isc_lock_conflict) || hasCode(isc_lock_timeout);
}

bool DriverError::noWriteAccess() const
{
    return hasCode(isc_no_priv);
}

bool DriverError::serverUnreachable() const
{
    return hasCode(isc_network_error);
}

bool DriverError::unusableFile() const
{
    // Any one of these codes marks the file as unusable, whatever else the vector holds.
    for (const long code : {isc_bad_db_format, isc_bug_check, isc_db_corrupt, isc_corrupt,
                            isc_no_crypt_plugin, isc_decrypt_error, isc_encrypt_error})
        if (hasCode(code))
            return true;
    // An I/O error that is no failed system call: the engine read less than a database holds.
    if (!hasCode(isc_io_error))
        return false;
    // An I/O error that names a failed operation (open, read, and so on) is a system call failure,
    // not a bad file.
    for (const long code : {isc_io_create_err, isc_io_open_err, isc_io_close_err, isc_io_read_err,
                            isc_io_write_err, isc_io_delete_err, isc_io_access_err})
        if (hasCode(code))
            return false;
    return true;
}

TransactionOptions TransactionOptions::snapshotRead()
{
    TransactionOptions o;
    o.isolation = Isolation::Snapshot;
    o.readOnly = true;
    return o;
}

// The isolation stays at read committed and the transaction is read-write.
TransactionOptions TransactionOptions::writing(const QString& table, std::optional<int> lockTimeout)
{
    TransactionOptions o;
    o.lockTimeout = lockTimeout;
    o.reservedForWriting = {table};
    return o;
}

// Matches names ignoring case and returns the first match, or -1 when no column has the name.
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
    // An empty name falls back to libfbclient.so.2.
    const QByteArray name =
        libraryName.isEmpty() ? QByteArray("libfbclient.so.2") : libraryName.toLocal8Bit();
    void* handle = dlopen(name.constData(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle)
        throw ClientMissing(
            QStringLiteral("Biblioteca cliente do banco de dados não encontrada: ") +
            QString::fromLocal8Bit(name));
    // A library that is already loaded stays in use: the new name is only checked for loading,
    // never swapped in.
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
    // The handle, master and interpreter are stored only after the symbol lookup succeeds, so a
    // failed load leaves the Client empty for a later try.
    c.handle = handle;
    c.master = getMaster();
    // May be null; textOf checks for that before each call.
    c.interpret = reinterpret_cast<Interpret>(dlsym(handle, "fb_interpret"));
}

void shutdown()
{
    if (!client().master)
        return;
    // The dispatcher is wrapped in a Handle so its reference is released, and counted, even when
    // shutdown raises.
    Handle<IProvider> provider(client().master->getDispatcher());
    try {
        Status st;
        provider->shutdown(&st, 0, fb_shutrsn_app_stopped);
    } catch (const DriverError&) {
        // The process is ending; an engine that cannot say goodbye changes nothing.
    }
}

int liveHandles()
{
    return liveCount;
}

void createDatabase(const ConnectionOptions& options, int pageSize)
{
    try {
        Status st;
        const QByteArray dpb = buildDpb(st, options, pageSize);
        // The dispatcher handle is released when the try block ends, after the new attachment has
        // been detached.
        Handle<IProvider> provider(master()->getDispatcher());
        Handle<IAttachment> attachment(provider->createDatabase(
            &st, databasePath(options.database).constData(), unsigned(dpb.size()),
            reinterpret_cast<const unsigned char*>(dpb.constData())));
        // Creating a database leaves it attached; detaching at once means the caller opens it like
        // any other database.
        attachment.close(&IAttachment::detach<Status>);
    } catch (DriverError& e) {
        // Only driver errors are rewrapped; ClientMissing from loading the library passes through
        // unchanged.
        throw ClientLibraryError(std::move(e));
    }
}

// ---------------------------------------------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection()
{
    close();
}

void Connection::open(const ConnectionOptions& options)
{
    // A connection that is already open is closed first, which rolls back its transactions.
    close();
    Status st;
    const QByteArray dpb = buildDpb(st, options, 0);
    Handle<IProvider> provider(master()->getDispatcher());
    auto state = std::make_shared<State>();
    state->attachment = Handle<IAttachment>(provider->attachDatabase(
        &st, databasePath(options.database).constData(), unsigned(dpb.size()),
        reinterpret_cast<const unsigned char*>(dpb.constData())));
    // The state is installed only after attachDatabase succeeds, so a failed open leaves the
    // connection closed.
    state_ = std::move(state);
}

void Connection::close()
{
    if (!isOpen())
        return;
    // Transactions that are already destroyed are skipped through their expired weak pointers. The
    // rollback has to come before the detach.
    for (const auto& weak : state_->transactions)
        if (const auto transaction = weak.lock())
            transaction->transaction.closeOrRelease(&ITransaction::rollback<Status>);
    state_->transactions.clear();
    state_->attachment.closeOrRelease(&IAttachment::detach<Status>);
    state_.reset();
}

bool Connection::isOpen() const
{
    // A transaction keeps this state alive after close(); the emptied attachment handle is what
    // tells both sides it has ended.
    return state_ && state_->attachment;
}

Transaction Connection::begin(const TransactionOptions& options)
{
    if (!isOpen())
        throw failures::DataAccessError::closedDataset();
    Status st;
    const QByteArray tpb = buildTpb(st, options);
    auto state = std::make_shared<Transaction::State>();
    state->connection = state_;
    state->transaction = Handle<ITransaction>(state_->attachment->startTransaction(
        &st, unsigned(tpb.size()), reinterpret_cast<const unsigned char*>(tpb.constData())));
    auto& list = state_->transactions;
    // Links to transactions that no longer exist are pruned on each begin, so the list does not
    // grow with every query.
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& w) { return w.expired(); }),
               list.end());
    list.push_back(state);
    return Transaction(std::move(state));
}

Rows Connection::query(const QString& sql, const QVariantList& params)
{
    // If the query raises, the commit is skipped and t rolls back when it is destroyed.
    Transaction t = begin(TransactionOptions::snapshotRead());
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

Transaction::Transaction(std::shared_ptr<State> state) : state_(std::move(state)) {}
Transaction::Transaction(Transaction&&) noexcept = default;

// An ended or moved-from transaction has nothing to roll back.
Transaction::~Transaction()
{
    if (isActive())
        state_->transaction.closeOrRelease(&ITransaction::rollback<Status>);
}

bool Transaction::isActive() const
{
    return state_ && state_->active();
}

void Transaction::commit()
{
    // Committing what has already ended would report work as stored that was not.
    if (!isActive())
        throw failures::DataAccessError::closedDataset();
    state_->transaction.close(&ITransaction::commit<Status>);
}

void Transaction::rollback()
{
    if (!isActive())
        return;
    // On success close() forgets the interface. If it fails, the handle is released and the error
    // still reaches the caller.
    try {
        state_->transaction.close(&ITransaction::rollback<Status>);
    } catch (const DriverError&) {
        state_->transaction.release(); // the server ends it with the attachment
        throw;
    }
}

} // namespace data::fb
