/*
 * Proxy style that paints common controls with flat fills, gradients and one-pixel outlines,
 * taking its colours from the xp colour table. Every entry point first asks draws(widget). When
 * the style is inactive, or the widget or an ancestor carries the skip tag, the base style does
 * the work unchanged. Setters call repaintAll so that a change shows at once. Painting runs inside
 * a PainterState, so the painter comes back as it was. Labels, arrows and check boxes inside
 * composite controls go through proxy(), so they pass through this style's own drawPrimitive and
 * drawControl again.
 */
#include "style/EvXPStyle.h"

#include "style/XPPaint.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace style {

using namespace xp;

namespace {

const QColor kNavy(0, 0, 128);
const QColor kMenuIconColumn(135, 173, 228);
const QColor kMenuHot(255, 212, 151);
const QColor kMenuSelected(255, 238, 194);
const QColor kMenuCheckHot(254, 128, 62);
const QColor kMenuCheck(255, 192, 111);
const QColor kMenuSeparator(106, 140, 203);
// Width of the column at the left of every menu item, which holds its icon or check mark and
// offsets the caption.
constexpr int kMenuIconWidth = 24;
// Side of the check and radio boxes. pixelMetric reports it too, so layouts make room for exactly
// the painted box.
constexpr int kIndicatorSize = 13;

// Saves the painter's state for one drawing and turns smoothing off, so that one-pixel
// lines land on pixels.
class PainterState {
public:
    // save() here and restore() in the destructor keep the painter balanced on every return path.
    explicit PainterState(QPainter* painter) : painter_(painter)
    {
        painter_->save();
        painter_->setRenderHint(QPainter::Antialiasing, false);
    }
    ~PainterState() { painter_->restore(); }
    // Not copyable, so each save is matched by exactly one restore.
    PainterState(const PainterState&) = delete;
    PainterState& operator=(const PainterState&) = delete;

private:
    QPainter* painter_;
};

// Edits and the views that frame their contents as an edit does.
bool framedLikeEdit(const QWidget* widget)
{
    return qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QListView*>(widget) || qobject_cast<const QTreeView*>(widget);
}

// Tool buttons of tool bars and tab bars belong to their bar; any other tool button is a
// speed button.
bool isSpeedButton(const QWidget* widget)
{
    // A null widget yields a null parent, and qobject_cast of null is null, so the result is
    // false.
    const QWidget* parent = widget ? widget->parentWidget() : nullptr;
    return qobject_cast<const QToolButton*>(widget) && !qobject_cast<const QToolBar*>(parent) &&
           !qobject_cast<const QTabBar*>(parent);
}

// The grid's title row, as against the header of a list or tree view.
bool isGridHeader(const QWidget* widget)
{
    // Only headers whose parent is a table view count; a tree's header keeps the flat look.
    return widget && qobject_cast<const QTableView*>(widget->parentWidget());
}

// Disabled captions in the button grey.
QPalette grayedWhenDisabled(const QStyleOption& option)
{
    // Both the current colour group and the Disabled group get the grey, so the label is grey
    // whichever group the label drawing reads.
    QPalette palette = option.palette;
    if (!(option.state & QStyle::State_Enabled)) {
        palette.setColor(QPalette::ButtonText, color(clBtnGrayText));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, color(clBtnGrayText));
    }
    return palette;
}

void focusRectangle(QPainter& painter, const QRect& rect)
{
    // A width-0 pen draws one device pixel, and shrinking by one keeps the right and bottom edges
    // inside rect.
    QPen pen(Qt::black, 0, Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// The face and outline shared by push and speed buttons.
void buttonFace(QPainter& painter, const QRect& rect, bool hovered, bool pressed,
                const QColor& background)
{
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    painter.fillRect(inner, pressed ? color(clBtnFaceSilver) : QColor(Qt::white));
    // Where the lower gradient starts. For an inner height of 20, hovering starts it halfway down
    // (top + 10), otherwise at top + 5; the part above keeps the flat fill.
    const int from = inner.top() + (hovered && !pressed ? inner.height() / 2 : inner.height() / 4);
    const QRect lower(inner.left(), from, inner.width(), inner.bottom() - from + 1);
    if (pressed)
        verticalGradient(painter, lower, color(clBtnFaceSilver), Qt::white);
    else
        verticalGradient(painter, lower, color(clBtnFaceLight), color(clBtnFaceSilver));
    // The outline is drawn last, so it covers the fill's edge; background is the colour behind the
    // rounded corners.
    roundedOutline(painter, rect, color(clBtnBorder), background);
}

// The arrow buttons of combo boxes and spin boxes.
void arrowButton(QPainter& painter, const QRect& rect, bool enabled, bool hovered, bool pressed,
                 bool up)
{
    // Nothing is drawn when the style reports no room for the button.
    if (rect.isEmpty())
        return;
    if (!enabled) {
        painter.fillRect(rect, color(clArrowBtnFaceDisable));
        outline(painter, rect, color(clArrowBtnBorderDisable));
        arrowHead(painter, rect, up, color(clArrowDisable));
        return;
    }
    const QRect inner = rect.adjusted(1, 1, -1, -1);
    if (pressed)
        painter.fillRect(inner, color(clArrowBtnFaceShadow));
    else if (hovered)
        verticalGradient(painter, inner, Qt::white, color(clArrowBtnFaceLight));
    else
        verticalGradient(painter, inner, color(clArrowBtnFaceLight), color(clArrowBtnFace));
    outline(painter, rect,
            hovered || pressed ? color(clArrowBtnBorderShadow) : color(clArrowBtnBorder));
    arrowHead(painter, rect, up, color(clArrow));
}

// The edit look: a one-pixel border around the control's own colour.
void editFrame(QPainter& painter, const QRect& rect, const QPalette& palette, bool framed)
{
    // A framed control keeps a one-pixel ring for the border; an unframed one is filled edge to
    // edge.
    painter.fillRect(framed ? rect.adjusted(1, 1, -1, -1) : rect, palette.brush(QPalette::Base));
    if (framed)
        outline(painter, rect, color(clEditBorder));
}

void checkBox(QPainter& painter, const QStyleOption& option)
{
    // The box keeps kIndicatorSize and is centred in the option's rect, whatever size the caller
    // passed.
    QRect box(0, 0, kIndicatorSize, kIndicatorSize);
    box.moveCenter(option.rect.center());
    const QStyle::State state = option.state;
    const bool hovered = state & QStyle::State_MouseOver;
    if (state & QStyle::State_Enabled) {
        painter.fillRect(box, state & QStyle::State_Sunken ? color(clBtnFaceShadow)
                                                           : color(clBtnFaceLight));
        frameSet(painter, box.adjusted(1, 1, -1, -1), hovered ? kHoverFrame : kNormalFrame);
        outline(painter, box, color(clCheckBorder));
    } else {
        painter.fillRect(box, option.palette.color(QPalette::Active, QPalette::Base));
        outline(painter, box, option.palette.color(QPalette::Dark));
    }
    // A checked box gets the mark; a partially checked one gets a filled square inset by 3, 7 by 7
    // for the 13-pixel box.
    if (state & QStyle::State_On) {
        checkMark(painter, box,
                  state & QStyle::State_Enabled ? color(clCheckMark) : color(clBtnGrayText));
    } else if (state & QStyle::State_NoChange) {
        painter.fillRect(box.adjusted(3, 3, -3, -3),
                         hovered ? color(clCheckMark) : color(clCheckMarkGrayed));
    }
}

void radioButton(QPainter& painter, const QStyleOption& option)
{
    const QStyle::State state = option.state;
    const bool enabled = state & QStyle::State_Enabled;
    // Disabled wins over pressed, pressed over hovered, and hovered over normal.
    const QColor face = !enabled ? option.palette.color(QPalette::Active, QPalette::Base)
                        : state & QStyle::State_Sunken    ? color(clBtnFaceShadow)
                        : state & QStyle::State_MouseOver ? kHoverFrame[0]
                                                          : color(clBtnFaceLight);
    const QColor border = enabled ? color(clCheckBorder) : option.palette.color(QPalette::Dark);
    const QColor dot = enabled ? color(clCheckMark) : color(clBtnGrayText);
    // A null dot pointer leaves the centre empty for an unchecked button.
    radioMark(painter, option.rect, border, face, state & QStyle::State_On ? &dot : nullptr);
}

void progressContents(QPainter& painter, const QStyleOptionProgressBar& bar)
{
    const QRect area = bar.rect;
    // Computed in 64 bits, so a range such as minimum INT_MIN to maximum INT_MAX cannot overflow.
    const qint64 range = qint64(bar.maximum) - bar.minimum;
    const bool horizontal = bar.state & QStyle::State_Horizontal;
    const int length = horizontal ? area.width() : area.height();
    // Length 200, range 0 to 50, progress 20 gives 200 * 20 / 50 = 80 pixels. An empty or reversed
    // range draws a quarter block.
    int done = range <= 0 ? length / 4 // busy: a block stands for the motion
                          : int(length * (qint64(bar.progress) - bar.minimum) / range);
    // Clamped, so a progress outside the range never paints past the groove.
    done = qBound(0, done, length);
    QRect chunk = area;
    if (horizontal) {
        chunk.setWidth(done);
        // Inverted bars fill from the right end.
        if (bar.invertedAppearance)
            chunk.moveRight(area.right());
    } else {
        // Vertical bars fill upward. With bottom 99 and done 30 the chunk starts at 70.
        chunk.setTop(area.bottom() - done + 1);
    }
    // Nothing is drawn at zero progress, which also keeps the gradient away from an empty rect.
    if (chunk.isEmpty())
        return;
    const QColor bright = blend(color(clProgressBar), Qt::white, 60);
    QLinearGradient gradient(chunk.topLeft(), chunk.bottomLeft());
    gradient.setColorAt(0, bright);
    gradient.setColorAt(0.5, color(clProgressBar));
    gradient.setColorAt(1, blend(color(clProgressBar), Qt::white, 30));
    painter.fillRect(chunk, gradient);
}

// Headers draw their right and bottom edges only, so neighbouring sections share one line.
void headerSection(QPainter& painter, const QStyleOption& option, bool grid)
{
    const QRect r = option.rect;
    if (grid)
        verticalGradient(painter, r, blend(color(clGridHeaderFace), Qt::white, 70),
                         color(clGridHeaderFace));
    else
        painter.fillRect(r, color(clGridHeaderFace));
    painter.setPen(color(clGridHeaderBorder));
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    // A pressed or selected grid title gets a 3-pixel bar along its bottom.
    if (grid && option.state & (QStyle::State_Sunken | QStyle::State_On))
        painter.fillRect(QRect(r.left(), r.bottom() - 2, r.width() - 1, 3),
                         color(clGridHeaderSelected));
}

void tabShape(QPainter& painter, const QStyleOptionTab& tab)
{
    const bool selected = tab.state & QStyle::State_Selected;
    QRect r = tab.rect;
    // Unselected tabs start 2 pixels lower, so the selected tab stands taller than its neighbours.
    if (!selected)
        r.adjust(0, 2, 0, 0);
    if (selected)
        painter.fillRect(r, color(clPageControlFace));
    else
        verticalGradient(painter, r, Qt::white, blend(color(clPageControlFace), Qt::black, 5));
    outline(painter, r, color(clPageControlTabBorder));
    // The hover strip runs along the top of an unselected tab, inside its side borders.
    if (tab.state & QStyle::State_MouseOver && !selected)
        painter.fillRect(QRect(r.left() + 1, r.top(), r.width() - 2, 2), kHoverFrame[2]);
}

} // namespace

// With no base given, a new style of the application's current kind is created and wrapped, so
// controls this style skips still look native.
TEvXPStyle::TEvXPStyle(QStyle* base)
    : QProxyStyle(base ? base : QStyleFactory::create(QApplication::style()->name()))
{
    // An object name by which the style instance can be looked up.
    setObjectName(QStringLiteral("EvXPStyle1"));
}

void TEvXPStyle::setActive(bool on)
{
    // Toggling affects metrics as well as painting, so every widget is laid out and repainted
    // again.
    active_ = on;
    repaintAll();
}

void TEvXPStyle::setSkipTag(int tag)
{
    skipTag_ = tag;
    repaintAll();
}

void TEvXPStyle::ChangeColor(const QString& id, const QColor& color)
{
    // Repaints only when setColor reports that the id's colour was set.
    if (setColor(id, color))
        repaintAll();
}

QColor TEvXPStyle::color(const QString& id)
{
    return xp::color(id);
}

void TEvXPStyle::repaintAll() const
{
    // updateGeometry as well as update, because indicator sizes and menu item sizes depend on
    // draws().
    for (QWidget* widget : QApplication::allWidgets()) {
        widget->updateGeometry();
        widget->update();
    }
}

bool TEvXPStyle::draws(const QWidget* widget) const
{
    if (!active_)
        return false;
    // A skip tag of 0 means nothing is skipped, so only active_ matters.
    if (skipTag_ == 0)
        return true;
    // A tagged control keeps its look for everything inside it; a menu's chain goes on
    // through the menus and the control it opened from.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        // A widget or any parent up to the first non-menu window with a matching Tag turns the
        // style off for it.
        if (w->property("Tag").toInt() == skipTag_)
            return false;
        // The walk stops at a dialog or main window, so tags outside it have no effect.
        if (w->isWindow() && !qobject_cast<const QMenu*>(w))
            break;
    }
    return true;
}

void TEvXPStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // Without WA_Hover these widgets get no State_MouseOver and no repaint on entering, so hover
    // looks would never show.
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QHeaderView*>(widget) ||
        qobject_cast<QTabBar*>(widget))
        widget->setAttribute(Qt::WA_Hover);
}

void TEvXPStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const
{
    if (!draws(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The state stays in force until the function returns, including the fallback to the base
    // style below, which therefore also draws with smoothing off.
    const PainterState state(painter);
    switch (element) {
    case PE_PanelLineEdit:
        if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
            // lineWidth 0 marks a frameless edit, which gets only the fill.
            editFrame(*painter, frame->rect, frame->palette, frame->lineWidth > 0);
            return;
        }
        break;
    case PE_FrameLineEdit:
        outline(*painter, option->rect, xp::color(clEditBorder));
        return;
    case PE_Frame:
        if (framedLikeEdit(widget)) {
            // The inner ring is painted in the control's base colour, hiding any base-style bevel,
            // and the edit border goes around it.
            outline(*painter, option->rect.adjusted(1, 1, -1, -1), option->palette.base().color());
            outline(*painter, option->rect, xp::color(clEditBorder));
            return;
        }
        break;
    case PE_IndicatorCheckBox:
        checkBox(*painter, *option);
        return;
    case PE_IndicatorRadioButton:
        radioButton(*painter, *option);
        return;
    case PE_FrameStatusBarItem:
        outline(*painter, option->rect, xp::color(clStatusBarBorder));
        return;
    case PE_FrameTabWidget:
        painter->fillRect(option->rect, xp::color(clPageControlFace));
        outline(*painter, option->rect, xp::color(clPageControlBorder));
        return;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void TEvXPStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (!draws(widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    switch (element) {
    case CE_PushButton:
        drawPushButton(*option, painter, widget);
        return;
    // Returning here leaves the pane frames to the status bar, whose own border is drawn by
    // PE_FrameStatusBarItem.
    case CE_ShapedFrame:
        // Panes of a status bar: the bar draws their borders.
        if (widget && qobject_cast<const QStatusBar*>(widget->parentWidget()))
            return;
        break;
    case CE_ProgressBarGroove: {
        // The groove is a plain fill with a border; the contents are drawn separately, one pixel
        // inside.
        const PainterState state(painter);
        painter->fillRect(option->rect, xp::color(clProgressBackground));
        outline(*painter, option->rect, xp::color(clProgressBorder));
        return;
    }
    case CE_ProgressBarContents:
        if (const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option)) {
            const PainterState state(painter);
            QStyleOptionProgressBar inner = *bar;
            // Inset by one pixel, so the chunk never covers the groove's outline.
            inner.rect = option->rect.adjusted(1, 1, -1, -1);
            progressContents(*painter, inner);
            return;
        }
        break;
    case CE_HeaderSection: {
        const PainterState state(painter);
        // Which look the header gets is decided by its parent: a gradient for grids, a flat fill
        // otherwise.
        headerSection(*painter, *option, isGridHeader(widget));
        return;
    }
    case CE_HeaderEmptyArea:
        painter->fillRect(option->rect, xp::color(clGridHeaderFace));
        return;
    case CE_TabBarTabShape:
        if (const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option)) {
            const PainterState state(painter);
            tabShape(*painter, *tab);
            return;
        }
        break;
    case CE_MenuItem:
        drawMenuItem(*option, painter, widget);
        return;
    case CE_MenuBarItem:
        drawMenuBarItem(*option, painter, widget);
        return;
    case CE_MenuBarEmptyArea:
        // The empty part of the bar is white, while items fill with the palette's Base colour.
        painter->fillRect(option->rect, Qt::white);
        return;
    default:
        break;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void TEvXPStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const
{
    if (draws(widget)) {
        switch (control) {
        case CC_ComboBox:
            drawComboBox(*option, painter, widget);
            return;
        case CC_SpinBox:
            drawSpinBox(*option, painter, widget);
            return;
        case CC_GroupBox:
            drawGroupBox(*option, painter, widget);
            return;
        case CC_ToolButton:
            // Tool buttons on tool bars and tab bars keep the base style's look.
            if (isSpeedButton(widget)) {
                drawSpeedButton(*option, painter, widget);
                return;
            }
            break;
        default:
            break;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

int TEvXPStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                            const QWidget* widget) const
{
    if (draws(widget)) {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            // The same size serves check boxes and radio buttons, matching kIndicatorSize as
            // painted.
            return kIndicatorSize;
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize TEvXPStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                   const QWidget* widget) const
{
    const QSize own = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Room for the icon column and the spacing around the caption; bar items keep theirs.
    if (type == CT_MenuItem && draws(widget))
        return own + QSize(74, 5);
    return own;
}

int TEvXPStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    // Buttons carry their caption alone, pictures are for speed buttons.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons && draws(widget))
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void TEvXPStyle::drawPushButton(const QStyleOption& option, QPainter* painter,
                                const QWidget* widget) const
{
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(&option);
    if (!button) {
        QProxyStyle::drawControl(CE_PushButton, &option, painter, widget);
        return;
    }
    const State state = button->state;
    const bool enabled = state & State_Enabled;
    // A checked toggle button (State_On) looks pressed as well.
    const bool pressed = enabled && state & (State_Sunken | State_On);
    const bool hovered = enabled && state & State_MouseOver;
    {
        const PainterState keep(painter);
        buttonFace(*painter, button->rect, hovered, pressed,
                   button->palette.color(QPalette::Window));
        const QRect inner = button->rect.adjusted(1, 1, -1, -1);
        // A hover frame takes precedence; otherwise focus or default status gets the focus frame,
        // and a plain button gets none.
        if (hovered)
            frameSet(*painter, inner, kHoverFrame);
        else if (enabled &&
                 (state & State_HasFocus || button->features & QStyleOptionButton::DefaultButton))
            frameSet(*painter, inner, kFocusFrame);
    }
    // The caption is drawn from a copy with the greyed palette and the contents rect, through
    // proxy(), so any style wrapping this one still takes part.
    QStyleOptionButton label = *button;
    label.palette = grayedWhenDisabled(*button);
    label.rect = subElementRect(SE_PushButtonContents, button, widget);
    proxy()->drawControl(CE_PushButtonLabel, &label, painter, widget);
    if (state & State_HasFocus) {
        const PainterState keep(painter);
        // The dotted focus rectangle sits 4 pixels inside the button's edge.
        focusRectangle(*painter, button->rect.adjusted(4, 4, -4, -4));
    }
}

void TEvXPStyle::drawSpeedButton(const QStyleOptionComplex& option, QPainter* painter,
                                 const QWidget* widget) const
{
    const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(&option);
    if (!tool) {
        QProxyStyle::drawComplexControl(CC_ToolButton, &option, painter, widget);
        return;
    }
    const State state = tool->state;
    const bool enabled = state & State_Enabled;
    const bool pressed = enabled && state & (State_Sunken | State_On);
    const bool hovered = enabled && state & State_MouseOver;
    // Only the button part; a menu arrow section, when present, has its own rect below.
    const QRect button = subControlRect(CC_ToolButton, tool, SC_ToolButton, widget);
    {
        const PainterState keep(painter);
        // A flat speed button shows its face only under the pointer or while down.
        if (!(state & State_AutoRaise) || hovered || pressed) {
            const QRect inner = button.adjusted(1, 1, -1, -1);
            // Pressed gives a flat shadow fill. Hovered gives a flat light fill, because its
            // gradient runs light to light. Otherwise the face shades from light to shadow.
            if (pressed)
                painter->fillRect(inner, xp::color(clBtnFaceShadow));
            else
                verticalGradient(*painter, inner, xp::color(clBtnFaceLight),
                                 hovered ? xp::color(clBtnFaceLight) : xp::color(clBtnFaceShadow));
            roundedOutline(*painter, button, xp::color(clBtnBorder),
                           tool->palette.color(QPalette::Window));
        }
    }
    QStyleOptionToolButton label = *tool;
    label.palette = grayedWhenDisabled(*tool);
    // The label is inset 3 pixels, inside the rounded outline.
    label.rect = button.adjusted(3, 3, -3, -3);
    proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
    // The drop-down arrow of a tool button with a menu is drawn in its own area.
    if (tool->subControls & SC_ToolButtonMenu) {
        QStyleOption arrow = *tool;
        arrow.rect = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);
        proxy()->drawPrimitive(PE_IndicatorArrowDown, &arrow, painter, widget);
    }
    if (state & State_HasFocus) {
        const PainterState keep(painter);
        focusRectangle(*painter, button.adjusted(3, 3, -3, -3));
    }
}

void TEvXPStyle::drawComboBox(const QStyleOptionComplex& option, QPainter* painter,
                              const QWidget* widget) const
{
    const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(&option);
    if (!combo) {
        QProxyStyle::drawComplexControl(CC_ComboBox, &option, painter, widget);
        return;
    }
    const PainterState keep(painter);
    // combo->frame chooses between the bordered edit look and an unframed fill.
    editFrame(*painter, combo->rect, combo->palette, combo->frame);
    QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
    // Clipped to inside the border, so the arrow button never paints over the frame.
    arrow = arrow.intersected(combo->rect.adjusted(1, 1, -1, -1));
    const bool enabled = combo->state & State_Enabled;
    const bool hovered = combo->state & State_MouseOver;
    const bool pressed = combo->state & State_Sunken;
    arrowButton(*painter, arrow, enabled, hovered, pressed, false);
}

void TEvXPStyle::drawSpinBox(const QStyleOptionComplex& option, QPainter* painter,
                             const QWidget* widget) const
{
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(&option);
    if (!spin) {
        QProxyStyle::drawComplexControl(CC_SpinBox, &option, painter, widget);
        return;
    }
    const PainterState keep(painter);
    editFrame(*painter, spin->rect, spin->palette, spin->frame);
    const bool enabled = spin->state & State_Enabled;
    // Each button lights only when it is the active sub-control, so hovering the up arrow leaves
    // the down arrow plain.
    const auto button = [&](SubControl part, QAbstractSpinBox::StepEnabledFlag step, bool up) {
        const QRect r = subControlRect(CC_SpinBox, spin, part, widget)
                            .intersected(spin->rect.adjusted(1, 1, -1, -1));
        const bool active = spin->activeSubControls & part;
        // A step that is not allowed shows its button disabled, e.g. the up arrow at the maximum.
        arrowButton(*painter, r, enabled && spin->stepEnabled & step,
                    active && spin->state & State_MouseOver, active && spin->state & State_Sunken,
                    up);
    };
    // With NoButtons the spin box is drawn as a plain edit.
    if (spin->buttonSymbols != QAbstractSpinBox::NoButtons) {
        button(SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, true);
        button(SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, false);
    }
}

void TEvXPStyle::drawGroupBox(const QStyleOptionComplex& option, QPainter* painter,
                              const QWidget* widget) const
{
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(&option);
    if (!group) {
        QProxyStyle::drawComplexControl(CC_GroupBox, &option, painter, widget);
        return;
    }
    const QRect frame = subControlRect(CC_GroupBox, group, SC_GroupBoxFrame, widget);
    const QRect label = subControlRect(CC_GroupBox, group, SC_GroupBoxLabel, widget);
    const QRect check = subControlRect(CC_GroupBox, group, SC_GroupBoxCheckBox, widget);
    // A title counts only when there is text and the label sub-control is requested.
    const bool hasTitle = !group->text.isEmpty() && group->subControls & SC_GroupBoxLabel;
    const bool checkable = group->subControls & SC_GroupBoxCheckBox;
    {
        const PainterState keep(painter);
        // The frame stops either side of the title.
        QRegion around(frame);
        // The title and check box areas, widened by 2 pixels, are cut out of the clip, so the
        // border stops short of them.
        if (hasTitle)
            around -= label.adjusted(-2, 0, 2, 0);
        if (checkable)
            around -= check.adjusted(-2, 0, 2, 0);
        painter->setClipRegion(around);
        roundedOutline(*painter, frame, xp::color(clGroupBoxBorder),
                       group->palette.color(QPalette::Window));
    }
    if (hasTitle) {
        QPalette palette = group->palette;
        if (group->state & State_Enabled)
            palette.setColor(QPalette::WindowText, xp::color(clGroupBoxTitle));
        // Mnemonic underlines are hidden when the style hint says shortcuts are not underlined.
        int flags = int(group->textAlignment) | Qt::TextShowMnemonic;
        if (!styleHint(SH_UnderlineShortcut, group, widget))
            flags |= Qt::TextHideMnemonic;
        drawItemText(painter, label, flags, palette, group->state & State_Enabled, group->text,
                     QPalette::WindowText);
    }
    if (checkable) {
        QStyleOption box = *group;
        box.rect = check;
        // Through proxy(), so the check box gets this style's checkBox look.
        proxy()->drawPrimitive(PE_IndicatorCheckBox, &box, painter, widget);
    }
}

void TEvXPStyle::drawMenuItem(const QStyleOption& option, QPainter* painter,
                              const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(&option);
    if (!item) {
        QProxyStyle::drawControl(CE_MenuItem, &option, painter, widget);
        return;
    }
    const PainterState keep(painter);
    const QRect r = item->rect;
    const QColor window = item->palette.color(QPalette::Base);
    const bool enabled = item->state & State_Enabled;
    const bool selected = item->state & State_Selected;
    painter->fillRect(r, window);
    const QRect icon(r.left(), r.top(), kMenuIconWidth, r.height());
    // The icon column fades from its blue to the item's background, left to right.
    QLinearGradient column(icon.topLeft(), icon.topRight());
    column.setColorAt(0, kMenuIconColumn);
    column.setColorAt(1, window);
    painter->fillRect(icon, column);
    const QRect text = r.adjusted(kMenuIconWidth, 0, 0, 0);

    // Separators draw only a line, starting past the icon column, and skip the rest.
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        painter->setPen(kMenuSeparator);
        const int y = r.top() + r.height() / 2;
        painter->drawLine(text.left() + 6, y, r.right(), y);
        return;
    }
    if (selected) {
        outline(*painter, r, kNavy);
        painter->fillRect(r.adjusted(1, 1, -1, -1), kMenuSelected);
    }
    // The check square replaces the icon column's background; the icon, when there is one, is
    // drawn over it.
    if (item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked) {
        const QRect box = icon.adjusted(3, 3, -3, -3);
        painter->fillRect(box, selected ? kMenuCheckHot : kMenuCheck);
        outline(*painter, box, kNavy);
        checkMark(*painter, box, Qt::black);
    }
    if (!item->icon.isNull()) {
        // The icon is rendered at the device pixel ratio, so it stays sharp on high-density
        // screens.
        const int size = pixelMetric(PM_SmallIconSize, item, widget);
        const QPixmap pixmap =
            item->icon.pixmap(QSize(size, size), painter->device()->devicePixelRatio(),
                              enabled ? QIcon::Normal : QIcon::Disabled);
        QRect at(0, 0, size, size);
        at.moveCenter(icon.center());
        painter->drawPixmap(at, pixmap);
    }

    QFont font = item->font;
    // The default item of a menu is shown in bold.
    if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
        font.setBold(true);
    painter->setFont(font);
    painter->setPen(enabled ? item->palette.color(QPalette::Active, QPalette::Text)
                            : item->palette.color(QPalette::Disabled, QPalette::Text));
    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::TextDontClip;
    if (!styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    const QRect captionArea = text.adjusted(6, 0, -6, 0);
    // "Abrir\tCtrl+O" draws "Abrir" at the left and "Ctrl+O" right-aligned, half an icon width
    // from the edge. With no tab, indexOf gives -1 and left(-1) returns the whole caption.
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    painter->drawText(captionArea, flags | Qt::AlignLeft, item->text.left(tab));
    if (tab >= 0)
        painter->drawText(captionArea.adjusted(0, 0, -kMenuIconWidth / 2, 0),
                          flags | Qt::AlignRight, item->text.mid(tab + 1));
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOptionMenuItem arrow = *item;
        // A 14-pixel area at the right edge, drawn by the base style's arrow directly.
        arrow.rect = QRect(r.right() - 16, r.top(), 14, r.height());
        QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, widget);
    }
}

void TEvXPStyle::drawMenuBarItem(const QStyleOption& option, QPainter* painter,
                                 const QWidget* widget) const
{
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(&option);
    if (!item) {
        QProxyStyle::drawControl(CE_MenuBarItem, &option, painter, widget);
        return;
    }
    const PainterState keep(painter);
    const QRect r = item->rect;
    const QColor window = item->palette.color(QPalette::Base);
    painter->fillRect(r, window);
    const bool hot = item->state & State_Selected;
    // Sunken marks an open menu, which gets the column blue instead of the hover colour.
    const bool open = hot && item->state & State_Sunken;
    if (hot) {
        const QColor face = open ? kMenuIconColumn : kMenuHot;
        // The face fades toward the background over its height and gets a navy outline.
        verticalGradient(*painter, r.adjusted(1, 1, -1, -1), face, blend(face, window, 25));
        outline(*painter, r, kNavy);
    }
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine | Qt::TextDontClip;
    if (!styleHint(SH_UnderlineShortcut, item, widget))
        flags |= Qt::TextHideMnemonic;
    // Caption centred in the item, greyed by drawItemText when disabled.
    drawItemText(painter, r, flags, item->palette, item->state & State_Enabled, item->text,
                 QPalette::ButtonText);
}

} // namespace style
