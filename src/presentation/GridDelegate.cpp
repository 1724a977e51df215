#include "presentation/GridDelegate.h"

#include "presentation/ResultSet.h"
#include "presentation/Roles.h"
#include "ui/Guard.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QTimer>

namespace presentation {

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    if (opt.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        opt.backgroundBrush = index.data(SelectedBackgroundRole).value<QColor>();
        opt.palette.setColor(QPalette::Text, index.data(SelectedForegroundRole).value<QColor>());
        // Without the selected state the style paints our background and keeps the text
        // colour of the row instead of the palette's highlight.
        opt.state &= ~QStyle::State_Selected;
    }
    const QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    editing_ = index;
    return QStyledItemDelegate::createEditor(parent, option, index);
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    bool leaving = false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        leaving = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab ||
                  key == Qt::Key_Backtab;
    } else if (event->type() == QEvent::FocusOut) {
        leaving = editor && !editor->isAncestorOf(QApplication::focusWidget());
    }
    if (leaving && editor && !accepted(editor))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

bool GridDelegate::accepted(QWidget* editor)
{
    // The refusal's reason comes from the result set itself, under whatever proxies the grid
    // shows it through: setData() only answers false, and the person must read why.
    QModelIndex cell = editing_;
    while (const auto* proxy = qobject_cast<const QAbstractProxyModel*>(cell.model()))
        cell = proxy->mapToSource(cell);
    const auto* results = qobject_cast<const ResultSet*>(cell.model());
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (!results || !line || !cell.isValid())
        return true;
    try {
        results->checkTyped(cell.column(), line->text());
        return true;
    } catch (...) {
        const std::exception_ptr refusal = std::current_exception();
        QPointer<QWidget> grid = editor->parentWidget();
        emit closeEditor(editor, NoHint);
        // Shown once the editor is gone: a message box would take the focus from it
        // while it is still being closed.
        QTimer::singleShot(0, grid, [grid, refusal] { ui::reportError(grid, refusal); });
        return false;
    }
}

} // namespace presentation
