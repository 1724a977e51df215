#include "analysis/FrmContaCorrente.h"

#include "analysis/TitleBar.h"

#include <QVBoxLayout>

namespace analysis {

TFrmContaCorrente::TFrmContaCorrente(data::TDM& dm, QWidget* parent) : QWidget(parent), dm_(dm)
{
    setObjectName(QStringLiteral("FrmContaCorrente"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Analisador de Saldos do Arquivo Conta Corrente"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    titleBar =
        new TitleBar(QStringLiteral("Analisador de  Saldos do Arquivo Conta Corrente"), this);
    layout->addWidget(titleBar);
    layout->addStretch();
}

} // namespace analysis
