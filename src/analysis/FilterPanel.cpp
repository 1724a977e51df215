/*
 * Builds the shared pieces of the analysis windows' filter panels: a horizontal row with an
 * optional bold heading, a digits-only edit and an edit that upper-cases what is typed. Each
 * widget is parented to the given window.
 */
#include "analysis/FilterPanel.h"

#include "presentation/Palette.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace analysis::filterpanel {

QBoxLayout* row(QWidget* window, const QString& heading)
{
    auto* layout = new QHBoxLayout;
    layout->setContentsMargins(8, 0, 8, 0);
    if (!heading.isEmpty()) {
        auto* label = new QLabel(heading, window);
        label->setFont(presentation::tahoma(8, true));
        layout->addWidget(label);
    }
    return layout;
}

QLineEdit* digitsEdit(QWidget* window, int maxLength, int width)
{
    auto* edit = new QLineEdit(window);
    // The pattern "\d*" also accepts an empty text, so the field can be cleared.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    edit->setFixedWidth(width);
    return edit;
}

QLineEdit* upperCaseEdit(QWidget* window, int maxLength)
{
    auto* edit = new QLineEdit(window);
    edit->setMaxLength(maxLength);
    // textEdited fires only on user edits, not on setText, so rewriting the text here does not
    // re-enter; the cursor is restored because setText moves it to the end.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
    return edit;
}

} // namespace analysis::filterpanel
