/*
 * Shows a small frameless window that tells the user the program is busy: a caption, an emblem, a
 * secondary message line and a progress bar that starts hidden. Showing the window sets the
 * application's wait cursor, and hiding or destroying it removes that cursor again; cursorSet_
 * makes sure each set is undone exactly once. The constructor stores the window in the global
 * frmAguardeVista, and the destructor clears that global only if it still points to this window.
 * setText and processEvents hand their work to keeper alongside the caption change.
 */
#include "app/FrmAguardeVista.h"

#include "app/Pictures.h"
#include "presentation/Palette.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace app {

// Qt::Tool together with WindowDoesNotAcceptFocus keeps the window from taking the keyboard away
// from the window being worked in.
TfrmAguardeVista::TfrmAguardeVista(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    // The person's window keeps the focus (and its highlighted control).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(400, 100);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, presentation::colour::moneyGreen);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    setAutoFillBackground(true);

    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setPixmap(picture(QStringLiteral("aguarde_vista.png")));
    Img->setAlignment(Qt::AlignCenter);
    // This must run after setFixedSize, because rect() is then the full 400x100 area that the
    // background picture is centred in.
    Img->setGeometry(rect());

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture(QStringLiteral("emblema.png")));
    Image1->setScaledContents(true);
    Image1->setGeometry(3, 2, 76, 77);

    lblCaption = new QLabel(QStringLiteral("Aguarde..."), this);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setFont(presentation::tahoma(12, true));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setGeometry(8, 35, 384, 19);

    Lmens1 = new QLabel(QStringLiteral("..."), this);
    Lmens1->setObjectName(QStringLiteral("Lmens1"));
    Lmens1->setFont(presentation::tahoma(8));
    Lmens1->setGeometry(81, 56, 298, 17);

    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    // The bar lies along the bottom 17 pixels: it starts at y 100 - 17 = 83 and is 400 pixels
    // wide.
    Progress->setGeometry(0, height() - 17, width(), 17);
    Progress->hide();

    // Centres the window on the primary screen's free area: for 0..1919 by 0..1039 the centre is
    // (959,519), and subtracting (199,49) places the window at (760,470). With no screen, the
    // window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    frmAguardeVista = this;
}

// Callers may destroy the window without closing it; the cursor must not stay busy then.
TfrmAguardeVista::~TfrmAguardeVista()
{
    restoreCursor();
    if (frmAguardeVista == this)
        frmAguardeVista = nullptr;
}

void TfrmAguardeVista::setText(const QString& text)
{
    // An unchanged caption skips the repaint. repaint() draws at once, while the caller is still
    // busy, rather than waiting for the event loop.
    if (text != lblCaption->text()) {
        lblCaption->setText(text);
        repaint();
    }
    keeper.keepAlive();
}

void TfrmAguardeVista::processEvents()
{
    keeper.processEvents();
}

void TfrmAguardeVista::showEvent(QShowEvent* event)
{
    // The guard stops a second show from pushing a second override cursor that a single hide would
    // not remove.
    if (!cursorSet_) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        cursorSet_ = true;
    }
    Progress->hide();
    QWidget::showEvent(event);
}

void TfrmAguardeVista::hideEvent(QHideEvent* event)
{
    restoreCursor();
    QWidget::hideEvent(event);
}

void TfrmAguardeVista::restoreCursor()
{
    // Pops only what showEvent pushed, so hiding the window and then destroying it restores the
    // cursor only once.
    if (cursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}

} // namespace app
