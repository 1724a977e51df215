#include "data/ImportTransaction.h"

#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <QThread>
#include <future>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace data;

namespace {

// Two workstations on one database: two attachments, the other one on a thread of its own
// so that it can hold the table while this one waits.
struct TwoWorkstations : ::testing::Test {
    QTemporaryDir dir;
    fb::ConnectionOptions options;
    fb::Connection mine;
    testing_support::RecordingWaits waits;
    std::promise<void> holding; // set once the other workstation holds the table
    std::thread other;

    void SetUp() override
    {
        options = {dir.filePath("Q.FDB"), "LLVZJM", "quorvandi", {}};
        fb::createDatabase(options);
        mine.open(options);
        mine.execute("CREATE TABLE COMPARACONTABIL (MES VARCHAR(2))");
    }
    void TearDown() override
    {
        if (other.joinable())
            other.join();
    }

    // The other workstation imports month 1 and holds the table for the given time.
    void otherImports(int holdMs)
    {
        other = std::thread([this, holdMs] {
            fb::Connection theirs;
            std::optional<fb::Transaction> t;
            try {
                theirs.open(options);
                testing_support::RecordingWaits theirWaits;
                auto progress = theirWaits.openPlain("Inserindo Informações");
                t.emplace(beginImport(theirs, "COMPARACONTABIL", *progress));
                t->execute("INSERT INTO COMPARACONTABIL (MES) VALUES ('1')");
            } catch (...) {
                holding.set_exception(std::current_exception());
                return;
            }
            holding.set_value();
            QThread::msleep(holdMs);
            t->commit();
        });
        holding.get_future().get();
    }

    qint64 rows()
    {
        return mine.query("SELECT COUNT(*) FROM COMPARACONTABIL").rows[0][0].toLongLong();
    }
};

} // namespace

TEST_F(TwoWorkstations, AnImportWaitsForTheOtherOnesAndSaysSo)
{
    {
        auto progress = waits.openPlain("Inserindo Informações");
        beginImport(mine, "COMPARACONTABIL", *progress).commit();
        EXPECT_EQ(waits.texts, QStringList{"Inserindo Informações"}); // nobody else: no wait
    }
    waits.texts.clear();

    otherImports(1500);
    EXPECT_EQ(rows(), 0); // readers are never held up, and see nothing uncommitted

    auto progress = waits.openPlain("Inserindo Informações");
    fb::Transaction t = beginImport(mine, "COMPARACONTABIL", *progress);
    EXPECT_EQ(waits.texts, (QStringList{"Inserindo Informações",
                                        "Aguardando outra estação concluir a importação..."}));
    // It began after the other import ended, so its delete sees what that one stored.
    t.execute("DELETE FROM COMPARACONTABIL WHERE MES = '1'");
    t.execute("INSERT INTO COMPARACONTABIL (MES) VALUES ('1')");
    t.commit();
    EXPECT_EQ(rows(), 1);
}

TEST_F(TwoWorkstations, AnImportGivesUpAfterItsWaitWithNothingChanged)
{
    otherImports(4000);
    auto progress = waits.openPlain("Inserindo Informações");
    try {
        beginImport(mine, "COMPARACONTABIL", *progress, 2);
        FAIL() << "the table was held all along";
    } catch (const failures::Error& e) {
        EXPECT_EQ(e.message(), "Outra estação está importando dados na tabela COMPARACONTABIL e "
                               "não concluiu em 2 segundos.\rNenhum dado foi alterado. Tente "
                               "novamente em alguns instantes.");
    }
    EXPECT_EQ(rows(), 0);
}
