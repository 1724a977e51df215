#pragma once

#include <QObject>
#include <exception>

namespace ui {
class UserDialogs;
}

namespace errors {

// Holds the application-wide handler of exceptions no operation caught. A plain object,
// never shown; it lives, owned by the application, until the program ends.
class TfrmAppException : public QObject {
    Q_OBJECT
public:
    // The dialogs must outlive the holder.
    explicit TfrmAppException(ui::UserDialogs& dialogs, QObject* parent = nullptr);

    // Shows at most one message for the error (none for some), chosen by the error's kind or
    // status code, never by its wording; after a lost server connection, closes the data
    // module's connections ("Conexao", "ConexaoXML") and opens them again.
    void AppException(QObject* sender, const std::exception& e);
    // A thrown value that is not a std::exception has no message: it is shown as any other
    // error with an empty one.
    void unknownException(QObject* sender);
    // Either of the two, for an error caught as it was thrown.
    void handle(QObject* sender, std::exception_ptr error);

private:
    void reconnect(QObject* sender);

    ui::UserDialogs& dialogs_;
    // Set while the connection is reopened, so that a failure there is shown but does not
    // reopen again.
    bool reconnecting_ = false;
};

// Creates the holder once, owned by the application, and makes it the current handler and
// the sink of guarded work (ui::runGuarded). Later calls keep the existing holder.
void installApplicationExceptionHandler(ui::UserDialogs& dialogs);
// The current handler; nullptr before installation.
TfrmAppException* applicationExceptionHandler();

} // namespace errors
