#pragma once

#include "ui/Environment.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QToolButton;

namespace data {
class TDM;
}
namespace intake {
class XmlIntake;
}
namespace style {
class TEvFocusColor;
}

namespace app {

// The version of this build: a POSIX executable carries no version resource.
QString VERSAO_EXE();

// The main window: header with the exit button, the toolbar that opens one analysis window
// at a time as a maximised MDI child (or the help window), and the status bar.
class TFrmCompara : public QMainWindow {
    Q_OBJECT
public:
    TFrmCompara(data::TDM& dm, intake::XmlIntake& intake, ui::Environment env,
                QWidget* parent = nullptr);

    // The creation handler: caption, accounting connection, status panes. Errors after a
    // failed connection reach the caller.
    void FormCreate();

    // Replaces the single MDI child by a fresh, maximised window made by create.
    QWidget* ABRE(const std::function<QWidget*()>& create);
    // The toolbar buttons of the analyses: ABRE under the plain wait window, which goes also
    // when an error escapes.
    void openAnalysisWindow(const std::function<QWidget*()>& create);

    void RzToolButton4Click();
    void btnsairClick();

    QMdiArea* mdiArea;
    QToolButton* btnsair;
    // One button per analysis, in the order of the list of analyses; the help button after.
    QList<QToolButton*> analysisButtons;
    QToolButton* RzToolButton4;
    QLabel* SpExerc;
    QLabel* SpVrs;
    QLabel* SpCli;
    // Highlights the focused input control of every window in light green.
    style::TEvFocusColor* EvFocusColor1;

private:
    QWidget* createHeader();
    void createToolbar();
    void createStatusBar();
    // Closes and destroys the current child when there is a visible one.
    bool closeActiveChild();

    data::TDM& dm_;
    intake::XmlIntake& intake_;
    ui::Environment env_;
};

} // namespace app
