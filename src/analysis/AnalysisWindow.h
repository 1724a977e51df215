#pragma once

#include "analysis/Analysis.h"
#include "ui/Guard.h"

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
namespace presentation {
class FrozenColumnsView;
}

namespace analysis {

class TitleBar;

// What the three analysis windows share: the title bar, the file panel with its four
// buttons, the result grid over the analysis's view, the description of the current row's
// finding and the two views of "Mostrar todos" / "Mostrar apenas registros com
// Inconsistências". Each window adds only its own controls. The window frees itself when
// closed.
class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    AnalysisWindow(const AnalysisDescription& description, data::TDM& dm, intake::XmlIntake& intake,
                   QWidget* parent = nullptr);

    Analysis& analysis() { return analysis_; }

    // The controls, named as the windows know them.
    TitleBar* titleBar;
    QLineEdit* EdtArq1;
    QPushButton* btnok;                       // "Inserir Dados"
    QPushButton* RzBitBtn1;                   // "Limpar Dados"
    QPushButton* RzBitBtn3;                   // "Imprimir Dados"
    QPushButton* BtnExportar;                 // "Exportar Planilha"
    presentation::FrozenColumnsView* DBGrid1; // the key columns stay in view
    QLabel* DBText1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;

    void EdtArq1ButtonClick();
    void btnokClick();
    void RzBitBtn1Click();
    void RzBitBtn3Click();
    void BtnExportarClick();
    void RadioButton1Click();
    void RadioButton2Click();
    void DBGrid1TitleClick(int column);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // Where a window puts what is its own.
    void addUnderTitle(QWidget* widget);
    void addToFilePanel(QWidget* widget); // before the buttons
    void addAboveGrid(QWidget* widget);
    void addAboveGrid(QBoxLayout* layout);
    // The description line in a strip of its own above the grid instead of under it.
    void moveDescriptionAboveGrid();
    // Enter in the control clicks the button (a filter panel's "Filtrar").
    void clickOnEnter(QWidget* control, QPushButton* button);
    // The search of a filter panel: a blank one switches filtering off.
    void applySearch(const presentation::Filter& filter);
    // The slot an import fills; 1 unless the window offers a choice.
    virtual int importSlot() const { return 1; }
    // Connects a control's signal to a handler of the window; what the handler throws is
    // shown through the program's error handler and never crosses Qt's own code.
    template <typename Sender, typename Signal, typename Window>
    void guardedConnect(Sender* sender, Signal signal, void (Window::*handler)())
    {
        auto* window = static_cast<Window*>(this);
        connect(sender, signal, this,
                [window, handler] { ui::runGuarded(window, [&] { (window->*handler)(); }); });
    }

    data::TDM& dm_;

private:
    // A grid column's width: between the narrowest and the widest, as its title and the rows in
    // view need.
    struct ColumnSize {
        int column;
        int narrowest;
        int widest;
    };

    void FormShow();
    void orderTabsAsRead();
    void sizeColumns();
    void showCurrentRow();
    void showSortIndicator();

    Analysis analysis_;
    QBoxLayout* layout_;
    QHBoxLayout* filePanel_;
    int filePanelButtons_; // index of "Inserir Dados" in the file panel
    QString lastChosenFile_;
    QHash<QObject*, QPushButton*> enterClicks_;
    QList<ColumnSize> columnSizes_;
    QWidgetList tabChain_; // the controls Tab goes through, in reading order
    bool shown_ = false;
};

} // namespace analysis
