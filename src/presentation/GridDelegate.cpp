#include "presentation/GridDelegate.h"

#include "presentation/ResultView.h"
#include "ui/Guard.h"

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
    const auto* view = qobject_cast<const ResultView*>(editing_.model());
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (!view || !line || !editing_.isValid())
        return true;
    try {
        view->resultSet().checkTyped(view->mapToSource(editing_).column(), line->text());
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
