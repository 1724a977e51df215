/*
 * Builds a fixed help dialog with five lines of instructions and a close button. The dialog's
 * width follows the widest line, and the close button sits against the right edge.
 */
#include "app/FrmAjuda.h"

#include "presentation/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace app {

namespace {

// adjustSize makes the label's geometry match its text, and the width loop in the constructor
// depends on that.
QLabel* line(QWidget* parent, const QString& name, const QString& text, int left, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

} // namespace

TFrmAjuda::TFrmAjuda(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmAjuda"));
    setWindowTitle(QStringLiteral("Ajuda"));
    setFont(presentation::tahoma(8));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    Label1 = line(this, QStringLiteral("Label1"),
                  QStringLiteral("Para utilizar o analisador de inconsistências siga as "
                                 "instruções abaixo:"),
                  16, 8);
    Label2 = line(this, QStringLiteral("Label2"),
                  QStringLiteral("1 - Selecione o arquivo xml e clique no botão \"Inserir "
                                 "Dados\";"),
                  16, 35);
    Label3 = line(this, QStringLiteral("Label3"),
                  QStringLiteral("Os campos de valores saldo inicial, crédito, debito e saldo "
                                 "final serão preenchidos conforme o\nmês a que corresponde o "
                                 "arquivo."),
                  48, 54);
    Label4 = line(this, QStringLiteral("Label4"),
                  QStringLiteral("2 -Os saldos serão analisados automaticamente;"), 16, 86);
    Label5 = line(this, QStringLiteral("Label5"),
                  QStringLiteral("3 - Caso queira limpar a análise armazenada clique no botão "
                                 "\"Limpar Dados\";"),
                  16, 105);

    // Wide enough for its longest line, which the face's widths may carry past 500 pixels.
    int width = 500;
    // The width needed is the label's right edge plus a 16-pixel margin. For a label at left 48
    // whose text is 470 pixels wide, right() is 517, giving 517 + 1 + 16 = 534, so the dialog
    // becomes 534 pixels wide instead of 500.
    for (const QLabel* label : {Label1, Label2, Label3, Label4, Label5})
        width = qMax(width, label->geometry().right() + 1 + 16);
    setFixedSize(width, 169);

    BtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    // The button is anchored to the computed width, so it always ends 8 pixels from the right
    // edge: (width - 69) + 61 = width - 8.
    BtnFechar->setGeometry(width - 69, 134, 61, 27);
    BtnFechar->setCursor(Qt::PointingHandCursor);
    BtnFechar->setDefault(true); // Enter closes the window, as Escape does
    // Tag 99 is the value that the focus highlighter and the flat style are told to skip, so this
    // button keeps its ordinary look.
    BtnFechar->setProperty("Tag", 99);
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);
}

} // namespace app
