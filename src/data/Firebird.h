#pragma once

#include "data/FbErrors.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A narrow interface over the Firebird client library: plain Qt types in, plain Qt types out.
// No Firebird header is visible outside this folder.
//
// Values: NULL is an invalid QVariant; texts are QString (decoded from Windows-1252);
// whole numbers qint64; scaled numbers (NUMERIC) data::Amount, exactly: a value with a
// nonzero third decimal raises failures::DataAccessError instead of losing it; blobs QByteArray.
// Parameters are sent as text and converted by the server, so an amount arrives exactly as
// written ("1234.50") and a text the column cannot take fails there. A value longer than a
// VARCHAR can hold (32,765 bytes) is sent as a blob, never cut.
//
// Errors: every call into the client library is checked; a failure raises DriverError with
// the server's lines and status codes. Using a closed connection, or a statement whose
// transaction has ended, raises the data-access error of a closed record set
// (failures::DataAccessError::closedDataset).
//
// Lifetimes: a Transaction shares its Connection's state and a Statement its Transaction's,
// so destroying them in any order is safe; what has ended is checked at each use instead of
// trusted. Closing a Connection rolls back the transactions still active on it. A Transaction
// rolls back when destroyed while active and cannot be assigned over (that would leave the
// old one open); move-construct a new variable instead. Every client-library interface is
// released exactly once: by its closing call (commit, rollback, free, close, detach) when that
// succeeds, otherwise by its owner's destructor.
namespace data::fb {

enum class ColumnType { Text, Integer, Decimal, Float, Blob, Date, Time, Timestamp, Boolean };

struct Column {
    QString name;
    ColumnType type = ColumnType::Text;
    int length = 0; // characters for text columns
};

struct Rows {
    std::vector<Column> columns;
    std::vector<QVariantList> rows;
    int indexOf(const QString& column) const;
};

struct ConnectionOptions {
    QString database;
    QString user;
    QString password;
    QString role;
};

// How a transaction sees other transactions' work and waits for their locks. The default is
// the installation's setting: read committed, read-write, waiting on locks as long as it takes.
struct TransactionOptions {
    enum class Isolation { ReadCommitted, Snapshot };
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    // Seconds to wait for a lock another transaction holds; 0 fails at once; unset waits
    // until the lock is free.
    std::optional<int> lockTimeout;
    // Tables reserved for writing when the transaction starts: others may still read them,
    // but whoever writes to them or reserves them too waits until this transaction ends.
    QStringList reservedForWriting;

    // Read-only snapshot: every statement sees the database as it was committed when the
    // transaction began, so a read never sees half of another transaction's work.
    static TransactionOptions snapshotRead();
    // Read committed with the table reserved for writing, so writers of the table take turns.
    static TransactionOptions writing(const QString& table, std::optional<int> lockTimeout);
};

// Loads the client library (once per process). An empty name means the platform's default.
// Raises ClientMissing when it cannot be loaded.
void loadClient(const QString& libraryName);
// Releases the embedded engine before the process ends.
void shutdown();

// Creates an empty database (page size 8192, dialect 3). Raises ClientLibraryError; an
// existing file at that path is never overwritten.
void createDatabase(const ConnectionOptions& options, int pageSize = 8192);

// How many client-library interfaces (attachments, transactions, statements, cursors, blobs,
// metadata) this layer holds at this moment: what is opened must come back to it.
int liveHandles();

class Transaction;
class Statement;

// One attachment: dialect 3, character set NONE.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const ConnectionOptions& options);
    void close();
    bool isOpen() const;

    // A read in a read-only snapshot transaction of its own.
    Rows query(const QString& sql, const QVariantList& params = {});
    // One statement in a transaction of its own (default options), committed.
    void execute(const QString& sql, const QVariantList& params = {});

    Transaction begin(const TransactionOptions& options = {});

    struct State;

private:
    std::shared_ptr<State> state_;
};

// Rolls back when destroyed while still active, so an operation that throws leaves nothing.
class Transaction {
public:
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) = delete;
    ~Transaction();

    Statement prepare(const QString& sql);
    Rows query(const QString& sql, const QVariantList& params = {});
    void execute(const QString& sql, const QVariantList& params = {});
    // A failed commit leaves the transaction active, to be rolled back. Committing a
    // transaction that has already ended raises, like any other use of it.
    void commit();
    void rollback();
    bool isActive() const;

    struct State;

private:
    friend class Connection;
    explicit Transaction(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

class FetchedRow;
class Status;

// Prepared once, executed many times within its transaction; usable only while that
// transaction is active.
class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) = delete;
    ~Statement();

    void execute(const QVariantList& params = {});
    Rows query(const QVariantList& params = {});
    // The columns of the statement's rows, as described when it was prepared.
    std::vector<Column> columns() const;
    // The rows handed over one at a time as they are fetched, so a long read is never held
    // whole; the row is valid during the call only.
    void each(const QVariantList& params, const std::function<void(const QVariantList& row)>& row);
    // The same, each row read a column at a time.
    void fetch(const QVariantList& params, const std::function<void(const FetchedRow& row)>& row);

private:
    friend class Transaction;
    friend class FetchedRow;
    struct Impl;
    explicit Statement(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

// One fetched row, read a column at a time in the type the reader keeps: a long read of
// numbers makes no QVariant of each. Valid during the call that hands it over only.
class FetchedRow {
public:
    bool isNull(int column) const;
    // An exact numeric column with decimals, in cents (refused as value() refuses it);
    // nullopt for a column of another type or for NULL.
    std::optional<qint64> cents(int column) const;
    // An exact numeric column without decimals; nullopt for another type or for NULL.
    std::optional<qint64> integer(int column) const;
    // The column as each() hands it over.
    QVariant value(int column) const;

private:
    friend class Statement;
    FetchedRow(const Statement::Impl& statement, Status& status) : d_(statement), st_(status) {}
    const Statement::Impl& d_;
    Status& st_; // the fetch's own, for what a value must read apart (blobs)
};

} // namespace data::fb
