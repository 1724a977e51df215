#pragma once

#include "data/FbErrors.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <vector>

// A narrow interface over the Firebird client library: plain Qt types in, plain Qt types out.
// No Firebird header is visible outside this folder.
//
// Values: NULL is an invalid QVariant; texts are QString (decoded from Windows-1252);
// whole numbers qint64; scaled numbers (NUMERIC) data::Amount; blobs QByteArray.
// Parameters are sent as text and converted by the server, so an amount arrives exactly as
// written ("1234.50") and a text the column cannot take fails there.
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

// Loads the client library (once per process). An empty name means the platform's default.
// Raises ClientMissing when it cannot be loaded.
void loadClient(const QString& libraryName);
// Releases the embedded engine before the process ends.
void shutdown();

// Creates an empty database (page size 8192, dialect 3). Raises ClientLibraryError; an
// existing file at that path is never overwritten.
void createDatabase(const ConnectionOptions& options, int pageSize = 8192);

class Transaction;
class Statement;

// One attachment: dialect 3, character set NONE; transactions are read committed and wait
// on locks.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void open(const ConnectionOptions& options);
    void close();
    bool isOpen() const;

    // Each of these runs in a transaction of its own and commits it.
    Rows query(const QString& sql, const QVariantList& params = {});
    void execute(const QString& sql, const QVariantList& params = {});

    Transaction begin();

private:
    friend class Transaction;
    friend class Statement;
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Rolls back when destroyed while still active, so an operation that throws leaves nothing.
class Transaction {
public:
    Transaction(Transaction&&) noexcept;
    Transaction& operator=(Transaction&&) noexcept;
    ~Transaction();

    Statement prepare(const QString& sql);
    Rows query(const QString& sql, const QVariantList& params = {});
    void execute(const QString& sql, const QVariantList& params = {});
    void commit();
    void rollback();
    bool isActive() const;

private:
    friend class Connection;
    friend class Statement;
    struct Impl;
    explicit Transaction(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

// Prepared once, executed many times within its transaction.
class Statement {
public:
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    void execute(const QVariantList& params = {});
    Rows query(const QVariantList& params = {});

private:
    friend class Transaction;
    struct Impl;
    explicit Statement(std::unique_ptr<Impl> d);
    std::unique_ptr<Impl> d_;
};

} // namespace data::fb
