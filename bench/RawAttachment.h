#pragma once

#include <QString>
#include <firebird/Interface.h>
#include <string>

namespace bench {

// An attachment of its own on the Firebird interfaces directly, for the figures no code of the
// program's driver takes part in. What a figure opens on it goes in its members and is let go
// with it, in reverse order, however the figure ends; a member closed on the way is set back
// to null. Raises std::runtime_error with the server's message when it cannot attach.
struct RawAttachment {
    RawAttachment(const QString& database, const QString& user, const QString& password);
    ~RawAttachment();
    RawAttachment(const RawAttachment&) = delete;
    RawAttachment& operator=(const RawAttachment&) = delete;

    // The server's message of a failure, after `what`.
    std::string message(const char* what, const Firebird::FbException& e) const;

    Firebird::IMaster* master;
    Firebird::IStatus* status;
    Firebird::ThrowStatusWrapper st;
    Firebird::IProvider* provider;
    Firebird::IAttachment* attachment = nullptr;
    Firebird::ITransaction* transaction = nullptr;
    Firebird::IStatement* statement = nullptr;
    Firebird::IMessageMetadata* metadata = nullptr;
    Firebird::IResultSet* cursor = nullptr;
};

} // namespace bench
