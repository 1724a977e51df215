#pragma once

#include <QColor>
#include <QRect>
#include <array>

class QPainter;

// The colour table of the flat style and the small drawing helpers its painters share.
namespace style::xp {

enum ColorId {
    clEditBorder,
    clBtnFaceShadow,
    clBtnFaceLight,
    clBtnBorder,
    clBtnGrayText,
    clBtnFaceSilver,
    clCheckBorder,
    clCheckMark,
    clCheckMarkGrayed,
    clGroupBoxBorder,
    clGroupBoxTitle,
    clProgressBorder,
    clProgressBackground,
    clProgressBar,
    clArrowBtnBorder,
    clArrowBtnBorderShadow,
    clArrowBtnBorderDisable,
    clArrowBtnFace,
    clArrowBtnFaceLight,
    clArrowBtnFaceShadow,
    clArrowBtnFaceDisable,
    clArrow,
    clArrowDisable,
    clPageControlBorder,
    clPageControlFace,
    clPageControlTabBorder,
    clStatusBarBorder,
    clGridHeaderFace,
    clGridHeaderBorder,
    clGridHeaderSelected,
};

QColor color(ColorId id);
// By identifier ("clEditBorder"); invalid when the table has no such entry.
QColor color(const QString& id);
// False, and nothing changed, when the table has no such entry.
bool setColor(const QString& id, const QColor& color);

// Three nested one-pixel rectangles, outermost first.
using FrameSet = std::array<QColor, 3>;
extern const FrameSet kHoverFrame;
extern const FrameSet kFocusFrame;
extern const FrameSet kNormalFrame;

// Each of red, green and blue moves from `from` towards `to` by percent (0-100).
QColor blend(const QColor& from, const QColor& to, int percent);

// A one-pixel outline along the inside of rect.
void outline(QPainter& painter, const QRect& rect, const QColor& color);
void frameSet(QPainter& painter, const QRect& rect, const FrameSet& set);
// An outline with its corners cut by one pixel, the cut pixels blended half-way with the
// background.
void roundedOutline(QPainter& painter, const QRect& rect, const QColor& color,
                    const QColor& background);
void verticalGradient(QPainter& painter, const QRect& rect, const QColor& top,
                      const QColor& bottom);
// The check mark of check boxes and menu items, 7 x 7 pixels centred in rect.
void checkMark(QPainter& painter, const QRect& rect, const QColor& color);
// A small arrow head pointing up (or down) centred in rect.
void arrowHead(QPainter& painter, const QRect& rect, bool up, const QColor& color);
// The round mark of a radio button, 13 x 13 pixels centred in rect.
void radioMark(QPainter& painter, const QRect& rect, const QColor& border, const QColor& face,
               const QColor* dot);

} // namespace style::xp
