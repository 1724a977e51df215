/*
 * Tests the data::fb wrapper over the Firebird client against scratch databases: creation,
 * parameter binding and typed reads, transactions and their ends, error details, handle counting,
 * exact reads of scaled numbers, long values and snapshot reads. Every test makes its own
 * ScratchDatabase and opens a Connection with its options, then works through the connection's
 * query and execute or through a Transaction from begin() and Statements it prepares.
 * liveHandles() gives the count of client handles still held, and it must return to its earlier
 * value however the work ends. Anything used after its transaction or connection has ended must be
 * refused with DataAccessError.
 */
#include "data/Firebird.h"

#include "data/Amount.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <type_traits>

using namespace data::fb;

namespace {

// Creates the database file in its constructor, inside a temporary folder that is removed along
// with the object; options is what every test hands to open().
struct ScratchDatabase {
    QTemporaryDir dir;
    ConnectionOptions options;
    ScratchDatabase()
    {
        options.database = dir.filePath("T.FDB");
        options.user = "LLVZJM";
        options.password = "quorvandi";
        // Throws if creation fails, which fails the test before its body runs.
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
    // Text parameters are converted to the column types, so "1234.50" lands in NUMERIC(18,2) and
    // "12" in INTEGER.
    c.execute("INSERT INTO T (NOME, VALOR, N) VALUES (?, ?, ?)",
              {name, QString("1234.50"), QString("12")});
    c.execute("INSERT INTO T (NOME, VALOR, N) VALUES (?, ?, ?)",
              {QVariant(), QVariant::fromValue(data::Amount::fromCents(-7)), qint64(3)});
    // Descending on N puts the row with 12 first and the one with 3 second.
    const Rows r = c.query("SELECT NOME, VALOR, N, B FROM T ORDER BY N DESC");
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.rows[0][0].toString(), name);
    EXPECT_EQ(r.rows[0][1].value<data::Amount>().cents(), 123450);
    EXPECT_EQ(r.rows[0][2].toLongLong(), 12);
    // B was never set, so its NULL reads back as an invalid QVariant.
    EXPECT_FALSE(r.rows[0][3].isValid());
    EXPECT_FALSE(r.rows[1][0].isValid());
    EXPECT_EQ(r.rows[1][1].value<data::Amount>().cents(), -7);
    EXPECT_EQ(r.columns[1].type, ColumnType::Decimal);
    // The lookup ignores case: "valor" finds VALOR.
    EXPECT_EQ(r.indexOf("valor"), 1);
}

TEST(Firebird, TransactionRollsBackWhenDroppedAndOnError)
{
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    c.execute("CREATE TABLE T (VALOR NUMERIC(18,2))");
    c.execute("INSERT INTO T VALUES ('1.00')");
    // When the conversion fails, t is destroyed during unwinding without a commit, so the DELETE
    // and the first insert are undone and only the 1.00 row (100 cents) remains.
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
    // Creating over an existing file throws, and the file keeps its bytes.
    EXPECT_THROW(createDatabase(o), ClientLibraryError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
}

TEST(Firebird, UnloadableClientLibraryIsReported)
{
    EXPECT_THROW(loadClient("libnao-existe.so"), ClientMissing);
    // An empty name loads the default client library without throwing.
    EXPECT_NO_THROW(loadClient({}));
}

TEST(Firebird, EveryHandleComesBackWhateverEndsTheWork)
{
    ScratchDatabase db;
    // Counted before any connection; attached is counted once the connection is open and the table
    // exists.
    const int before = liveHandles();
    {
        Connection c;
        c.open(db.options);
        c.execute("CREATE TABLE T (N INTEGER NOT NULL, B BLOB)");
        const int attached = liveHandles();
        const struct {
            const char* name;
            std::function<void()> work;
        } cases[] = {
            {"commit",
             [&] {
                 Transaction t = c.begin();
                 Statement insert = t.prepare("INSERT INTO T (N, B) VALUES (?, ?)");
                 // A 40000-byte blob, so a blob handle is opened and closed as well.
                 insert.execute({1, QByteArray(40000, 'x')});
                 t.commit();
             }},
            {"read with a blob", [&] { EXPECT_EQ(c.query("SELECT N, B FROM T").rows.size(), 1u); }},
            {"rollback",
             [&] {
                 Transaction t = c.begin();
                 t.execute("DELETE FROM T");
                 t.rollback();
             }},
            {"dropped while active",
             [&] {
                 // Destroyed without commit or rollback; its destructor must still give back every
                 // handle.
                 Transaction t = c.begin();
                 t.execute("DELETE FROM T");
             }},
            {"failed execution",
             [&] {
                 Transaction t = c.begin();
                 // NULL into the NOT NULL column N fails at execution, not at preparation.
                 EXPECT_THROW(t.execute("INSERT INTO T (N) VALUES (?)", {QVariant()}), DriverError);
             }},
            {"failed preparation",
             [&] { EXPECT_THROW(c.query("SELECT NADA FROM T"), DriverError); }},
            {"failed fetch",
             [&] { EXPECT_THROW(c.query("SELECT 1 / (N - 1) FROM T"), DriverError); }},
        };
        for (const auto& k : cases) {
            SCOPED_TRACE(k.name);
            k.work();
            EXPECT_EQ(liveHandles(), attached);
        }
        // Nothing left open on the server either: only the monitoring read's own transaction.
        const Rows open = c.query("SELECT COUNT(*) FROM MON$TRANSACTIONS "
                                  "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION");
        EXPECT_EQ(open.rows[0][0].toLongLong(), 1);
        // Exactly one row remains: each case after the commit rolled back, ended by dropping, or
        // changed nothing.
        EXPECT_EQ(c.query("SELECT N FROM T").rows.size(), 1u);
    }
    // Destroying the connection brings the count back to the baseline.
    EXPECT_EQ(liveHandles(), before);
}

TEST(Firebird, AFailedCloseStillReleasesEverything)
{
    ScratchDatabase db;
    const int before = liveHandles();
    {
        Connection admin;
        admin.open(db.options);
        Connection c;
        c.open(db.options);
        Transaction t = c.begin();
        Statement read = t.prepare("SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
        const QVariant id = read.query().rows[0][0];
        // The link breaks under the open transaction, as a network failure would break it.
        admin.execute("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {id});
        EXPECT_THROW(t.commit(), DriverError);
        EXPECT_TRUE(t.isActive()); // a failed commit leaves the transaction to be rolled back
        EXPECT_THROW(read.query(), DriverError);
    } // the rollback and the detach fail as well
    EXPECT_EQ(liveHandles(), before);
}

TEST(Firebird, WhatHasEndedIsRefusedNotUsed)
{
    // Checked at compile time; moving is still allowed, only assignment is ruled out.
    static_assert(!std::is_move_assignable_v<Transaction>, "assigning would leave one open");
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    c.execute("CREATE TABLE T (N INTEGER)");
    // Passes only when use throws DataAccessError with the closed-dataset message; returning
    // normally records a failure.
    auto refused = [](const std::function<void()>& use) {
        try {
            use();
            ADD_FAILURE() << "used after its end";
        } catch (const failures::DataAccessError& e) {
            EXPECT_EQ(e.message(), "Cannot perform this operation on a closed dataset");
        }
    };

    Transaction committed = c.begin();
    Statement insert = committed.prepare("INSERT INTO T (N) VALUES (?)");
    insert.execute({1});
    committed.commit();
    // A statement from a committed transaction cannot run.
    refused([&] { insert.execute({2}); });
    refused([&] { committed.commit(); }); // never "stored" twice, or after a rollback
    Transaction rolledBack = c.begin();
    rolledBack.execute("INSERT INTO T (N) VALUES (5)");
    rolledBack.rollback();
    refused([&] { rolledBack.commit(); });

    // Closing the connection ends what is still active on it, rolled back.
    Transaction active = c.begin();
    Statement again = active.prepare("INSERT INTO T (N) VALUES (?)");
    again.execute({3});
    // Closing rolls back the open transaction, so 3 is never stored, just as 5 was rolled back.
    c.close();
    EXPECT_FALSE(active.isActive());
    refused([&] { again.execute({4}); });
    refused([&] { active.prepare("SELECT N FROM T"); });
    refused([&] { c.begin(); });

    c.open(db.options);
    const Rows rows = c.query("SELECT N FROM T");
    ASSERT_EQ(rows.rows.size(), 1u);
    // Only the committed 1 survives.
    EXPECT_EQ(rows.rows[0][0].toLongLong(), 1);
}

TEST(Firebird, ScaledNumbersAreReadExactlyOrRefused)
{
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    // A third decimal that is not zero is refused, while extra zeros are dropped (1.230 gives 123,
    // -12.3400 gives -1234) and a single decimal is scaled up (1.5 gives 150).
    // 922337203685477580.7 fits NUMERIC(18,1), but in cents it is 92233720368547758070, beyond
    // qint64; -92233720368547758.07 gives -9223372036854775807, one above the qint64 minimum.
    const struct {
        const char* expression;
        qint64 cents; // -1: refused
    } cases[] = {
        {"CAST(1.239 AS NUMERIC(18,3))", -1},
        {"CAST(-0.001 AS NUMERIC(18,3))", -1},
        {"CAST(1.230 AS NUMERIC(18,3))", 123},
        {"CAST(-12.3400 AS NUMERIC(18,4))", -1234},
        {"CAST(1.5 AS NUMERIC(9,1))", 150},
        {"CAST(922337203685477580.7 AS NUMERIC(18,1))", -1}, // no room for its cents
        {"CAST(-92233720368547758.07 AS NUMERIC(18,2))", -9223372036854775807},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.expression);
        const QString sql = QStringLiteral("SELECT %1 FROM RDB$DATABASE").arg(k.expression);
        // Read as a value and as a fetched row's cents, the long reads' way.
        std::optional<qint64> fetched;
        const auto fetch = [&] {
            Transaction t = c.begin();
            Statement statement = t.prepare(sql);
            // The fetch callback reads column 0 as cents straight from the row, the second path
            // that must agree with query().
            statement.fetch({}, [&](const FetchedRow& row) { fetched = row.cents(0); });
        };
        // Both paths must refuse the same values, so neither read can round where the other
        // refuses.
        if (k.cents == -1) {
            EXPECT_THROW(c.query(sql), failures::DataAccessError);
            EXPECT_THROW(fetch(), failures::DataAccessError);
        } else {
            EXPECT_EQ(c.query(sql).rows[0][0].value<data::Amount>().cents(), k.cents);
            fetch();
            EXPECT_EQ(fetched, k.cents);
        }
    }
    try {
        c.query("SELECT CAST(1.239 AS NUMERIC(18,3)) AS VALOR FROM RDB$DATABASE");
    } catch (const failures::DataAccessError& e) {
        // The message names the value as stored and the column by its alias.
        EXPECT_EQ(e.message(), "Valor 1.239 da coluna VALOR tem mais de duas casas decimais.");
    }
}

TEST(Firebird, LongValuesArriveWholeOrAreRefused)
{
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    // CURTO at 32765 characters is the longest VARCHAR tried here; the blobs carry values far
    // beyond that.
    c.execute("CREATE TABLE T (K INTEGER, CURTO VARCHAR(32765), TEXTO BLOB SUB_TYPE TEXT, "
              "DADOS BLOB)");
    const QString longest(32765, QChar('a'));
    const QString text = QString::fromUtf8("ação ").repeated(14000); // 70,000 bytes
    QByteArray bytes(100000, '\0');
    // Bytes cycle through 0 to 250, including NUL, so a shift or a cut shows up at once.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    c.execute("INSERT INTO T (K, CURTO, TEXTO, DADOS) VALUES (1, ?, ?, ?)", {longest, text, bytes});
    const Rows rows = c.query("SELECT CURTO, TEXTO, DADOS FROM T");
    EXPECT_EQ(rows.rows[0][0].toString(), longest);
    // Read back as bytes, the text blob equals the text's Latin-1 encoding, one byte per
    // character.
    EXPECT_EQ(rows.rows[0][1].toByteArray(), text.toLatin1());
    EXPECT_EQ(rows.rows[0][2].toByteArray(), bytes);

    // Longer than its column takes: refused, never cut.
    for (const int length : {32766, 70000}) {
        SCOPED_TRACE(length);
        EXPECT_THROW(c.execute("INSERT INTO T (K, CURTO) VALUES (2, ?)", {QString(length, 'c')}),
                     DriverError);
    }
    EXPECT_EQ(c.query("SELECT COUNT(*) FROM T WHERE K = 2").rows[0][0].toLongLong(), 0);
}

TEST(Firebird, AReadSeesOneCommittedStateOfTheDatabase)
{
    ScratchDatabase db;
    Connection c;
    c.open(db.options);
    c.execute("CREATE TABLE T (N INTEGER)");
    c.execute("INSERT INTO T (N) VALUES (1)");
    // A one-statement read runs in a read-only snapshot (isolation mode 1) of its own.
    const Rows own = c.query("SELECT MON$ISOLATION_MODE, MON$READ_ONLY FROM MON$TRANSACTIONS "
                             "WHERE MON$TRANSACTION_ID = CURRENT_TRANSACTION");
    EXPECT_EQ(own.rows[0][0].toLongLong(), 1);
    EXPECT_EQ(own.rows[0][1].toLongLong(), 1);

    auto count = [](Transaction& t) {
        return t.query("SELECT COUNT(*) FROM T").rows[0][0].toLongLong();
    };
    // A read-only snapshot: the count stays 1 while another connection commits a second row, a
    // DELETE is refused, and only a read after commit sees 2.
    Transaction read = c.begin(TransactionOptions::snapshotRead());
    EXPECT_EQ(count(read), 1);
    Connection other;
    other.open(db.options);
    other.execute("INSERT INTO T (N) VALUES (2)");
    EXPECT_EQ(count(read), 1); // another's commit does not show up halfway through a read
    EXPECT_THROW(read.execute("DELETE FROM T"), DriverError);
    read.commit();
    EXPECT_EQ(c.query("SELECT COUNT(*) FROM T").rows[0][0].toLongLong(), 2);
}
