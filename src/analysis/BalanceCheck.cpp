#include "analysis/BalanceCheck.h"

#include "analysis/AnalysisDescription.h"

#include <QStringList>

namespace analysis {

namespace {

// One part per month, each reading the rows of its month (by the index on MES): a stored row
// fills only the balance group of its month, whose columns the part names directly ("{m}" in
// `select` stands for the month's number).
QString monthly(const QString& select, const QString& table, const QString& groupBy = {})
{
    QStringList months;
    for (int month = 1; month <= 14; ++month)
        months << QStringLiteral("SELECT %1 FROM %2 WHERE MES = '{m}'%3")
                      .arg(select, table,
                           groupBy.isEmpty() ? QString() : QStringLiteral(" GROUP BY ") + groupBy)
                      .replace(QStringLiteral("{m}"), QString::number(month));
    return months.join(QStringLiteral(" UNION ALL "));
}

// The stored rows as the records of their months: the keys given, then NATINICIAL,
// SALDOINICIAL, CREDITO, DEBITO, SALDOFINAL and NATFINAL, a missing amount as zero.
QString records(const QString& table, const QString& keys)
{
    return monthly(QStringLiteral("{m} AS MES, %1, NATINICIAL{m} AS NATINICIAL, "
                                  "COALESCE(SALDOINICIAL{m}, 0) AS SALDOINICIAL, "
                                  "COALESCE(MOVIMENTOCREDITO{m}, 0) AS CREDITO, "
                                  "COALESCE(MOVIMENTODEBITO{m}, 0) AS DEBITO, "
                                  "COALESCE(SALDOFINAL{m}, 0) AS SALDOFINAL, "
                                  "NATFINAL{m} AS NATFINAL")
                       .arg(keys),
                   table);
}

// A balance with the sign of its nature, debit positive; NULL for a nonzero amount whose
// nature is neither "D" nor "C".
QString signedBalance(const QString& amount, const QString& nature)
{
    return QStringLiteral(
               "CASE WHEN %1 = 0 THEN 0 WHEN %2 = 'D' THEN %1 WHEN %2 = 'C' THEN -%1 END")
        .arg(amount, nature);
}

// A choice among texts: the engine pads the shorter ones to the longest, blanks taken away here.
QString words(const QString& choice)
{
    return QStringLiteral("TRIM(TRAILING FROM %1)").arg(choice);
}

// One finding per row selected, in the columns of the result and their types.
QString finding(const QString& month, const QString& entity, const QString& account,
                const QString& name, const QString& tag, const QString& content,
                const QString& code, const QString& expected, const QString& found,
                const QString& difference, const QString& description)
{
    return QStringLiteral(
               "SELECT CAST(%1 AS INTEGER) AS MES, CAST(%2 AS INTEGER) AS ENTIDADE, "
               "CAST(%3 AS VARCHAR(20)) AS CONTA, CAST(%4 AS VARCHAR(90)) AS NOME_CONTA, "
               "CAST(%5 AS VARCHAR(60)) AS TAG, CAST(%6 AS VARCHAR(200)) AS CORRENTE, "
               "CAST('%7' AS VARCHAR(2)) AS SITUACAO, ")
               .arg(month, entity, account, name, tag, content, code) +
           QStringLiteral("CAST(%1 AS NUMERIC(18,2)) AS ESPERADO, "
                          "CAST(%2 AS NUMERIC(18,2)) AS ENCONTRADO, "
                          "CAST(%3 AS NUMERIC(18,2)) AS DIFERENCA, "
                          "CAST(TRIM(TRAILING FROM %4) AS VARCHAR(200)) AS DESCSITUACAO")
               .arg(expected, found, difference, description);
}

// MV: the final balance must be the initial balance plus the debits minus the credits; a
// nonzero balance without a nature "D" or "C" cannot be judged and is itself the finding.
QString movements(const QString& rows, const QString& entity, const QString& tag,
                  const QString& content)
{
    const QString valid = QStringLiteral("INICIAL IS NOT NULL AND FINAL IS NOT NULL");
    const QString expected = QStringLiteral("INICIAL + DEBITO - CREDITO");
    return finding(
               QStringLiteral("MES"), entity, QStringLiteral("CONTA"), QStringLiteral("NOME"), tag,
               content, kMovement, QStringLiteral("CASE WHEN %1 THEN %2 END").arg(valid, expected),
               QStringLiteral("CASE WHEN INICIAL IS NULL THEN SALDOINICIAL WHEN FINAL IS NULL "
                              "THEN SALDOFINAL ELSE FINAL END"),
               QStringLiteral("CASE WHEN %1 THEN FINAL - (%2) END").arg(valid, expected),
               QStringLiteral(
                   "CASE WHEN INICIAL IS NULL AND FINAL IS NULL THEN 'SALDOS INICIAL E FINAL "
                   "DIFERENTES DE ZERO COM NATUREZAS INVÁLIDAS (\"' || COALESCE(NATINICIAL, '') "
                   "|| '\" E \"' || COALESCE(NATFINAL, '') || '\")' "
                   "WHEN INICIAL IS NULL THEN 'SALDO INICIAL DIFERENTE DE ZERO COM NATUREZA "
                   "INVÁLIDA (\"' || COALESCE(NATINICIAL, '') || '\")' "
                   "WHEN FINAL IS NULL THEN 'SALDO FINAL DIFERENTE DE ZERO COM NATUREZA "
                   "INVÁLIDA (\"' || COALESCE(NATFINAL, '') || '\")' "
                   "ELSE 'SALDO FINAL DIFERENTE DO SALDO INICIAL MAIS DÉBITOS MENOS CRÉDITOS' "
                   "END")) +
           QStringLiteral(" FROM %1 WHERE INICIAL IS NULL OR FINAL IS NULL OR FINAL <> %2")
               .arg(rows, expected);
}

} // namespace

QString balanceCheckRead()
{
    const QString ledger = ledgerAnalysis().table;
    const QString current = currentAccountAnalysis().table;
    const QString signedColumns =
        QStringLiteral("%1 AS INICIAL, %2 AS FINAL")
            .arg(signedBalance(QStringLiteral("SALDOINICIAL"), QStringLiteral("NATINICIAL")),
                 signedBalance(QStringLiteral("SALDOFINAL"), QStringLiteral("NATFINAL")));
    const QString null = QStringLiteral("NULL");

    // The stored records of both tables with their signed balances.
    QString sql =
        QStringLiteral("WITH CONTABEIS AS (SELECT R.*, %1 FROM (%2) R), ")
            .arg(signedColumns, records(ledger, QStringLiteral("ENTIDADE, CONTACONTABIL AS CONTA, "
                                                               "NOME_CONPLA AS NOME"))) +
        QStringLiteral("CORRENTES AS (SELECT R.*, %1 FROM (%2) R), ")
            .arg(signedColumns,
                 records(current, QStringLiteral("TAG, CORRENTE, CONTA, NOME_COMPLA AS NOME")));

    // CC: per month that both tables hold, each tag's current accounts of a ledger account
    // summed against that account summed over the month's records (zero when it is absent).
    // Each month's rows are summed apart, each sort a fourteenth of the table; the sums of
    // both tables meet in one list, partitioned by month and account, with no join. FIGURA
    // names the first figure that differs: 1 initial balance, 2 credits, 3 debits, 4 final
    // balance.
    const QString sums = QStringLiteral(
        "{m} AS MES, %1, COALESCE(SUM(%2), 0) AS INICIAL, "
        "SUM(COALESCE(MOVIMENTOCREDITO{m}, 0)) AS CREDITO, "
        "SUM(COALESCE(MOVIMENTODEBITO{m}, 0)) AS DEBITO, COALESCE(SUM(%3), 0) AS FINAL, %4 AS "
        "CONTABIL");
    const QString initial = signedBalance(QStringLiteral("COALESCE(SALDOINICIAL{m}, 0)"),
                                          QStringLiteral("NATINICIAL{m}"));
    const QString final =
        signedBalance(QStringLiteral("COALESCE(SALDOFINAL{m}, 0)"), QStringLiteral("NATFINAL{m}"));
    sql += QStringLiteral("SOMAS AS (%1 UNION ALL %2), ")
               .arg(monthly(
                        sums.arg(QStringLiteral("CONTA, TAG"), initial, final, QStringLiteral("0")),
                        current, QStringLiteral("CONTA, TAG")),
                    monthly(sums.arg(QStringLiteral("CONTACONTABIL, NULL"), initial, final,
                                     QStringLiteral("1")),
                            ledger, QStringLiteral("CONTACONTABIL")));
    sql += QStringLiteral(
        "CONFRONTO AS (SELECT S.*, MAX(CONTABIL) OVER (PARTITION BY MES) AS MES_CONTABIL, "
        "MAX(CONTABIL) OVER (PARTITION BY MES, CONTA) AS CONTA_CONTABIL, "
        "COALESCE(MAX(CASE CONTABIL WHEN 1 THEN INICIAL END) OVER (PARTITION BY MES, CONTA), "
        "0) AS L_INICIAL, "
        "COALESCE(MAX(CASE CONTABIL WHEN 1 THEN CREDITO END) OVER (PARTITION BY MES, CONTA), "
        "0) AS L_CREDITO, "
        "COALESCE(MAX(CASE CONTABIL WHEN 1 THEN DEBITO END) OVER (PARTITION BY MES, CONTA), "
        "0) AS L_DEBITO, "
        "COALESCE(MAX(CASE CONTABIL WHEN 1 THEN FINAL END) OVER (PARTITION BY MES, CONTA), "
        "0) AS L_FINAL FROM SOMAS S), "
        "DIFERENCAS AS (SELECT D.*, CASE WHEN INICIAL <> L_INICIAL THEN 1 "
        "WHEN CREDITO <> L_CREDITO THEN 2 WHEN DEBITO <> L_DEBITO THEN 3 "
        "WHEN FINAL <> L_FINAL THEN 4 END AS FIGURA FROM CONFRONTO D "
        "WHERE CONTABIL = 0 AND MES_CONTABIL = 1), ");

    // BL: per month and entity, over the accounts that group no other account of theirs. An
    // account groups the longer codes that begin with its own code without its trailing
    // all-zero levels (RAIZ; nine-digit codes have levels of 1, 1, 1, 1, 1, 2 and 2 digits,
    // other codes are read digit by digit). The codes that begin with RAIZ are neighbours in
    // code order, RAIZ itself first: the codes right before and after an account tell.
    sql += QStringLiteral(
        "CONTAS AS (SELECT MES, ENTIDADE, CONTA, TRIM(TRAILING '0' FROM CONTA) AS SEM_ZEROS, "
        "SUM(DEBITO) AS DEBITO, SUM(CREDITO) AS CREDITO, "
        "SUM(CASE WHEN NATINICIAL = 'D' THEN SALDOINICIAL ELSE 0 END) AS INICIAL_D, "
        "SUM(CASE WHEN NATINICIAL = 'C' THEN SALDOINICIAL ELSE 0 END) AS INICIAL_C, "
        "SUM(CASE WHEN NATFINAL = 'D' THEN SALDOFINAL ELSE 0 END) AS FINAL_D, "
        "SUM(CASE WHEN NATFINAL = 'C' THEN SALDOFINAL ELSE 0 END) AS FINAL_C "
        "FROM CONTABEIS GROUP BY MES, ENTIDADE, CONTA), "
        "VIZINHAS AS (SELECT C.*, CASE WHEN CHAR_LENGTH(CONTA) <> 9 "
        "OR CHAR_LENGTH(SEM_ZEROS) <= 5 THEN SEM_ZEROS ELSE SUBSTRING(CONTA FROM 1 FOR "
        "CASE WHEN CHAR_LENGTH(SEM_ZEROS) <= 7 THEN 7 ELSE 9 END) END AS RAIZ, "
        "LAG(CONTA) OVER (PARTITION BY MES, ENTIDADE ORDER BY CONTA) AS ANTERIOR, "
        "LEAD(CONTA) OVER (PARTITION BY MES, ENTIDADE ORDER BY CONTA) AS SEGUINTE "
        "FROM CONTAS C), "
        "TOTAIS AS (SELECT MES, ENTIDADE, SUM(DEBITO) AS DEBITO, SUM(CREDITO) AS CREDITO, "
        "SUM(INICIAL_D) AS INICIAL_D, SUM(INICIAL_C) AS INICIAL_C, SUM(FINAL_D) AS FINAL_D, "
        "SUM(FINAL_C) AS FINAL_C FROM VIZINHAS "
        "WHERE (SEGUINTE IS NULL OR SEGUINTE NOT STARTING WITH RAIZ) "
        "AND (ANTERIOR IS NULL OR ANTERIOR = RAIZ OR ANTERIOR NOT STARTING WITH RAIZ) "
        "GROUP BY MES, ENTIDADE), "
        "TOTAL AS (SELECT 1 AS TOTAL FROM RDB$DATABASE UNION ALL SELECT 2 FROM RDB$DATABASE "
        "UNION ALL SELECT 3 FROM RDB$DATABASE) ");

    // IN: a nonzero final balance off its class's side; "(-)" before the title marks a
    // reducing account, whose side is the other one.
    const QString classSide = QStringLiteral(
        "CASE SUBSTRING(CONTA FROM 1 FOR 1) WHEN '1' THEN 'D' WHEN '3' THEN 'D' WHEN '5' THEN "
        "'D' WHEN '7' THEN 'D' WHEN '2' THEN 'C' WHEN '4' THEN 'C' WHEN '6' THEN 'C' WHEN '8' "
        "THEN 'C' END");
    const QString reducing = QStringLiteral("NOME STARTING WITH '(-)'");
    const QString normalSide =
        QStringLiteral("CASE WHEN %1 THEN CASE %2 WHEN 'D' THEN 'C' WHEN 'C' THEN 'D' END "
                       "ELSE %2 END")
            .arg(reducing, classSide);

    const QString figure = QStringLiteral("CASE FIGURA WHEN 1 THEN %1INICIAL WHEN 2 THEN "
                                          "%1CREDITO WHEN 3 THEN %1DEBITO ELSE %1FINAL END");
    const QString total = QStringLiteral("CASE T.TOTAL WHEN 1 THEN %1 WHEN 2 THEN %2 ELSE %3 END");
    sql +=
        movements(QStringLiteral("CONTABEIS"), QStringLiteral("ENTIDADE"), null, null) +
        QStringLiteral(" UNION ALL ") +
        movements(QStringLiteral("CORRENTES"), null, QStringLiteral("TAG"),
                  QStringLiteral("CORRENTE")) +
        QStringLiteral(" UNION ALL ") +
        finding(
            QStringLiteral("MES"), null, QStringLiteral("CONTA"),
            QStringLiteral("(SELECT FIRST 1 NOME_COMPLA FROM %1 N WHERE N.TAG = D.TAG AND "
                           "N.CONTA = D.CONTA)")
                .arg(current),
            QStringLiteral("TAG"), null, kCurrentAccounts, figure.arg(QStringLiteral("L_")),
            figure.arg(QString()),
            QStringLiteral("%1 - %2").arg(figure.arg(QString()), figure.arg(QStringLiteral("L_"))),
            QStringLiteral(
                "'SOMA DAS CONTAS CORRENTES DIFERENTE DA CONTA CONTÁBIL NO ' || %1 || %2")
                .arg(words(QStringLiteral(
                         "CASE FIGURA WHEN 1 THEN 'SALDO INICIAL' WHEN 2 THEN 'MOVIMENTO A "
                         "CRÉDITO' WHEN 3 THEN 'MOVIMENTO A DÉBITO' ELSE 'SALDO FINAL' END")),
                     words(QStringLiteral("CASE WHEN CONTA_CONTABIL = 0 THEN ' (CONTA "
                                          "CONTÁBIL AUSENTE NO MÊS)' ELSE '' END")))) +
        QStringLiteral(" FROM DIFERENCAS D WHERE FIGURA IS NOT NULL UNION ALL ") +
        finding(
            QStringLiteral("MES"), QStringLiteral("ENTIDADE"), null, null, null, null,
            kTrialBalance,
            total.arg(QStringLiteral("CREDITO"), QStringLiteral("INICIAL_C"),
                      QStringLiteral("FINAL_C")),
            total.arg(QStringLiteral("DEBITO"), QStringLiteral("INICIAL_D"),
                      QStringLiteral("FINAL_D")),
            total.arg(QStringLiteral("DEBITO - CREDITO"), QStringLiteral("INICIAL_D - INICIAL_C"),
                      QStringLiteral("FINAL_D - FINAL_C")),
            words(total.arg(QStringLiteral("'TOTAL DOS DÉBITOS DIFERENTE DO TOTAL DOS CRÉDITOS'"),
                            QStringLiteral("'SALDOS INICIAIS DEVEDORES DIFERENTES DOS CREDORES'"),
                            QStringLiteral("'SALDOS FINAIS DEVEDORES DIFERENTES DOS CREDORES'"))) +
                QStringLiteral(" || ' NAS CONTAS DE ÚLTIMO NÍVEL'")) +
        QStringLiteral(" FROM TOTAIS CROSS JOIN TOTAL T WHERE %1 <> 0 UNION ALL ")
            .arg(total.arg(QStringLiteral("DEBITO - CREDITO"),
                           QStringLiteral("INICIAL_D - INICIAL_C"),
                           QStringLiteral("FINAL_D - FINAL_C"))) +
        finding(
            QStringLiteral("MES"), QStringLiteral("ENTIDADE"), QStringLiteral("CONTA"),
            QStringLiteral("NOME"), null, null, kInverted, null, QStringLiteral("FINAL"), null,
            QStringLiteral("'SALDO FINAL ' || %1 || ' EM CONTA' || %2 || ' DE NATUREZA ' || %3")
                .arg(words(
                         QStringLiteral("CASE NATFINAL WHEN 'D' THEN 'DEVEDOR' ELSE 'CREDOR' END")),
                     words(
                         QStringLiteral("CASE WHEN %1 THEN ' REDUTORA' ELSE '' END").arg(reducing)),
                     words(QStringLiteral(
                         "CASE NATFINAL WHEN 'D' THEN 'CREDORA' ELSE 'DEVEDORA' END")))) +
        QStringLiteral(" FROM CONTABEIS WHERE SALDOFINAL <> 0 AND NATFINAL IN ('D', 'C') AND "
                       "NATFINAL <> %1")
            .arg(normalSide);
    return sql;
}

} // namespace analysis
