#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace app {

// Fixed instructions for the analysis windows; shown modally by the main window.
class TFrmAjuda : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAjuda(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QPushButton* BtnFechar;
};

} // namespace app
