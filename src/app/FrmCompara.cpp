/*
 * Builds and runs the main window. The constructor assembles the header with the exit button, a
 * toolbar with one button per analysis plus help, an MDI area and the status bar. FormCreate must
 * run afterwards to set the caption, open the connection and fill the status panes from the data
 * module. Each analysis button goes through openAnalysisWindow and then ABRE, which replaces the
 * single MDI child with a new maximised one. The exit button closes that child first and offers to
 * quit only when no child is visible.
 */
#include "app/FrmCompara.h"

#include "analysis/AnalysisWindows.h"
#include "app/FrmAjuda.h"
#include "app/Pictures.h"
#include "app/StatusPanes.h"
#include "data/DataModule.h"
#include "presentation/Palette.h"
#include "settings/Paths.h"
#include "style/EvFocusColor.h"
#include "ui/Guard.h"

#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>
#include <QToolButton>

namespace app {

namespace {

#ifdef Q_OS_WIN
// This is the executable whose modification time goes into the caption; findFileIgnoringCase finds
// it whatever the case of the name on disk.
const QString kProgramFile = QStringLiteral("QUINTARELO.EXE");
#else
const QString kProgramFile = QStringLiteral("quintarelo");
#endif

// Without autoFillBackground, the palette's Window colour would never be painted.
QWidget* colouredPanel(const QColor& colour, QWidget* parent = nullptr)
{
    auto* panel = new QWidget(parent);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, colour);
    panel->setPalette(palette);
    panel->setAutoFillBackground(true);
    return panel;
}

// The pane is created without a parent; addWidget on the status bar gives it one.
QLabel* statusPane(const QString& name, Qt::Alignment alignment)
{
    auto* pane = new QLabel;
    pane->setObjectName(name);
    pane->setAlignment(alignment);
    pane->setFrameShape(QFrame::Panel);
    pane->setFrameShadow(QFrame::Sunken);
    return pane;
}

// The exit button's glyph changes while the pointer is over it.
QIcon exitGlyph()
{
    QIcon icon(picture(QStringLiteral("sair.png")));
    icon.addPixmap(picture(QStringLiteral("sair_ativo.png")), QIcon::Active);
    return icon;
}

// A large toolbar button: the picture at the top and the caption right under it, so both fit
// the 48 pixels the button is high (the style puts more room around them than that).
class LargeToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    // First the bevel is drawn with the icon and text cleared, so the style draws only the frame.
    // Then the icon is placed at the top and the text below it. With a 48-high button and a 32x32
    // icon, the inner area covers rows 0..46, the icon takes rows 0..31, and the text box starts
    // at row 32 and is 15 rows high; TextDontClip lets descenders go past it.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionToolButton face;
        initStyleOption(&face);
        face.icon = QIcon();
        face.text.clear();
        painter.drawComplexControl(QStyle::CC_ToolButton, face); // hovered, pressed, focused
        const QRect inner = rect().adjusted(1, 0, -1, -1);
        QRect picture(QPoint(), face.iconSize); // the toolbar's
        picture.moveCenter(inner.center());
        picture.moveTop(inner.top());
        icon().paint(&painter, picture, Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
        painter.drawItemText(QRect(inner.left(), picture.bottom() + 1, inner.width(),
                                   inner.bottom() - picture.bottom()),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, palette(),
                             isEnabled(), text(), QPalette::ButtonText);
    }
};

// Holds the main window's painting while a child is built and shown, released also when the
// construction fails.
class PaintLock {
public:
    // The window's painting is switched off while this object lives and switched back on in its
    // destructor, even when the code in between throws.
    explicit PaintLock(QWidget& window) : window_(window) { window_.setUpdatesEnabled(false); }
    ~PaintLock() { window_.setUpdatesEnabled(true); }
    PaintLock(const PaintLock&) = delete;
    PaintLock& operator=(const PaintLock&) = delete;

private:
    QWidget& window_;
};

} // namespace

QString VERSAO_EXE()
{
    // The build must define QUINTARELO_VERSION as a string literal, because QStringLiteral needs
    // one.
    return QStringLiteral(QUINTARELO_VERSION);
}

// env is copied, but dm and intake are kept as references, so both must outlive the window.
TFrmCompara::TFrmCompara(data::TDM& dm, intake::XmlIntake& intake, ui::Environment env,
                         QWidget* parent)
    : QMainWindow(parent), dm_(dm), intake_(intake), env_(env)
{
    setObjectName(QStringLiteral("FrmCompara"));
    setWindowTitle(QStringLiteral("FrmCompara"));
    setFont(presentation::tahoma(8));
    resize(848, 560);

    // Using the menu widget for the header puts it above the toolbar area.
    setMenuWidget(createHeader());
    createToolbar();
    mdiArea = new QMdiArea(this);
    mdiArea->setObjectName(QStringLiteral("mdiArea"));
    setCentralWidget(mdiArea);
    createStatusBar();

    EvFocusColor1 = new style::TEvFocusColor(this);
    EvFocusColor1->setObjectName(QStringLiteral("EvFocusColor1"));
    // Uses the same skip tag 99 that btnsair and the help dialog's close button carry, so the
    // highlighter leaves them alone.
    EvFocusColor1->setSkipTag(99);
    EvFocusColor1->setChangeFont(false);
    EvFocusColor1->setColor(presentation::colour::moneyGreen);
}

QWidget* TFrmCompara::createHeader()
{
    QWidget* header = colouredPanel(presentation::colour::headerTeal);
    header->setObjectName(QStringLiteral("Panel1"));
    header->setFixedHeight(65);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(1, 1, 1, 1);

    auto* bordered = new QFrame(header);
    bordered->setFrameShape(QFrame::Box);
    bordered->setLineWidth(1);
    QPalette palette = bordered->palette();
    palette.setColor(QPalette::Window, presentation::colour::headerLightBlue);
    palette.setColor(QPalette::WindowText, presentation::colour::headerLightBlue);
    bordered->setPalette(palette);
    bordered->setAutoFillBackground(true);
    headerLayout->addWidget(bordered);
    auto* inner = new QHBoxLayout(bordered);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    auto* left = new QLabel;
    // This reuses the border's palette and only turns Window black.
    palette.setColor(QPalette::Window, Qt::black);
    left->setPalette(palette);
    left->setAutoFillBackground(true);
    left->setPixmap(picture(QStringLiteral("banner_esquerdo.png")));
    left->setScaledContents(true);
    // A minimum width of 1 lets the scaled banner shrink with the window instead of holding the
    // layout at the pixmap's width.
    left->setMinimumWidth(1);
    inner->addWidget(left, 1);

    QWidget* right = colouredPanel(Qt::black);
    right->setFixedWidth(258);
    inner->addWidget(right);
    auto* banner = new QLabel(right);
    banner->setPixmap(picture(QStringLiteral("banner_direito.png")));
    banner->setScaledContents(true);
    banner->setGeometry(0, 0, 258, 61);

    btnsair = new QToolButton(right);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    btnsair->setAutoRaise(true);
    btnsair->setIcon(exitGlyph());
    btnsair->setIconSize(QSize(47, 61));
    // The button sits flush with the right edge of the 258-pixel panel, at x 258 - 47 = 211.
    btnsair->setGeometry(258 - 47, 0, 47, 61);
    btnsair->setCursor(Qt::PointingHandCursor);
    btnsair->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // A dotted frame shows the keyboard's focus on the dark header.
    btnsair->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                          "QToolButton:focus { border: 1px dotted white; }"));
    btnsair->setProperty("Tag", 99);
    connect(btnsair, &QToolButton::clicked, this, &TFrmCompara::btnsairClick);
    return header;
}

void TFrmCompara::createToolbar()
{
    auto* toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("RzToolbar1"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setFixedHeight(47);
    toolbar->setIconSize(QSize(32, 32));
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    // The 48-pixel buttons fill the bar; no room is left for the style's margins.
    toolbar->layout()->setContentsMargins(0, 0, 0, 0);
    toolbar->layout()->setSpacing(0);
    addToolBar(Qt::TopToolBarArea, toolbar);

    const QIcon analysisIcon(picture(QStringLiteral("analise.png")));
    const QIcon help(picture(QStringLiteral("ajuda.png")));
    // Every click runs its handler through runGuarded with this window.
    const auto add = [&](const QString& name, const QString& caption, const QIcon& icon, int width,
                         std::function<void()> handler) {
        auto* button = new LargeToolButton(toolbar);
        button->setObjectName(name);
        button->setText(caption);
        button->setIcon(icon);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // A caption wider than the button widens it rather than being cut short.
        button->setFixedSize(qMax(width, button->sizeHint().width()), 48);
        button->setToolTip(caption);
        connect(button, &QToolButton::clicked, this,
                [this, handler] { ui::runGuarded(this, handler); });
        toolbar->addWidget(button);
        return button;
    };
    // The description pointer d is captured and read again on every click.
    for (const analysis::AnalysisDescription* d : analysis::allAnalyses())
        analysisButtons << add(
            d->toolButton, d->toolCaption, analysisIcon, d->toolWidth, [this, d] {
                openAnalysisWindow([this, d] { return analysis::createWindow(*d, dm_, intake_); });
            });
    // The help button is added last, after all the analysis buttons.
    RzToolButton4 = add(QStringLiteral("RzToolButton4"), QStringLiteral("Auda"), help, 87,
                        [this] { RzToolButton4Click(); });
}

void TFrmCompara::createStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("RzStatusBar1"));
    bar->setFixedHeight(19);
    bar->setSizeGripEnabled(false);

    auto* scrolling = new ScrollingTextPane(QStringLiteral("Tavernel SC Ltda - Software"));
    scrolling->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    scrolling->setFixedWidth(159);
    SpExerc = statusPane(QStringLiteral("SpExerc"), Qt::AlignCenter);
    SpExerc->setMinimumWidth(100);
    auto* clock = new ClockPane;
    clock->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    clock->setFixedWidth(116);
    SpVrs = statusPane(QStringLiteral("SpVrs"), Qt::AlignCenter);
    SpVrs->setMinimumWidth(100);
    SpCli = statusPane(QStringLiteral("SpCli"), Qt::AlignCenter);

    bar->addWidget(scrolling);
    bar->addWidget(SpExerc);
    bar->addWidget(clock);
    bar->addWidget(SpVrs);
    // Stretch 1 gives the client pane whatever width the fixed panes leave over.
    bar->addWidget(SpCli, 1);
}

void TFrmCompara::FormCreate()
{
    // When the executable cannot be found, the caption stays "FrmCompara".
    const QFileInfo program(
        settings::findFileIgnoringCase(settings::programFolder(), kProgramFile));
    if (program.isFile())
        setWindowTitle(QStringLiteral("KELD 8.0 - ANALISADOR DE SALDOS AUDESP - Atualizado dia ") +
                       shortDateLongTime(program.lastModified()) + QStringLiteral(" - Versão: ") +
                       VERSAO_EXE());

    // After a failed open, the program tells the user and requests termination, but execution
    // still goes on to the reopen below. Errors from there reach the caller.
    try {
        dm_.Conexao->open();
    } catch (...) {
        env_.dialogs.inform(QStringLiteral("Erro ao Efetuar a Conexao com a Base de Dados!"),
                            QStringLiteral("Erro"), ui::Icon::Error);
        env_.termination.requestTermination();
    }

    // MEXER and CLNT1 are read from the record the reopened client dataset stands on.
    dm_.reopen(dm_.CDSCLIENTE);
    SpExerc->setText(QStringLiteral("Exerc: ") +
                     dm_.CDSCLIENTE.field(QStringLiteral("MEXER")).toString());
    SpVrs->setText(QStringLiteral("Vrs: ") + VERSAO_EXE());
    SpCli->setText(QStringLiteral("Liberado para ") +
                   dm_.CDSCLIENTE.field(QStringLiteral("CLNT1")).toString());
}

bool TFrmCompara::closeActiveChild()
{
    // QPointer turns null if close() has already deleted the child, which makes the delete below a
    // no-op.
    QPointer<QMdiSubWindow> child = mdiArea->currentSubWindow();
    // A hidden child counts as no child, so the exit button goes on to ask whether to quit.
    if (!child || child->isHidden())
        return false;
    child->close();
    delete child; // at once, not when the loop next runs: a fresh one takes its place
    return true;
}

QWidget* TFrmCompara::ABRE(const std::function<QWidget*()>& create)
{
    closeActiveChild();
    // The lock covers create, addSubWindow and showMaximized, so the empty area and the half-built
    // child are never painted.
    const PaintLock lock(*this);
    QWidget* window = create();
    // A maximised child has no title bar of its own: the window's exit button closes it.
    QMdiSubWindow* child = mdiArea->addSubWindow(window, Qt::FramelessWindowHint);
    child->showMaximized();
    mdiArea->setActiveSubWindow(child);
    return window;
}

void TFrmCompara::openAnalysisWindow(const std::function<QWidget*()>& create)
{
    // The wait window lives until this method returns or throws.
    const std::unique_ptr<ui::Progress> wait = env_.waits.openPlain(QStringLiteral("Aguarde"));
    closeActiveChild();
    ABRE(create);
}

void TFrmCompara::RzToolButton4Click()
{
    // The dialog lives on the stack, and exec blocks until it is closed.
    TFrmAjuda help(this);
    help.exec();
}

void TFrmCompara::btnsairClick()
{
    // The first press closes the open analysis. Only when no child is visible does the exit button
    // ask whether to end the program, and Yes requests termination.
    if (closeActiveChild())
        return;
    if (env_.dialogs.askYesNo(QStringLiteral("Deseja Finalizar o Módulo?"),
                              QStringLiteral("Atenção")))
        env_.termination.requestTermination();
}

} // namespace app
