#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QStringList>
#include <functional>

class QWidget;

namespace style {

// The kinds of input control the focus colour may highlight.
enum TEvFocusControl {
    fcEdit = 0x01,
    fcMemo = 0x02,
    fcComboBox = 0x04,
    fcListBox = 0x08,
    fcRichEdit = 0x10,
    fcTreeView = 0x20,
    fcListView = 0x40,
};
Q_DECLARE_FLAGS(TEvFocusControls, TEvFocusControl)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEvFocusControls)

// Paints the background of the input control that has the focus in a highlight colour and
// gives it back its own colour (and font) when the focus moves on. The most recently created
// instance is the one that watches the focus; the highlighted control is one for the whole
// program, whichever instance highlighted it.
class TEvFocusColor : public QObject {
    Q_OBJECT
public:
    // May set change to false to leave newControl as it is.
    using TEvFocusChangingEvent =
        std::function<void(TEvFocusColor& sender, QWidget& newControl, bool& change)>;

    // Font starts as a copy of the owner's font (the application's when the owner is no
    // widget).
    explicit TEvFocusColor(QObject* owner);
    ~TEvFocusColor() override;

    // Setting any of these applies at once to the control that has the focus.
    bool ChangeColor() const { return changeColor_; }
    void setChangeColor(bool on);
    bool ChangeFont() const { return changeFont_; }
    void setChangeFont(bool on);
    const QColor& Color() const { return color_; }
    void setColor(const QColor& color);
    const QFont& Font() const { return font_; }
    void setFont(const QFont& font);
    // Class names (as the meta-object spells them) of further controls to highlight.
    const QStringList& SpecialControls() const { return specialControls_; }
    void setSpecialControls(const QStringList& classNames);

    TEvFocusControls Controls() const { return controls_; }
    void setControls(TEvFocusControls controls) { controls_ = controls; }
    // A control whose "Tag" property equals it is never highlighted; 0 skips nothing.
    int SkipTag() const { return skipTag_; }
    void setSkipTag(int tag) { skipTag_ = tag; }
    void setOnChangeControl(TEvFocusChangingEvent handler)
    {
        onChangeControl_ = std::move(handler);
    }

    // The control highlighted now, if any.
    static QWidget* highlighted();

private:
    void activeControlChanged(QWidget* now);
    bool qualifies(const QWidget& control) const;
    void applyToFocus();

    bool changeColor_ = true;
    bool changeFont_ = true;
    QColor color_;
    QFont font_;
    QStringList specialControls_;
    TEvFocusControls controls_ = fcEdit | fcMemo | fcComboBox | fcListBox | fcRichEdit;
    int skipTag_ = 0;
    TEvFocusChangingEvent onChangeControl_;
};

} // namespace style
