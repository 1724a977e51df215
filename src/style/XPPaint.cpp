/*
 * Holds the program's single colour table and the small painting helpers that draw pixel-exact
 * outlines, gradients and bitmap marks with a QPainter. A colour is looked up either by ColorId,
 * which indexes the table directly, or by its string identifier through a linear search. setColor
 * writes into the same static table, so later lookups by either key see the change. Every helper
 * except verticalGradient sets the painter's pen and leaves it changed (outline also clears the
 * brush), so callers must set their own pen again afterwards.
 */
#include "style/XPPaint.h"

#include <QLinearGradient>
#include <QPainter>
#include <QString>

namespace style::xp {

namespace {

// One table row: the identifier that string lookups compare against, and the row's current colour.
struct Entry {
    const char* id;
    QColor color;
};

// Order follows ColorId.
std::array<Entry, clGridHeaderSelected + 1>& table()
{
    // The function-local static is built on the first call and lives for the rest of the program,
    // so changes made by setColor persist. Its size is clGridHeaderSelected + 1, so color(ColorId)
    // returns the right row only while the rows stay in ColorId order with clGridHeaderSelected
    // last.
    static std::array<Entry, clGridHeaderSelected + 1> entries{{
        {"clEditBorder", QColor(117, 157, 195)},
        {"clBtnFaceShadow", QColor(227, 227, 219)},
        {"clBtnFaceLight", QColor(244, 244, 238)},
        {"clBtnBorder", QColor(0, 60, 116)},
        {"clBtnGrayText", QColor(161, 161, 146)},
        {"clBtnFaceSilver", QColor(205, 204, 223)},
        {"clCheckBorder", QColor(28, 81, 128)},
        {"clCheckMark", QColor(33, 161, 33)},
        {"clCheckMarkGrayed", QColor(115, 193, 114)},
        {"clGroupBoxBorder", QColor(172, 168, 153)},
        {"clGroupBoxTitle", QColor(40, 77, 166)},
        {"clProgressBorder", QColor(104, 104, 104)},
        {"clProgressBackground", QColor(255, 255, 255)},
        {"clProgressBar", QColor(22, 171, 11)},
        {"clArrowBtnBorder", QColor(165, 185, 231)},
        {"clArrowBtnBorderShadow", QColor(133, 146, 217)},
        {"clArrowBtnBorderDisable", QColor(229, 229, 219)},
        {"clArrowBtnFace", QColor(193, 211, 251)},
        {"clArrowBtnFaceLight", QColor(210, 234, 254)},
        {"clArrowBtnFaceShadow", QColor(147, 172, 242)},
        {"clArrowBtnFaceDisable", QColor(237, 237, 230)},
        {"clArrow", QColor(77, 100, 133)},
        {"clArrowDisable", QColor(201, 201, 194)},
        {"clPageControlBorder", QColor(145, 155, 156)},
        {"clPageControlFace", QColor(248, 247, 246)},
        {"clPageControlTabBorder", QColor(145, 167, 180)},
        {"clStatusBarBorder", QColor(149, 147, 133)},
        {"clGridHeaderFace", QColor(231, 229, 217)},
        {"clGridHeaderBorder", QColor(179, 177, 167)},
        {"clGridHeaderSelected", QColor(229, 151, 0)},
    }};
    return entries;
}

// Compares the identifier with each row in turn, case-sensitively, and returns null when nothing
// matches.
Entry* find(const QString& id)
{
    for (Entry& entry : table())
        if (id == QLatin1String(entry.id))
            return &entry;
    return nullptr;
}

void pixel(QPainter& painter, int x, int y, const QColor& color)
{
    painter.setPen(color);
    painter.drawPoint(x, y);
}

} // namespace

// Each set lists three colours; frameSet draws the first one outermost.
const FrameSet kHoverFrame{QColor(255, 240, 207), QColor(253, 216, 137), QColor(248, 178, 48)};
const FrameSet kFocusFrame{QColor(206, 231, 255), QColor(188, 212, 246), QColor(137, 173, 228)};
const FrameSet kNormalFrame{QColor(220, 220, 211), QColor(232, 232, 225), QColor(240, 240, 234)};

// Indexes the array without a check, so id must lie between the first ColorId and
// clGridHeaderSelected.
QColor color(ColorId id)
{
    return table()[id].color;
}

// An unknown identifier yields an invalid QColor, which callers can test with isValid().
QColor color(const QString& id)
{
    const Entry* entry = find(id);
    return entry ? entry->color : QColor();
}

// Returns false and leaves the table untouched for an unknown identifier.
bool setColor(const QString& id, const QColor& color)
{
    Entry* entry = find(id);
    if (!entry)
        return false;
    entry->color = color;
    return true;
}

// Mixes each channel linearly with integer division; the result is opaque. For example, red 0 to
// 255 at 50 gives 0 + 255*50/100 = 127. A percent of 0 returns from, and 100 returns to.
QColor blend(const QColor& from, const QColor& to, int percent)
{
    const auto mix = [percent](int a, int b) { return a + (b - a) * percent / 100; };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                  mix(from.blue(), to.blue()));
}

// drawRect with a one-pixel pen covers width + 1 pixels, so the rect is shrunk by one to keep the
// line on the rect's own edge. A 10x10 rect at 0,0 becomes drawRect(0,0,9,9), which covers pixels
// 0 to 9.
void outline(QPainter& painter, const QRect& rect, const QColor& color)
{
    if (rect.width() <= 0 || rect.height() <= 0)
        return;
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

// Draws one ring per colour, moving one pixel inward each time. For a 10x10 rect and three
// colours, the rings are 10x10, 8x8 and 6x6. Rings that become empty are skipped by outline.
void frameSet(QPainter& painter, const QRect& rect, const FrameSet& set)
{
    QRect r = rect;
    for (const QColor& c : set) {
        outline(painter, r, c);
        r.adjust(1, 1, -1, -1);
    }
}

// The straight edges stop two pixels short of each corner, and one diagonal pixel joins them. The
// two pixels beside each corner get a 50% mix with the background to soften the step. right() and
// bottom() are the last pixels inside the rect.
void roundedOutline(QPainter& painter, const QRect& rect, const QColor& color,
                    const QColor& background)
{
    const int l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();
    painter.setPen(color);
    painter.drawLine(l + 2, t, r - 2, t);
    painter.drawLine(l + 2, b, r - 2, b);
    painter.drawLine(l, t + 2, l, b - 2);
    painter.drawLine(r, t + 2, r, b - 2);
    for (const QPoint& p :
         {QPoint(l + 1, t + 1), QPoint(r - 1, t + 1), QPoint(l + 1, b - 1), QPoint(r - 1, b - 1)})
        painter.drawPoint(p);
    const QColor soft = blend(color, background, 50);
    for (const QPoint& p : {QPoint(l + 1, t), QPoint(l, t + 1), QPoint(r - 1, t), QPoint(r, t + 1),
                            QPoint(l + 1, b), QPoint(l, b - 1), QPoint(r - 1, b), QPoint(r, b - 1)})
        pixel(painter, p.x(), p.y(), soft);
}

// The gradient runs from top-left to bottom-left, so every row has one colour. A rect with no
// height draws nothing.
void verticalGradient(QPainter& painter, const QRect& rect, const QColor& top, const QColor& bottom)
{
    if (rect.height() <= 0)
        return;
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.fillRect(rect, gradient);
}

void checkMark(QPainter& painter, const QRect& rect, const QColor& color)
{
    static const char* const rows[] = {"......#", ".....##", "#...###", "##.###.",
                                       "#####..", ".###...", "..#...."};
    // Centres the 7x7 mask, and integer division puts any odd leftover pixel on the right or
    // bottom side. For a width of 12, x0 is left + 2, leaving 3 pixels on the right.
    const int x0 = rect.left() + (rect.width() - 7) / 2;
    const int y0 = rect.top() + (rect.height() - 7) / 2;
    painter.setPen(color);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 7; ++x)
            if (rows[y][x] == '#')
                painter.drawPoint(x0 + x, y0 + y);
}

void arrowHead(QPainter& painter, const QRect& rect, bool up, const QColor& color)
{
    // Rows of 7, 5, 3 and 1 pixels, widest at the base.
    const int x0 = rect.left() + (rect.width() - 7) / 2;
    const int y0 = rect.top() + (rect.height() - 4) / 2;
    painter.setPen(color);
    // For an up arrow, row 0 (the full base) lands at y0 + 3 and the tip at y0. For a down arrow
    // it is the other way round. Row 2 spans x0+2 to x0+4.
    for (int row = 0; row < 4; ++row) {
        const int y = up ? y0 + 3 - row : y0 + row;
        painter.drawLine(x0 + row, y, x0 + 6 - row, y);
    }
}

// The 13x13 ring is centred like checkMark's mask. A null dot leaves the ring empty.
void radioMark(QPainter& painter, const QRect& rect, const QColor& border, const QColor& face,
               const QColor* dot)
{
    static const char* const ring[] = {
        "....#####....", "..##.....##..", ".#.........#.", ".#.........#.", "#...........#",
        "#...........#", "#...........#", "#...........#", "#...........#", ".#.........#.",
        ".#.........#.", "..##.....##..", "....#####...."};
    static const char* const mark[] = {".###.", "#####", "#####", "#####", ".###."};
    const int x0 = rect.left() + (rect.width() - 13) / 2;
    const int y0 = rect.top() + (rect.height() - 13) / 2;
    for (int y = 0; y < 13; ++y) {
        const QString row = QLatin1String(ring[y]);
        // Every ring row holds a '#', so neither search returns -1. The face span from first to
        // last fills the inside, and the border pixels are then drawn over it.
        const int first = int(row.indexOf(QLatin1Char('#')));
        const int last = int(row.lastIndexOf(QLatin1Char('#')));
        painter.setPen(face);
        painter.drawLine(x0 + first, y0 + y, x0 + last, y0 + y);
        painter.setPen(border);
        for (int x = 0; x < 13; ++x)
            if (ring[y][x] == '#')
                painter.drawPoint(x0 + x, y0 + y);
    }
    if (!dot)
        return;
    painter.setPen(*dot);
    // The offset of 4 centres the 5x5 mark in the 13x13 ring, because (13 - 5) / 2 = 4.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            if (mark[y][x] == '#')
                painter.drawPoint(x0 + 4 + x, y0 + 4 + y);
}

} // namespace style::xp
