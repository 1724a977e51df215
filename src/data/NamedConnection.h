#pragma once

#include <QObject>

namespace data {

// A connection of the data module, reachable by its object name ("Conexao", "ConexaoXML")
// for whoever must reopen it after a broken network request.
class NamedConnection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Runs the connection's set-up, then connects; errors reach the caller.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The server the connection reaches ("srv", "srv/3051"); empty for a local file.
    virtual QString server() const = 0;
};

} // namespace data
