#include "data/Firebird.h"

#include "data/Amount.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace data::fb;

namespace {

struct ScratchDatabase {
    QTemporaryDir dir;
    ConnectionOptions options;
    ScratchDatabase()
    {
        options.database = dir.filePath("T.FDB");
        options.user = "LLVZJM";
        options.password = "quorvandi";
        createDatabase(options);
    }
};

} // namespace

TEST(Firebird, CreatesWithPageSizeAndDialect)
{
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    const Rows r = c.query("SELECT MON$PAGE_SIZE, MON$SQL_DIALECT FROM MON$DATABASE");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].toLongLong(), 8192);
    EXPECT_EQ(r.rows[0][1].toLongLong(), 3);
}

TEST(Firebird, BindsTextParametersAndReadsTypedValues)
{
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    c.execute("CREATE TABLE T (NOME VARCHAR(90), VALOR NUMERIC(18,2), N INTEGER, B BLOB)");
    const QString name = QString::fromUtf8("CAIXA D'ÁGUA – AÇÃO");
    c.execute("INSERT INTO T (NOME, VALOR, N) VALUES (?, ?, ?)",
              {name, QString("1234.50"), QString("12")});
    c.execute("INSERT INTO T (NOME, VALOR, N) VALUES (?, ?, ?)",
              {QVariant(), QVariant::fromValue(data::Amount::fromCents(-7)), qint64(3)});
    const Rows r = c.query("SELECT NOME, VALOR, N, B FROM T ORDER BY N DESC");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0].toString(), name);
    EXPECT_EQ(r.rows[0][1].value<data::Amount>().cents(), 123450);
    EXPECT_EQ(r.rows[0][2].toLongLong(), 12);
    EXPECT_FALSE(r.rows[0][3].isValid());
    EXPECT_FALSE(r.rows[1][0].isValid());
    EXPECT_EQ(r.rows[1][1].value<data::Amount>().cents(), -7);
    EXPECT_EQ(r.columns[1].type, ColumnType::Decimal);
    EXPECT_EQ(r.indexOf("valor"), 1);
}

TEST(Firebird, TransactionRollsBackWhenDroppedAndOnError)
{
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    c.execute("CREATE TABLE T (VALOR NUMERIC(18,2))");
    c.execute("INSERT INTO T VALUES ('1.00')");
    try {
        Transaction t = c.begin();
        t.execute("DELETE FROM T");
        Statement insert = t.prepare("INSERT INTO T (VALOR) VALUES (?)");
        insert.execute({QString("2.00")});
        insert.execute({QString("not a number")});
        t.commit();
        FAIL() << "conversion should fail";
    } catch (const DriverError& e) {
        EXPECT_TRUE(e.message().contains("conversion error")) << e.message().toStdString();
    }
    const Rows r = c.query("SELECT VALOR FROM T");
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][0].value<data::Amount>().cents(), 100);
}

TEST(Firebird, DriverErrorCarriesServerLinesAndCodes)
{
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    try {
        c.query("SELECT * FROM NADA");
        FAIL();
    } catch (const DriverError& e) {
        EXPECT_TRUE(e.message().contains("Table unknown\nNADA")) << e.message().toStdString();
        EXPECT_EQ(e.primaryCode(), 335544569L);
    }
}

TEST(Firebird, CreationNeverOverwritesAnExistingFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("QUINTARELO2014.FDB");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a database");
    f.close();
    ConnectionOptions o{path, "LLVZJM", "quorvandi", {}};
    EXPECT_THROW(createDatabase(o), ClientLibraryError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
}

TEST(Firebird, UnloadableClientLibraryIsReported)
{
    EXPECT_THROW(loadClient("libnao-existe.so"), ClientMissing);
    EXPECT_NO_THROW(loadClient({}));
}
