#pragma once

#include <QWidget>

namespace data {
class TDM;
}

namespace analysis {

class TitleBar;

// The current-account analysis window, opened as the main window's only MDI child; it frees
// itself when closed.
class TFrmContaCorrente : public QWidget {
    Q_OBJECT
public:
    explicit TFrmContaCorrente(data::TDM& dm, QWidget* parent = nullptr);

    TitleBar* titleBar;

private:
    data::TDM& dm_;
};

} // namespace analysis
