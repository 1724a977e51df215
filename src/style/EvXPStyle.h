#pragma once

#include <QProxyStyle>

namespace style {

// Draws the standard controls and the menus of every window flat, in the colours of one
// table shared by the whole program: edits, buttons, speed buttons, check boxes, radio
// buttons, group boxes, spin boxes, list and tree views, combo boxes, grid titles, progress
// bars, page controls, status bars and menus. A control or menu whose "Tag" property equals
// SkipTag, and everything inside it, keeps the look of the style underneath; so does every
// other kind of control. Installed on the application, it reaches every window, also those
// opened later.
class TEvXPStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The style underneath (owned) keeps drawing what this one passes by; the
    // application's default style when none is given.
    explicit TEvXPStyle(QStyle* base = nullptr);

    bool Active() const { return active_; }
    void setActive(bool on);
    int SkipTag() const { return skipTag_; }
    void setSkipTag(int tag);

    // Sets one entry of the colour table by its identifier ("clBtnBorder"); an identifier
    // that is not in the table changes nothing. Every window is repainted.
    void ChangeColor(const QString& id, const QColor& color);
    // The table entry; invalid for an identifier that is not in the table.
    static QColor color(const QString& id);

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;

private:
    // Whether this style draws the widget (or the menu) rather than the one underneath.
    bool draws(const QWidget* widget) const;
    void repaintAll() const;

    void drawPushButton(const QStyleOption& option, QPainter* painter, const QWidget* widget) const;
    void drawSpeedButton(const QStyleOptionComplex& option, QPainter* painter,
                         const QWidget* widget) const;
    void drawComboBox(const QStyleOptionComplex& option, QPainter* painter,
                      const QWidget* widget) const;
    void drawSpinBox(const QStyleOptionComplex& option, QPainter* painter,
                     const QWidget* widget) const;
    void drawGroupBox(const QStyleOptionComplex& option, QPainter* painter,
                      const QWidget* widget) const;
    void drawMenuItem(const QStyleOption& option, QPainter* painter, const QWidget* widget) const;
    void drawMenuBarItem(const QStyleOption& option, QPainter* painter,
                         const QWidget* widget) const;

    bool active_ = true;
    int skipTag_ = 0;
};

} // namespace style
