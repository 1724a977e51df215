/*
 * Tests of TEvFocusColor, which paints the Base colour (and optionally the font) of a qualifying
 * focused control and gives it back when focus moves on. TEvFocusColor::highlighted() reports the
 * one control it currently holds. The fixture's window holds two line edits. SetUp sets skip tag
 * 99, turns off the font change, chooses the green, and waits for the window to become active
 * before each test.
 */
#include "style/EvFocusColor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using style::TEvFocusColor;

namespace {

// Written out as #c0dcc0, which is how PaletteLog entries show it.
const QColor kMoneyGreen(192, 220, 192);

// A window with the controls of the tests and the focus colour of the main window.
struct FocusColor : ::testing::Test {
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    TEvFocusColor* focus = new TEvFocusColor(&window);
    // Members are initialised in declaration order, so layout must stay declared before the
    // controls that add() puts into it.
    QLineEdit* first = add(new QLineEdit);
    QLineEdit* second = add(new QLineEdit);

    template <class W> W* add(W* widget)
    {
        layout->addWidget(widget);
        widget->show();
        return widget;
    }

    void SetUp() override
    {
        focus->setSkipTag(99);
        focus->setChangeFont(false);
        focus->setColor(kMoneyGreen);
        window.show();
        window.activateWindow();
        // Focus changes, and with them the recolouring, only happen in an active window, so a test
        // on an inactive one would see nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static QColor base(const QWidget* w) { return w->palette().color(QPalette::Base); }
};

// Records the background of each control as its palette changes, in order.
struct PaletteLog : QObject {
    QStringList entries;
    // Returns false so that every event still reaches the control; the filter only observes.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::PaletteChange) {
            const auto* w = static_cast<QWidget*>(watched);
            entries << w->objectName() + QLatin1Char(' ') +
                           w->palette().color(QPalette::Base).name();
        }
        return false;
    }
    void watch(QWidget* w, const QString& name)
    {
        w->setObjectName(name);
        w->installEventFilter(this);
    }
};

TEST_F(FocusColor, MovingOnGivesTheColourBackBeforeTheNextTurnsGreen)
{
    const QColor own = base(second);
    PaletteLog log;
    log.watch(first, "first");
    log.watch(second, "second");

    first->setFocus();
    EXPECT_EQ(base(first), kMoneyGreen);
    EXPECT_EQ(TEvFocusColor::highlighted(), first);
    QTest::keyClick(first, Qt::Key_Tab); // as a person tabs on
    ASSERT_TRUE(second->hasFocus());
    // The order matters: the first control is restored before the second turns green, so two
    // controls are never green at once.
    EXPECT_EQ(log.entries.join(" | "), "first " + own.name() + " | second #c0dcc0");
    EXPECT_EQ(base(first), own);
    // The restore clears the control's own palette instead of setting a copy of the old one, so
    // later palette changes of its parent reach it again.
    EXPECT_FALSE(first->testAttribute(Qt::WA_SetPalette)); // inherits again, as before
}

TEST_F(FocusColor, ControlsOfOtherKindsOrTaggedNeverChangeColour)
{
    auto* grid = add(new QTableView);
    auto* button = add(new QPushButton("Filtrar"));
    auto* tagged = add(new QLineEdit);
    tagged->setProperty("Tag", 99);
    // The grid is not of a qualifying class by default, the button is of another kind, and the
    // tagged edit carries the skip tag 99.
    for (QWidget* control : std::initializer_list<QWidget*>{grid, button, tagged}) {
        SCOPED_TRACE(control->metaObject()->className());
        first->setFocus(); // highlighted, so moving on must also give its colour back
        const QPalette before = control->palette();
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        EXPECT_EQ(control->palette(), before);
        // Moving to a control that does not qualify restores the first one and leaves nothing
        // highlighted.
        EXPECT_EQ(TEvFocusColor::highlighted(), nullptr);
        EXPECT_NE(base(first), kMoneyGreen);
    }
}

TEST_F(FocusColor, TheFontChangesOnlyWhenAskedAndComesBack)
{
    QFont big = first->font();
    big.setPixelSize(31);
    focus->setFont(big);
    const QFont own = first->font();
    const struct {
        bool changeFont;
        int pixelSizeWhileFocused;
    } cases[] = {{false, own.pixelSize()}, {true, 31}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.changeFont);
        focus->setChangeFont(c.changeFont);
        first->setFocus();
        EXPECT_EQ(first->font().pixelSize(), c.pixelSizeWhileFocused);
        second->setFocus();
        EXPECT_EQ(first->font(), own);
    }
}

TEST_F(FocusColor, SettingsApplyAtOnceToTheFocusedControl)
{
    auto* combo = add(new QComboBox);
    auto* grid = add(new QTableView);
    first->setFocus();
    // A new colour is applied at once to the control that already holds the focus.
    focus->setColor(Qt::yellow);
    EXPECT_EQ(base(first), QColor(Qt::yellow));
    focus->setChangeColor(false);
    EXPECT_NE(base(first), QColor(Qt::yellow));
    focus->setChangeColor(true);

    combo->setFocus();
    EXPECT_EQ(base(combo), QColor(Qt::yellow));
    // A combo box has its Button role painted as well as its Base.
    EXPECT_EQ(combo->palette().color(QPalette::Button), QColor(Qt::yellow));

    // A grid qualifies only by its class name.
    grid->setFocus();
    EXPECT_EQ(TEvFocusColor::highlighted(), nullptr);
    // Adding the class name qualifies the grid that already holds the focus, without a new focus
    // change.
    focus->setSpecialControls({"QTableView"});
    EXPECT_EQ(TEvFocusColor::highlighted(), grid);

    // The handler may keep a control as it is.
    focus->setOnChangeControl([&](TEvFocusColor& sender, QWidget& control, bool& change) {
        EXPECT_EQ(&sender, focus);
        change = &control != second;
    });
    second->setFocus();
    EXPECT_EQ(TEvFocusColor::highlighted(), nullptr);
    EXPECT_NE(base(second), QColor(Qt::yellow));
    first->setFocus();
    EXPECT_EQ(base(first), QColor(Qt::yellow));
}

TEST_F(FocusColor, AHighlightedControlThatIsDestroyedIsNotTouched)
{
    // Counts palette, font and paint events that reach the control once its deletion has begun.
    struct DeathWatch : QObject {
        bool dying = false;
        int touchedWhileDying = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (dying && (event->type() == QEvent::PaletteChange ||
                          event->type() == QEvent::FontChange || event->type() == QEvent::Paint))
                ++touchedWhileDying;
            return false;
        }
    } watch;
    second->setFocus();
    ASSERT_EQ(TEvFocusColor::highlighted(), second);
    second->installEventFilter(&watch);
    watch.dying = true;
    delete second;
    second = nullptr;
    EXPECT_EQ(watch.touchedWhileDying, 0);
    // Destroying the highlighted control clears highlighted() without the restore touching it.
    EXPECT_EQ(TEvFocusColor::highlighted(), nullptr);
    first->setFocus(); // and the next control is highlighted as usual
    EXPECT_EQ(base(first), kMoneyGreen);
}

} // namespace
