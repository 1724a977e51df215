/*
 * Shows a small frameless, translucent wait strip centred on the primary screen. It never takes
 * focus from the window the person is using. While an instance exists, its address sits in the
 * global FrmAguarde, and the destructor clears it. setText rewrites the message line and repaints
 * at once. Every call goes on to keeper, which also serves processEvents.
 */
#include "app/FrmAguarde.h"

#include "app/Pictures.h"
#include "presentation/Palette.h"

#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace app {

namespace {

QLabel* whiteLabel(QWidget* parent, const QString& name, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

TFrmAguarde::TFrmAguarde(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowDoesNotAcceptFocus)
{
    // The person's window keeps the focus (and its highlighted control).
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("FrmAguarde"));
    setAttribute(Qt::WA_TranslucentBackground);
    // 220 of 255, about 86% opaque.
    setWindowOpacity(220.0 / 255.0);
    setFixedSize(238, 48);

    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setPixmap(picture(QStringLiteral("aguarde.png")));
    Img->setScaledContents(true);
    // The picture is stretched over the whole 238×48 window.
    Img->setGeometry(rect());

    Label2 = whiteLabel(this, QStringLiteral("Label2"), QStringLiteral("Aguarde..."),
                        presentation::tahoma(8, true));
    Label2->move(167, 5);
    Label2->adjustSize();

    Label1 = whiteLabel(this, QStringLiteral("Label1"), QStringLiteral("Calculando..."),
                        presentation::tahoma(10, true));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(43, 12, 173, 25);

    label_detalhe =
        whiteLabel(this, QStringLiteral("label_detalhe"), QString(), presentation::tahoma(8));
    label_detalhe->setAlignment(Qt::AlignCenter);
    label_detalhe->setGeometry(43, 27, 174, 25);

    LARQ = new QLabel(this);
    LARQ->setObjectName(QStringLiteral("LARQ"));
    // At y=60 this label lies below the 48-pixel height and is never visible.
    LARQ->move(0, 60);

    progresso = new QProgressBar(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->setGeometry(4, 41, 231, 3);
    progresso->setTextVisible(false);
    // The bar stays hidden until a caller shows it.
    progresso->hide();

    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FrmAguarde = this;
}

TFrmAguarde::~TFrmAguarde()
{
    // The global is cleared only if it still points here, so destroying an older window keeps a
    // newer one's registration.
    if (FrmAguarde == this)
        FrmAguarde = nullptr;
}

void TFrmAguarde::setText(const QString& text)
{
    if (text != Label1->text()) {
        Label1->setText(text);
        // repaint draws immediately, unlike update, so the text shows even inside a loop that
        // never returns to the event loop.
        repaint();
    }
    // Runs for every call, whether or not the text changed.
    keeper.keepAlive();
}

void TFrmAguarde::processEvents()
{
    keeper.processEvents();
}

} // namespace app
