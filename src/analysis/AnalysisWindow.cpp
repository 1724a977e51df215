/*
 * Builds the window the analyses share: a title bar, a file panel, a grid with frozen columns over
 * the Analysis's view, a line describing the current row's finding, and two radio buttons that
 * switch between all rows and only inconsistent ones. The constructor reads the
 * AnalysisDescription to hide what an analysis lacks. It also records each visible key and group
 * column's width range in columnSizes_, which is reapplied when the analysis reopens or the sort
 * arrow changes. The first show orders Tab along the layout, then reopens the analysis and applies
 * the description's base order. Subclasses insert their controls through the add helpers, which
 * position relative to the title bar, the grid and filePanelButtons_.
 */
#include "analysis/AnalysisWindow.h"

#include "analysis/PrintReport.h"
#include "analysis/TitleBar.h"
#include "data/DataModule.h"
#include "presentation/FrozenColumnsView.h"
#include "presentation/GridDelegate.h"
#include "presentation/Palette.h"
#include "presentation/SpreadsheetExport.h"
#include "ui/Guard.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace analysis {
namespace {

QPushButton* actionButton(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setFixedSize(120, 37);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("Tag", 99);
    return b;
}

} // namespace

AnalysisWindow::AnalysisWindow(const AnalysisDescription& description, data::TDM& dm,
                               intake::XmlIntake& intake, QWidget* parent)
    : QWidget(parent), dm_(dm), analysis_(description, dm, intake)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(description.caption);

    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(4);
    titleBar = new TitleBar(description.titleText, this);
    layout_->addWidget(titleBar);

    // File panel.
    filePanel_ = new QHBoxLayout;
    filePanel_->setContentsMargins(8, 4, 8, 4);
    auto* fileLabel = new QLabel(description.fileLabel, this);
    filePanel_->addWidget(fileLabel);
    EdtArq1 = new QLineEdit(this);
    EdtArq1->setObjectName(QStringLiteral("EdtArq1"));
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setCursor(Qt::PointingHandCursor);
    filePanel_->addWidget(EdtArq1, 1);
    filePanel_->addWidget(browse);
    btnok = actionButton(QStringLiteral("Inserir Dados"), this);
    RzBitBtn1 = actionButton(QStringLiteral("Limpar Dados"), this);
    RzBitBtn3 = actionButton(QStringLiteral("Imprimir Dados"), this);
    BtnExportar = actionButton(QStringLiteral("Exportar Planilha"), this);
    // The count before the four buttons is the index "Inserir Dados" will take; with the label,
    // the edit and the browse button it is 3. addToFilePanel inserts there and advances it, so
    // added controls stay before the buttons in the order they were added.
    filePanelButtons_ = filePanel_->count();
    filePanel_->addWidget(btnok);
    filePanel_->addWidget(RzBitBtn1);
    filePanel_->addWidget(RzBitBtn3);
    filePanel_->addWidget(BtnExportar);
    layout_->addLayout(filePanel_);
    if (description.importKind == ImportKind::None) {
        // Nothing to import or clear: the panel keeps the buttons that print and export.
        for (QWidget* w :
             std::initializer_list<QWidget*>{fileLabel, EdtArq1, browse, btnok, RzBitBtn1})
            w->hide();
        // Hidden widgets take no room, so the stretch at the first button's index pushes the print
        // and export buttons to the right edge.
        filePanel_->insertStretch(filePanelButtons_);
    }

    // The grid over the view of the result set.
    presentation::ResultView& view = analysis_.view();
    const presentation::ResultSet& results = analysis_.CdsCompara();
    DBGrid1 = new presentation::FrozenColumnsView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("Tag", 99);
    DBGrid1->setModel(&view);
    DBGrid1->setItemDelegates<presentation::GridDelegate>();
    DBGrid1->setFrozenColumnCount(description.frozenColumns());
    DBGrid1->setEditTriggers(description.editableGrid ? QAbstractItemView::DoubleClicked |
                                                            QAbstractItemView::EditKeyPressed |
                                                            QAbstractItemView::AnyKeyPressed
                                                      : QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setFont(presentation::tahoma(8));
    // Tab moves on to the next control; the arrows move between the cells.
    DBGrid1->setTabKeyNavigation(false);
    QHeaderView* header = DBGrid1->horizontalHeader();
    header->setFont(presentation::tahoma(8));
    header->setSectionsClickable(description.sortOnTitleClick);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->verticalHeader()->hide();
    // Grid column indexes are the result set's field indexes, the same indexes fieldIndex returns
    // for the width ranges below.
    for (int column = 0; column < results.fields().size(); ++column)
        DBGrid1->setColumnHidden(column, !results.fields()[column].shown());
    constexpr int kDefaultWidth = 110;
    for (const ResultColumn& key : description.keys)
        if (!key.hidden) {
            // A key with width 0 and widest 300 gets the range 110 to 300; a key with width 200
            // and widest 0 gets 200 to 200, since qMax keeps the width as the upper bound.
            const int width = key.width > 0 ? key.width : kDefaultWidth;
            columnSizes_.append({results.fieldIndex(key.column), width, qMax(width, key.widest)});
        }
    // Group columns are named by the column name plus the group number, so "SALDOFINAL" in group 3
    // is "SALDOFINAL3". Their range is fixed at one width. With no table, groups() is 0 and the
    // loop adds nothing.
    for (int group = 1; group <= description.groups(); ++group) {
        const int width = description.groupColumnWidth(group) > 0
                              ? description.groupColumnWidth(group)
                              : kDefaultWidth;
        for (const QString& base : description.groupColumns)
            columnSizes_.append({results.fieldIndex(base + QString::number(group)), width, width});
    }
    sizeColumns();
    layout_->addWidget(DBGrid1, 1);

    // The description of the current row's finding, and the two views.
    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setFont(presentation::tahomaPixels(13, true));
    QPalette red = DBText1->palette();
    red.setColor(QPalette::WindowText, presentation::colour::finding);
    DBText1->setPalette(red);
    DBText1->setContentsMargins(8, 0, 8, 0);
    layout_->addWidget(DBText1);
    auto* views = new QHBoxLayout;
    views->setContentsMargins(8, 0, 8, 6);
    RadioButton1 = new QRadioButton(description.showAllCaption, this);
    RadioButton2 =
        new QRadioButton(QStringLiteral("Mostrar apenas registros com Inconsistências"), this);
    RadioButton1->setChecked(true);
    views->addWidget(RadioButton1);
    views->addWidget(RadioButton2);
    views->addStretch();
    layout_->addLayout(views);
    // Without an inconsistency code there is no filter for the second view, so neither button is
    // offered.
    if (description.inconsistency.isEmpty()) {
        RadioButton1->hide();
        RadioButton2->hide();
    }

    guardedConnect(browse, &QToolButton::clicked, &AnalysisWindow::EdtArq1ButtonClick);
    guardedConnect(btnok, &QPushButton::clicked, &AnalysisWindow::btnokClick);
    guardedConnect(RzBitBtn1, &QPushButton::clicked, &AnalysisWindow::RzBitBtn1Click);
    guardedConnect(RzBitBtn3, &QPushButton::clicked, &AnalysisWindow::RzBitBtn3Click);
    guardedConnect(BtnExportar, &QPushButton::clicked, &AnalysisWindow::BtnExportarClick);
    guardedConnect(RadioButton1, &QRadioButton::clicked, &AnalysisWindow::RadioButton1Click);
    guardedConnect(RadioButton2, &QRadioButton::clicked, &AnalysisWindow::RadioButton2Click);
    // The header signal carries the column, which guardedConnect's parameterless handlers cannot
    // take, so the guard is written out here.
    if (description.sortOnTitleClick)
        connect(header, &QHeaderView::sectionClicked, this,
                [this](int column) { ui::runGuarded(this, [&] { DBGrid1TitleClick(column); }); });
    connect(&analysis_, &Analysis::gridEnabledChanged, DBGrid1, &QWidget::setEnabled);
    // The description and the hint are refreshed on every change that can alter the row under the
    // current index, not only when the index itself moves: reset, reorder or edited data.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &AnalysisWindow::showCurrentRow);
    connect(&view, &QAbstractItemModel::modelReset, this, &AnalysisWindow::showCurrentRow);
    connect(&view, &QAbstractItemModel::layoutChanged, this, &AnalysisWindow::showCurrentRow);
    connect(&view, &QAbstractItemModel::dataChanged, this, &AnalysisWindow::showCurrentRow);
    // A reopen brings new rows, so the names and contents are fitted again to what is now in view.
    connect(&analysis_, &Analysis::reopened, this, &AnalysisWindow::sizeColumns);
}

void AnalysisWindow::addUnderTitle(QWidget* widget)
{
    // Each call inserts at the same position, so the widget added last sits directly under the
    // title bar.
    layout_->insertWidget(layout_->indexOf(titleBar) + 1, widget);
}

void AnalysisWindow::addToFilePanel(QWidget* widget)
{
    // Post-increment keeps the index pointing at "Inserir Dados" after each insertion.
    filePanel_->insertWidget(filePanelButtons_++, widget);
}

void AnalysisWindow::addAboveGrid(QWidget* widget)
{
    // Each call inserts just above the grid, so widgets added one after another stack in call
    // order.
    layout_->insertWidget(layout_->indexOf(DBGrid1), widget);
}

void AnalysisWindow::addAboveGrid(QBoxLayout* layout)
{
    layout_->insertLayout(layout_->indexOf(DBGrid1), layout);
}

void AnalysisWindow::moveDescriptionAboveGrid()
{
    // The label is taken out of the layout before being placed again, because a widget can belong
    // to only one layout position.
    layout_->removeWidget(DBText1);
    addAboveGrid(DBText1);
}

void AnalysisWindow::clickOnEnter(QWidget* control, QPushButton* button)
{
    enterClicks_.insert(control, button);
    control->installEventFilter(this);
}

// Enter in a filter control filters; in the digit-only edits it then adds nothing to the text.
bool AnalysisWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        QPushButton* button = enterClicks_.value(watched);
        // Returning true consumes the key, so the control never sees Enter. Other keys, and
        // controls without a button, go on to the default handling.
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AnalysisWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // showEvent also fires on later shows, such as a restore; shown_ limits FormShow to the first
    // one.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void AnalysisWindow::FormShow()
{
    orderTabsAsRead();
    // Shown first, then read: a failed read leaves an empty grid and the message.
    if (!ui::runGuarded(this, [this] { analysis_.reopen(); }))
        return;
    analysis_.view().setIndexFieldNames(analysis_.description().baseOrder);
    showSortIndicator();
}

// The window and its subclass make their controls in no particular order; Tab follows the
// layout, top to bottom and left to right, as the person reads the window.
void AnalysisWindow::orderTabsAsRead()
{
    QWidgetList chain;
    // The collector recurses into nested layouts and takes only widgets that accept Tab focus, in
    // layout order.
    const std::function<void(QLayout*)> collect = [&](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QWidget* widget = item->widget(); widget && widget->focusPolicy() & Qt::TabFocus)
                chain << widget;
            else if (item->layout())
                collect(item->layout());
        }
    };
    collect(layout_);
    // Chaining neighbours pairwise gives Qt's focus chain the same order as the list.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    tabChain_ = chain;
}

// As an MDI child the window keeps Tab among its own controls; past its last one, or back past
// its first, the main window's controls come next (the exit button, the toolbar), so the
// keyboard reaches them too.
bool AnalysisWindow::focusNextPrevChild(bool next)
{
    QWidget* const before = focusWidget();
    const bool moved = QWidget::focusNextPrevChild(next);
    auto* const child = qobject_cast<QMdiSubWindow*>(parentWidget());
    // A forward move is taken to have wrapped when it lands at or before where it started. With
    // five controls and focus on the fifth, Tab landing on the first gives to 0 <= from 4. Focus
    // outside tabChain_ gives -1 and never counts as a wrap.
    const qsizetype from = tabChain_.indexOf(before), to = tabChain_.indexOf(focusWidget());
    const bool wrapped = from >= 0 && to >= 0 && (next ? to <= from : to >= from);
    if (!child || !wrapped)
        return moved;
    // The walk follows the main window's focus chain around from the subwindow. It skips anything
    // inside the subwindow or holding it, and takes the first control that accepts Tab focus and
    // is visible and enabled. If the walk returns to the subwindow without a match, Qt's own move
    // stands.
    for (QWidget* w = next ? child->nextInFocusChain() : child->previousInFocusChain();
         w && w != child; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        const bool outside = !child->isAncestorOf(w) && !w->isAncestorOf(child);
        if (outside && w->focusPolicy() & Qt::TabFocus && w->isVisible() && w->isEnabled()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return moved;
}

// Every title readable; names and contents as wide as the rows in view need.
void AnalysisWindow::sizeColumns()
{
    // Each column ends up between its recorded narrowest and widest, as sizeColumn measures the
    // title and the rows in view.
    for (const ColumnSize& c : columnSizes_)
        DBGrid1->sizeColumn(c.column, c.narrowest, c.widest);
}

void AnalysisWindow::showCurrentRow()
{
    const QModelIndex current = DBGrid1->currentIndex();
    const presentation::ResultView& view = analysis_.view();
    // With no current row the description is cleared rather than left showing an earlier row.
    DBText1->setText(current.isValid()
                         ? view.shownText(current.row(), QStringLiteral("DESCSITUACAO"))
                         : QString());
    // The hint of the third column is the row's field names.
    const bool hint =
        !analysis_.description().hintField.isEmpty() && current.isValid() && current.column() == 2;
    DBGrid1->setToolTip(hint ? current.data(presentation::HintRole).toString() : QString());
}

void AnalysisWindow::showSortIndicator()
{
    QHeaderView* header = DBGrid1->horizontalHeader();
    const presentation::ResultView& view = analysis_.view();
    // A negative active sort column means no sort, so the arrow is hidden.
    header->setSortIndicatorShown(view.activeSortColumn() >= 0);
    if (view.activeSortColumn() >= 0)
        header->setSortIndicator(view.activeSortColumn(), view.activeSortDescending()
                                                              ? Qt::DescendingOrder
                                                              : Qt::AscendingOrder);
    sizeColumns(); // the arrow needs room beside the title
}

void AnalysisWindow::EdtArq1ButtonClick()
{
    // The previous choice is passed so the dialog starts from it; the edit is refilled with
    // whatever the dialog returns.
    lastChosenFile_ = dm_.env.dialogs.openFile(analysis_.description().fileFilter, lastChosenFile_);
    EdtArq1->setText(lastChosenFile_);
}

void AnalysisWindow::btnokClick()
{
    if (analysis_.description().showAllOnImport) {
        RadioButton1->setChecked(true);
        DBGrid1->setCurrentIndex(analysis_.view().index(0, 0));
    }
    // The blank check is taken before the import so that, when it fails, focus goes to the path
    // edit only if the path was empty.
    const bool noFile = EdtArq1->text().trimmed().isEmpty();
    if (analysis_.importDocument(EdtArq1->text(), importSlot())) {
        // The import showed every row again: the buttons say so.
        RadioButton1->setChecked(true);
        DBGrid1->setCurrentIndex(analysis_.view().index(0, 0));
        // Back to the first months, wherever the grid was scrolled before (after a clear, to
        // months that are empty now).
        DBGrid1->horizontalScrollBar()->setValue(0);
    } else if (noFile) {
        EdtArq1->setFocus();
    }
    // The arrow is refreshed whether or not the import succeeded, since it reflects whatever sort
    // the view holds now.
    showSortIndicator();
}

void AnalysisWindow::RzBitBtn1Click()
{
    analysis_.clearAll();
}

void AnalysisWindow::RzBitBtn3Click()
{
    printReport(this, analysis_.description().report(), analysis_.view(), dm_);
}

void AnalysisWindow::BtnExportarClick()
{
    const AnalysisDescription& description = analysis_.description();
    presentation::exportSpreadsheet(dm_.env.dialogs, analysis_.view(), description.sheet(),
                                    description.sheetName + QStringLiteral(".xlsx"));
}

void AnalysisWindow::applySearch(const presentation::Filter& filter)
{
    presentation::ResultView& view = analysis_.view();
    // A blank search clears the filter and turns filtering off; otherwise the view is given the
    // search alone and filtering is switched on.
    if (filter.isBlank()) {
        view.setFilter({});
        view.setFiltered(false);
    } else {
        view.setFilter(filter);
        view.setFiltered(true);
    }
}

void AnalysisWindow::RadioButton1Click()
{
    // Only filtering is switched off; the filter stays set until another view or search replaces
    // it.
    analysis_.view().setFiltered(false);
}

void AnalysisWindow::RadioButton2Click()
{
    analysis_.view().setFilter(analysis_.description().onlyInconsistencies());
    analysis_.view().setFiltered(true);
}

void AnalysisWindow::DBGrid1TitleClick(int column)
{
    // titleClick decides whether the sort changed. Only then does the current cell move to the
    // first row of the clicked column and the arrow update.
    const QString field = analysis_.CdsCompara().fields().at(column).name;
    if (analysis_.view().titleClick(field)) {
        DBGrid1->setCurrentIndex(analysis_.view().index(0, column));
        showSortIndicator();
    }
}

} // namespace analysis
