/*
 * Starts the data module against an installation served by the tests' own server and checks four
 * things: it opens with no box and no termination request, the analysis database file appears, and
 * each connection is attached over TCP under its own login. It also checks that a client record
 * can be reopened from the accounting database.
 */
#include "data/DataModule.h"
#include "support/ServerInstallation.h"

#include <QFile>

using namespace data;
using testing_support::ServerInstallation;

TEST_F(ServerInstallation, StartsThroughTheServerWithTheInstallationsLogins)
{
    TDM dm(seams.env());
    dm.DataModuleCreate();
    dm.Conexao->open();
    EXPECT_TRUE(seams.dialogs.shown.empty()) << seams.dialogs.texts().join("|").toStdString();
    EXPECT_EQ(seams.termination.requests, 0);
    EXPECT_TRUE(QFile::exists(inst.analysisDatabase)); // made by the server, where it should be

    // The monitoring row of the asking attachment itself, so each connection reports its own
    // protocol and user.
    const QString whoAmI = "SELECT MON$REMOTE_PROTOCOL, CURRENT_USER FROM MON$ATTACHMENTS "
                           "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION";
    const fb::Rows analysis = dm.ConexaoXML->connection().query(whoAmI);
    EXPECT_EQ(analysis.rows[0][0].toString(), "TCPv4");
    EXPECT_EQ(analysis.rows[0][1].toString(), "LLVZJM");
    EXPECT_EQ(dm.ConexaoXML->connection()
                  .query("SELECT TRIM(RDB$OWNER_NAME) FROM RDB$RELATIONS "
                         "WHERE RDB$RELATION_NAME = 'COMPARACONTABIL'")
                  .rows[0][0]
                  .toString(),
              "LLVZJM");
    EXPECT_EQ(dm.Conexao->connection().query(whoAmI).rows[0][1].toString(), "QRTKELD8");
    dm.reopen(dm.CDSCLIENTE);
    EXPECT_EQ(dm.CDSCLIENTE.field("MEXER").toString(), "2014");
}
