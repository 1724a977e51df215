#pragma once

#include <QString>

namespace data::fb {
class ClientLibraryError;
}
namespace ui {
class UserDialogs;
}

namespace errors {

// The Portuguese text the table gives the status code, the error's own message appended where
// the row says so; empty for a code without a text.
QString translation(long code, const QString& message);

// Shows the Portuguese text for the client library's status code ("Atenção", information
// icon, OK). A code without a text shows nothing: the application handler sends every error
// of this class here and nowhere else. Raises nothing of its own.
void TrataErros(ui::UserDialogs& dialogs, const data::fb::ClientLibraryError& error);

} // namespace errors
