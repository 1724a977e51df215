#include "analysis/FrmContabil.h"

#include "analysis/TitleBar.h"
#include "data/DataModule.h"
#include "presentation/Fonts.h"
#include "presentation/GridDelegate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace analysis {
namespace {

QPushButton* actionButton(const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setFixedSize(120, 37);
    b->setCursor(Qt::PointingHandCursor);
    b->setProperty("Tag", 99);
    return b;
}

// Typed letters turn upper case as they are typed.
void upperCaseAsTyped(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int cursor = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(cursor);
        }
    });
}

} // namespace

TFrmContabil::TFrmContabil(data::TDM& dm, intake::XmlIntake& intake, QWidget* parent)
    : QWidget(parent), dm_(dm), analysis_(dm, intake)
{
    setObjectName(QStringLiteral("FrmContabil"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Analisador de Saldos do Arquivo Conta Contábil"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    titleBar = new TitleBar(windowTitle(), this);
    layout->addWidget(titleBar);

    // File panel.
    auto* filePanel = new QHBoxLayout;
    filePanel->setContentsMargins(8, 4, 8, 4);
    filePanel->addWidget(new QLabel(QStringLiteral("Arquivo Conta Contábil"), this));
    EdtArq1 = new QLineEdit(this);
    EdtArq1->setObjectName(QStringLiteral("EdtArq1"));
    auto* browse = new QToolButton(this);
    browse->setText(QStringLiteral("..."));
    browse->setCursor(Qt::PointingHandCursor);
    filePanel->addWidget(EdtArq1, 1);
    filePanel->addWidget(browse);
    btnok = actionButton(QStringLiteral("Inserir Dados"), this);
    RzBitBtn1 = actionButton(QStringLiteral("Limpar Dados"), this);
    RzBitBtn3 = actionButton(QStringLiteral("Imprimir Dados"), this);
    filePanel->addWidget(btnok);
    filePanel->addWidget(RzBitBtn1);
    filePanel->addWidget(RzBitBtn3);
    layout->addLayout(filePanel);

    // Filter panel.
    auto* filters = new QHBoxLayout;
    filters->setContentsMargins(8, 0, 8, 0);
    auto* filtersLabel = new QLabel(QStringLiteral("Filtros:"), this);
    QFont bold = filtersLabel->font();
    bold.setBold(true);
    filtersLabel->setFont(bold);
    filters->addWidget(filtersLabel);
    const auto* digits =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
    EdtEntidade = new QLineEdit(this);
    EdtEntidade->setValidator(digits);
    EdtEntidade->setFixedWidth(70);
    EdtConta = new QLineEdit(this);
    EdtConta->setValidator(digits);
    EdtConta->setMaxLength(11);
    EdtConta->setFixedWidth(110);
    EdtNome = new QLineEdit(this);
    EdtNome->setMaxLength(90);
    upperCaseAsTyped(EdtNome);
    BTNFILTRAR = new QPushButton(QStringLiteral("Filtrar"), this);
    BTNFILTRAR->setCursor(Qt::PointingHandCursor);
    filters->addWidget(new QLabel(QStringLiteral("Entid."), this));
    filters->addWidget(EdtEntidade);
    filters->addWidget(new QLabel(QStringLiteral("Conta"), this));
    filters->addWidget(EdtConta);
    filters->addWidget(new QLabel(QStringLiteral("Nome da Conta"), this));
    filters->addWidget(EdtNome, 1);
    filters->addWidget(BTNFILTRAR);
    layout->addLayout(filters);

    // The grid over the view of the result set.
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setProperty("Tag", 99);
    DBGrid1->setModel(&analysis_.view());
    DBGrid1->setItemDelegate(new presentation::GridDelegate(DBGrid1));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setFont(presentation::tahoma(8));
    DBGrid1->horizontalHeader()->setFont(presentation::tahoma(8));
    DBGrid1->horizontalHeader()->setDefaultSectionSize(110);
    DBGrid1->verticalHeader()->setDefaultSectionSize(18);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    const presentation::ResultSet& results = analysis_.CdsCompara();
    DBGrid1->setColumnWidth(results.fieldIndex(QStringLiteral("ENTIDADE")), 45);
    DBGrid1->setColumnWidth(results.fieldIndex(QStringLiteral("CONTACONTABIL")), 84);
    DBGrid1->setColumnWidth(results.fieldIndex(QStringLiteral("NOME_CONPLA")), 260);
    for (const char* column :
         {"SALDOINICIAL14", "MOVIMENTOCREDITO14", "MOVIMENTODEBITO14", "SALDOFINAL14"})
        DBGrid1->setColumnWidth(results.fieldIndex(QLatin1String(column)), 100);
    DBGrid1->setColumnHidden(results.fieldIndex(QStringLiteral("SITUACAO")), true);
    DBGrid1->setColumnHidden(results.fieldIndex(QStringLiteral("DESCSITUACAO")), true);
    layout->addWidget(DBGrid1, 1);

    // Description of the current row and the two views.
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(8, 2, 8, 6);
    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText1->setFont(presentation::tahomaPixels(13, true));
    DBText1->setStyleSheet(QStringLiteral("color: #FF0000;"));
    RadioButton1 = new QRadioButton(QStringLiteral("Mostrar todos"), this);
    RadioButton2 =
        new QRadioButton(QStringLiteral("Mostrar apenas registros com Inconsistências"), this);
    RadioButton1->setChecked(true);
    bottom->addWidget(DBText1, 1);
    bottom->addWidget(RadioButton1);
    bottom->addWidget(RadioButton2);
    layout->addLayout(bottom);

    connect(browse, &QToolButton::clicked, this, &TFrmContabil::EdtArq1ButtonClick);
    connect(btnok, &QPushButton::clicked, this, &TFrmContabil::btnokClick);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFrmContabil::RzBitBtn1Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrmContabil::RzBitBtn3Click);
    connect(BTNFILTRAR, &QPushButton::clicked, this, &TFrmContabil::BTNFILTRARClick);
    connect(RadioButton1, &QRadioButton::clicked, this, &TFrmContabil::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TFrmContabil::RadioButton2Click);
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TFrmContabil::DBGrid1TitleClick);
    for (QLineEdit* edit : {EdtEntidade, EdtConta, EdtNome})
        edit->installEventFilter(this);
    connect(&analysis_, &LedgerAnalysis::gridEnabledChanged, DBGrid1, &QWidget::setEnabled);
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TFrmContabil::showCurrentDescription);
    connect(&analysis_.view(), &QAbstractItemModel::modelReset, this,
            &TFrmContabil::showCurrentDescription);
    connect(&analysis_.view(), &QAbstractItemModel::layoutChanged, this,
            &TFrmContabil::showCurrentDescription);
}

// Enter in a filter edit filters; in the digit-only edits it then adds nothing to the text.
bool TFrmContabil::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            BTNFILTRAR->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmContabil::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TFrmContabil::FormShow()
{
    analysis_.reopen();
    analysis_.view().setIndexFieldNames(QStringLiteral("ENTIDADE;CONTACONTABIL"));
}

void TFrmContabil::showCurrentDescription()
{
    const QModelIndex current = DBGrid1->currentIndex();
    DBText1->setText(
        current.isValid()
            ? analysis_.view().value(current.row(), QStringLiteral("DESCSITUACAO")).toString()
            : QString());
}

void TFrmContabil::EdtArq1ButtonClick()
{
    lastChosenFile_ = dm_.env.dialogs.openFile(QStringLiteral("*.xml|*.xml"), lastChosenFile_);
    EdtArq1->setText(lastChosenFile_);
}

void TFrmContabil::btnokClick()
{
    const bool noFile = EdtArq1->text().trimmed().isEmpty();
    if (analysis_.importDocument(EdtArq1->text()))
        DBGrid1->setCurrentIndex(analysis_.view().index(0, 0));
    else if (noFile)
        EdtArq1->setFocus();
}

void TFrmContabil::RzBitBtn1Click()
{
    analysis_.clearAll();
}

void TFrmContabil::RzBitBtn3Click()
{
    if (analysis_.view().rowCount() == 0) {
        dm_.env.dialogs.inform(QStringLiteral("Não há informações para Imprimir!!!"),
                               QStringLiteral("Atenção"), ui::Icon::Warning);
        return;
    }
    // The printed report comes with the report layouts.
}

void TFrmContabil::BTNFILTRARClick()
{
    const presentation::Filter filter =
        presentation::Filter::ledger(EdtEntidade->text(), EdtConta->text(), EdtNome->text());
    presentation::ResultView& view = analysis_.view();
    if (filter.isBlank()) {
        view.setFilter({});
        view.setFiltered(false);
    } else {
        view.setFilter(filter);
        view.setFiltered(true);
    }
}

void TFrmContabil::RadioButton1Click()
{
    analysis_.view().setFiltered(false);
}

void TFrmContabil::RadioButton2Click()
{
    analysis_.view().setFilter(presentation::Filter::situation(QStringLiteral("DF")));
    analysis_.view().setFiltered(true);
}

void TFrmContabil::DBGrid1TitleClick(int column)
{
    const QString field = analysis_.CdsCompara().fields().at(column).name;
    if (analysis_.view().titleClick(field))
        DBGrid1->setCurrentIndex(analysis_.view().index(0, column));
}

} // namespace analysis
