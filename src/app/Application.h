#pragma once

#include <QApplication>

namespace app {

// The application object: every exception a slot or event handler lets escape ends in the
// application-wide exception handler, and the program goes on.
class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace app
