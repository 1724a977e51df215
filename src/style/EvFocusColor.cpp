#include "style/EvFocusColor.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTreeView>
#include <optional>

namespace style {

namespace {

// The one highlighted control of the program and what it looked like before.
struct Highlight {
    QPointer<QWidget> control;
    bool colorChanged = false;
    bool ownPalette = false;
    QPalette palette;
    bool fontChanged = false;
    bool ownFont = false;
    QFont font;
};

Highlight& highlight()
{
    static Highlight h;
    return h;
}

// Only the most recent instance watches the focus, as one handler replaces the one before.
TEvFocusColor* watcher = nullptr;

std::optional<TEvFocusControl> kindOf(const QWidget& control)
{
    if (qobject_cast<const QTextEdit*>(&control))
        return fcRichEdit;
    if (qobject_cast<const QPlainTextEdit*>(&control))
        return fcMemo;
    if (qobject_cast<const QLineEdit*>(&control) || qobject_cast<const QAbstractSpinBox*>(&control))
        return fcEdit;
    if (qobject_cast<const QComboBox*>(&control))
        return fcComboBox;
    if (const auto* list = qobject_cast<const QListView*>(&control))
        return list->viewMode() == QListView::IconMode ? fcListView : fcListBox;
    if (qobject_cast<const QTreeView*>(&control))
        return fcTreeView;
    return std::nullopt;
}

void restoreHighlighted()
{
    Highlight& h = highlight();
    QWidget* control = h.control;
    h.control = nullptr;
    if (!control)
        return;
    if (h.colorChanged)
        control->setPalette(h.ownPalette ? h.palette : QPalette());
    if (h.fontChanged)
        control->setFont(h.ownFont ? h.font : QFont());
    if (control->isVisible())
        control->repaint();
}

} // namespace

TEvFocusColor::TEvFocusColor(QObject* owner)
    : QObject(owner), color_(255, 255, 225) // pale yellow: the field being typed in
{
    const auto* ownerWidget = qobject_cast<const QWidget*>(owner);
    font_ = ownerWidget ? ownerWidget->font() : QApplication::font();
    watcher = this;
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (watcher == this)
            activeControlChanged(now);
    });
}

TEvFocusColor::~TEvFocusColor()
{
    if (watcher == this) {
        watcher = nullptr;
        restoreHighlighted();
    }
}

QWidget* TEvFocusColor::highlighted()
{
    return highlight().control;
}

void TEvFocusColor::setChangeColor(bool on)
{
    changeColor_ = on;
    applyToFocus();
}

void TEvFocusColor::setChangeFont(bool on)
{
    changeFont_ = on;
    applyToFocus();
}

void TEvFocusColor::setColor(const QColor& color)
{
    color_ = color;
    applyToFocus();
}

void TEvFocusColor::setFont(const QFont& font)
{
    font_ = font;
    applyToFocus();
}

void TEvFocusColor::setSpecialControls(const QStringList& classNames)
{
    specialControls_ = classNames;
    applyToFocus();
}

void TEvFocusColor::applyToFocus()
{
    if (QWidget* focus = QApplication::focusWidget())
        activeControlChanged(focus);
}

bool TEvFocusColor::qualifies(const QWidget& control) const
{
    if (const std::optional<TEvFocusControl> kind = kindOf(control))
        return controls_.testFlag(*kind);
    return specialControls_.contains(QLatin1String(control.metaObject()->className()));
}

void TEvFocusColor::activeControlChanged(QWidget* now)
{
    // The whole program losing the focus, or a drop-down list opening, leaves the control
    // highlighted: it is still the one the person works in. A control destroyed while it has
    // the focus loses it this way too, and is then only forgotten.
    if (!now || now->window()->windowType() == Qt::Popup)
        return;
    restoreHighlighted();
    if (!qualifies(*now) || (!changeColor_ && !changeFont_))
        return;
    bool change = skipTag_ == 0 || now->property("Tag").toInt() != skipTag_;
    if (change && onChangeControl_)
        onChangeControl_(*this, *now, change);
    if (!change)
        return;

    Highlight& h = highlight();
    h.control = now;
    h.colorChanged = changeColor_;
    h.ownPalette = now->testAttribute(Qt::WA_SetPalette);
    h.palette = now->palette();
    h.fontChanged = changeFont_;
    h.ownFont = now->testAttribute(Qt::WA_SetFont);
    h.font = now->font();
    if (changeColor_) {
        QPalette palette = now->palette();
        palette.setColor(QPalette::Base, color_);
        // Styles paint a drop-down list's face as a button.
        if (qobject_cast<QComboBox*>(now))
            palette.setColor(QPalette::Button, color_);
        now->setPalette(palette);
    }
    if (changeFont_)
        now->setFont(font_);
    if (now->isVisible())
        now->repaint();
}

} // namespace style
