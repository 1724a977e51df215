/*
 * Builds ledger-account XML documents as raw bytes from a month and a list of account records, so
 * a test can write exactly the values it imports, including ones the importer must refuse. Each
 * Account field is pasted verbatim, UTF-8 encoded, between its element tags with no escaping or
 * checking.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Small ledger-account documents written record by record, so a test shows the very values it
// imports. Without a schema reference: the import asks only whether to validate.
namespace documents {

// One movement record; every field is text, so a test can give values such as a comma decimal that
// no numeric type would hold. entity defaults to "1" unless a test sets it.
struct Account {
    QString code;
    QString initial;
    QString initialNature;
    QString debit;
    QString credit;
    QString final;
    QString finalNature;
    QString entity = QStringLiteral("1");
};

// The fiscal year is fixed in the descriptor and month goes in exactly as given, so "3" and "03"
// yield different text; records follow in list order, each ending with a newline, and an empty
// list yields a document with no movements.
inline QByteArray ledgerAccounts(const QString& month, const QList<Account>& accounts)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<BalanceteContabilGeral "
                     "xmlns=\"http://www.tce.sp.gov.br/audesp/xml/balancete\" "
                     "xmlns:gen=\"http://www.tce.sp.gov.br/audesp/xml/generico\">\n"
                     "<Descritor><gen:AnoExercicio>2014</gen:AnoExercicio>"
                     "<gen:MesExercicio>" +
                     month.toUtf8() + "</gen:MesExercicio></Descritor>\n<MovimentoMensal>\n";
    for (const Account& a : accounts)
        xml += "<MovimentoContabil><ContaContabil>" + a.code.toUtf8() +
               "</ContaContabil><EntidadeCTB>" + a.entity.toUtf8() + "</EntidadeCTB>" +
               "<SaldoInicial>" + a.initial.toUtf8() + "</SaldoInicial><NatInicial>" +
               a.initialNature.toUtf8() + "</NatInicial><MovimentoDebito>" + a.debit.toUtf8() +
               "</MovimentoDebito><MovimentoCredito>" + a.credit.toUtf8() +
               "</MovimentoCredito><SaldoFinal>" + a.final.toUtf8() + "</SaldoFinal><NatFinal>" +
               a.finalNature.toUtf8() + "</NatFinal></MovimentoContabil>\n";
    return xml + "</MovimentoMensal>\n</BalanceteContabilGeral>\n";
}

} // namespace documents
