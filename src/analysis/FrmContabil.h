#pragma once

#include "analysis/LedgerAnalysis.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace analysis {

class TitleBar;

// "Analisador de Saldos do Arquivo Conta Contábil": imports one month of ledger balances at a
// time and shows every stored month side by side, marked by the continuity rule.
class TFrmContabil : public QWidget {
    Q_OBJECT
public:
    TFrmContabil(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent = nullptr);

    LedgerAnalysis& analysis() { return analysis_; }

    // The controls, named as the window knows them.
    TitleBar* titleBar;
    QLineEdit* EdtArq1;
    QPushButton* btnok;
    QPushButton* RzBitBtn1; // "Limpar Dados"
    QPushButton* RzBitBtn3; // "Imprimir Dados"
    QLineEdit* EdtEntidade;
    QLineEdit* EdtConta;
    QLineEdit* EdtNome;
    QPushButton* BTNFILTRAR;
    QTableView* DBGrid1;
    QLabel* DBText1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;

    void EdtArq1ButtonClick();
    void btnokClick();
    void RzBitBtn1Click();
    void RzBitBtn3Click();
    void BTNFILTRARClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void DBGrid1TitleClick(int column);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void showCurrentDescription();

    data::TDM& dm_;
    LedgerAnalysis analysis_;
    QString lastChosenFile_;
    bool shown_ = false;
};

} // namespace analysis
