#pragma once

#include "ui/Errors.h"

#include <vector>

namespace data::fb {

// A statement or connection error of the database: the server's message lines joined by
// line feeds ("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nFOO\n..."), and the
// status-vector codes copied before the status object is gone.
class DriverError : public ui::Error {
public:
    DriverError(const QString& message, std::vector<long> codes)
        : ui::Error(message), codes_(std::move(codes))
    {
    }
    const std::vector<long>& codes() const { return codes_; }
    // The first error code of the status vector (335544xxx), 0 when there is none.
    long primaryCode() const { return codes_.empty() ? 0 : codes_.front(); }
    bool hasCode(long code) const;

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

private:
    std::vector<long> codes_;
};

// The client library's own error class, raised only when a database file is created; it
// belongs to the data-access family and carries the numeric status code.
class ClientLibraryError : public ui::DataAccessError {
public:
    ClientLibraryError(const QString& message, long statusCode)
        : ui::DataAccessError(message), statusCode_(statusCode)
    {
    }
    long statusCode() const { return statusCode_; }

private:
    long statusCode_;
};

// The client library named in the settings (or the default one) cannot be loaded.
class ClientMissing : public ui::Error {
public:
    using ui::Error::Error;
};

} // namespace data::fb
