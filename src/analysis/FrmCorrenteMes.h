#pragma once

#include <QWidget>

namespace data {
class TDM;
}

namespace analysis {

class TitleBar;

// The same-month comparison analysis window, opened as the main window's only MDI child; it frees
// itself when closed.
class TFrmCorrenteMes : public QWidget {
    Q_OBJECT
public:
    explicit TFrmCorrenteMes(data::TDM& dm, QWidget* parent = nullptr);

    TitleBar* titleBar;

private:
    data::TDM& dm_;
};

} // namespace analysis
