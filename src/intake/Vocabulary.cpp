/*
 * Decides which document elements a load looks at, and how their names and texts enter the
 * analysis database. Every name test takes the local name already in upper case. All but
 * isAcceptedRoot also take the vocabulary of the element's namespace, so the same local name in
 * another namespace does not match. normalForm turns identifying texts into key text, and
 * storedName turns qualified names into the tags the database keeps.
 */
#include "intake/Vocabulary.h"

#include "intake/StoredValues.h"

#include <QStringList>

namespace intake {

// Three spellings of the document element are accepted for each mode; LoadMode::None accepts none.
bool isAcceptedRoot(const QString& upperLocalName, LoadMode mode)
{
    static const QStringList currentAccount{QStringLiteral("DETALHEMOVIMENTOMENSAL"),
                                            QStringLiteral("DETALHEMOVIMENTOMENSAL_13"),
                                            QStringLiteral("DETALHEMOVIMENTOMENSAL_14")};
    static const QStringList ledger{QStringLiteral("BALANCETECONTABILGERAL"),
                                    QStringLiteral("BALANCETECONTABILGERAL_13"),
                                    QStringLiteral("BALANCETECONTABILGERAL_14")};
    if (mode == LoadMode::CurrentAccount)
        return currentAccount.contains(upperLocalName);
    return mode == LoadMode::Ledger && ledger.contains(upperLocalName);
}

bool isRecordParent(Vocabulary vocabulary, const QString& upperLocalName, LoadMode mode)
{
    // "CONTASCORRENTES_13" is not among them: its children yield no records.
    static const QStringList currentAccount{
        QStringLiteral("CONTASCORRENTES"), QStringLiteral("CONTASCORRENTES_14"),
        QStringLiteral("LISTACADASTROS"),  QStringLiteral("PPAINICIAL"),
        QStringLiteral("LDOINICIAL"),      QStringLiteral("LOAINICIAL")};
    // Names from the generic or any other namespace never hold records, whatever their local name.
    if (vocabulary != Vocabulary::Document)
        return false;
    if (mode == LoadMode::CurrentAccount)
        return currentAccount.contains(upperLocalName);
    // A ledger has a single record-holding name; LoadMode::None has none.
    return mode == LoadMode::Ledger && upperLocalName == QLatin1String("MOVIMENTOMENSAL");
}

bool isBalanceName(Vocabulary vocabulary, const QString& upperLocalName)
{
    static const QStringList balances{
        QStringLiteral("CONTACONTABIL"),   QStringLiteral("SALDOINICIAL"),
        QStringLiteral("SALDOFINAL"),      QStringLiteral("MOVIMENTOCREDITO"),
        QStringLiteral("MOVIMENTODEBITO"), QStringLiteral("NATINICIAL"),
        QStringLiteral("NATFINAL")};
    return vocabulary == Vocabulary::Document && balances.contains(upperLocalName);
}

bool isYearName(Vocabulary vocabulary, const QString& upperLocalName)
{
    return vocabulary == Vocabulary::Generic && upperLocalName == QLatin1String("ANOEXERCICIO");
}

bool isMonthName(Vocabulary vocabulary, const QString& upperLocalName)
{
    return vocabulary == Vocabulary::Generic && upperLocalName == QLatin1String("MESEXERCICIO");
}

std::optional<QString> normalForm(Vocabulary vocabulary, const QString& upperLocalName,
                                  const QString& text)
{
    // Text with a padded integer form is parsed by integerValue and zero-padded to a minimum
    // width. " 5 " with two digits gives "05", and a longer number such as "123" is kept whole.
    const auto padded = [&](int digits) -> std::optional<QString> {
        const std::optional<qint64> value = integerValue(text);
        if (!value)
            return std::nullopt;
        return QStringLiteral("%1").arg(*value, digits, 10, QLatin1Char('0'));
    };
    const bool generic = vocabulary == Vocabulary::Generic;
    const bool own = vocabulary == Vocabulary::Document;
    if ((generic &&
         (upperLocalName == QLatin1String("ORGAO") || upperLocalName == QLatin1String("UO") ||
          upperLocalName == QLatin1String("UE"))) ||
        (own && upperLocalName == QLatin1String("MES")))
        return padded(2);
    if (own && (upperLocalName == QLatin1String("ENTIDADE") ||
                upperLocalName == QLatin1String("FONTERECURSOS"))) {
        // Entity and resource-source codes lose their blanks and leading zeros: "007" becomes "7".
        const std::optional<qint64> value = integerValue(text);
        return value ? std::optional<QString>(QString::number(*value)) : std::nullopt;
    }
    if (own &&
        (upperLocalName == QLatin1String("PROGRAMA") || upperLocalName == QLatin1String("ACAO")))
        return padded(4);
    // The application code is not parsed and is never refused. It is trimmed and padded with zeros
    // on the right to six characters, so "110" gives "110000".
    if (own && upperLocalName == QLatin1String("CODIGOAPLICACAO"))
        return withoutBlanks(text).toString().leftJustified(6, QLatin1Char('0'));
    // Any other text is kept exactly as written, blanks included.
    return text;
}

QString storedName(Vocabulary vocabulary, const QString& qualifiedName)
{
    if (vocabulary == Vocabulary::Other)
        return qualifiedName;
    // Takes everything after the first colon; a name without one gives indexOf -1, so the whole
    // name is kept. As generic, "g:ORGAO" becomes "gen:ORGAO".
    const QString local = qualifiedName.mid(qualifiedName.indexOf(u':') + 1);
    return vocabulary == Vocabulary::Generic ? QStringLiteral("gen:") + local : local;
}

QString namespaceText(const QString& uri)
{
    return uri.isEmpty() ? QStringLiteral("sem namespace")
                         : QStringLiteral("do namespace %1").arg(uri);
}

} // namespace intake
