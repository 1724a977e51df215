#include "intake/Vocabulary.h"

#include "ui/Errors.h"

#include <QStringList>

namespace intake {

bool isAcceptedRoot(const QString& upperName, int mode)
{
    static const QStringList currentAccount{QStringLiteral("DETALHEMOVIMENTOMENSAL"),
                                            QStringLiteral("DETALHEMOVIMENTOMENSAL_13"),
                                            QStringLiteral("DETALHEMOVIMENTOMENSAL_14")};
    static const QStringList ledger{QStringLiteral("BALANCETECONTABILGERAL"),
                                    QStringLiteral("BALANCETECONTABILGERAL_13"),
                                    QStringLiteral("BALANCETECONTABILGERAL_14")};
    if (mode == CurrentAccountMode)
        return currentAccount.contains(upperName);
    return mode == LedgerMode && ledger.contains(upperName);
}

bool isRecordParent(const QString& upperName, int mode)
{
    // "CONTASCORRENTES_13" is not among them: its children yield no records.
    static const QStringList currentAccount{
        QStringLiteral("CONTASCORRENTES"), QStringLiteral("CONTASCORRENTES_14"),
        QStringLiteral("LISTACADASTROS"),  QStringLiteral("PPAINICIAL"),
        QStringLiteral("LDOINICIAL"),      QStringLiteral("LOAINICIAL")};
    if (mode == CurrentAccountMode)
        return currentAccount.contains(upperName);
    return mode == LedgerMode && upperName == QLatin1String("MOVIMENTOMENSAL");
}

bool isBalanceName(const QString& upperName)
{
    static const QStringList balances{
        QStringLiteral("CONTACONTABIL"),   QStringLiteral("SALDOINICIAL"),
        QStringLiteral("SALDOFINAL"),      QStringLiteral("MOVIMENTOCREDITO"),
        QStringLiteral("MOVIMENTODEBITO"), QStringLiteral("NATINICIAL"),
        QStringLiteral("NATFINAL")};
    return balances.contains(upperName);
}

QString normalForm(const QString& upperName, const QString& text)
{
    const auto padded = [&](int digits) {
        return QStringLiteral("%1").arg(ui::toInteger(text), digits, 10, QLatin1Char('0'));
    };
    if (upperName == QLatin1String("GEN:ORGAO") || upperName == QLatin1String("GEN:UO") ||
        upperName == QLatin1String("GEN:UE") || upperName == QLatin1String("MES"))
        return padded(2);
    if (upperName == QLatin1String("ENTIDADE") || upperName == QLatin1String("FONTERECURSOS"))
        return QString::number(ui::toInteger(text));
    if (upperName == QLatin1String("PROGRAMA") || upperName == QLatin1String("ACAO"))
        return padded(4);
    if (upperName == QLatin1String("CODIGOAPLICACAO"))
        return text.trimmed().leftJustified(6, QLatin1Char('0'));
    return text;
}

} // namespace intake
