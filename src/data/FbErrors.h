#pragma once

#include "failures/Errors.h"

#include <vector>

namespace data::fb {

// One error code of a status vector with the texts it was given: a table's name, a file's
// path, a host.
struct StatusCode {
    long code = 0;
    QStringList texts;
};

// A statement or connection error of the database: the server's message lines joined by
// line feeds ("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nFOO\n..."), and the
// status vector's codes, their texts and the operating system's error number, copied before
// the status object is gone.
class DriverError : public failures::Error {
public:
    DriverError(const QString& message, std::vector<StatusCode> status, int systemError = 0)
        : failures::Error(message), status_(std::move(status)), systemError_(systemError)
    {
    }
    const std::vector<StatusCode>& status() const { return status_; }
    // The first error code of the status vector (335544xxx), 0 when there is none.
    long primaryCode() const { return status_.empty() ? 0 : status_.front().code; }
    bool hasCode(long code) const;
    // The first text given to the code or to one after it: the name a "Table unknown" is
    // followed by. Empty when there is none.
    QString textFrom(long code) const;
    // The error number of the operating system call that failed (ENOSPC, ...); 0 when the
    // error does not come from one.
    int systemError() const { return systemError_; }

    // Conditions told apart by their status codes, never by the message's wording.
    // The embedded engine opens a database file from one process at a time; another process
    // holds it.
    bool heldByAnotherProcess() const;
    // A lock another transaction holds (a row, or a table it reserved) was not granted in
    // time.
    bool lockConflict() const;
    // The database file exists but cannot be opened for writing (read-only file, another
    // owner).
    bool noWriteAccess() const;
    // No link to the server could be made: it is down or out of reach.
    bool serverUnreachable() const;
    // The file is there but is no database the engine can open: damaged, another kind of
    // file, or encrypted by a plug-in this installation lacks.
    bool unusableFile() const;

private:
    std::vector<StatusCode> status_;
    int systemError_;
};

// The client library's own error class, raised only when a database file is created; it
// belongs to the data-access family and carries the numeric status code, and the driver error
// it comes from.
class ClientLibraryError : public failures::DataAccessError {
public:
    explicit ClientLibraryError(DriverError cause)
        : failures::DataAccessError(cause.message()), cause_(std::move(cause))
    {
    }
    ClientLibraryError(const QString& message, long statusCode)
        : ClientLibraryError(DriverError(message, {{statusCode, {}}}))
    {
    }
    long statusCode() const { return cause_.primaryCode(); }
    const DriverError& cause() const { return cause_; }

private:
    DriverError cause_;
};

// The client library named in the settings (or the default one) cannot be loaded.
class ClientMissing : public failures::Error {
public:
    using failures::Error::Error;
};

} // namespace data::fb
