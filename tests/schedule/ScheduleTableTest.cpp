/*
 * Tests ScheduleTable, a cursor over one schedule file. Rows come back sorted by time whatever
 * their stored order, and the 1-based row number moves and clamps. Stepping past the last row sets
 * eof, and every edit reaches the file at once. SetUp points each table at a fresh DataFolder, so
 * open takes bare names. Later cases check two things: missing, bad or locked files fail with an
 * AppError naming the full path and stay byte for byte unchanged, and ScheduleDb keeps its own
 * all-or-nothing rules.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlQuery>

#include "core/AppError.h"
#include "schedule/ScheduleFixture.h"

namespace {

// Hashes the file's bytes, so a failed open can be shown to have written nothing.
QByteArray digest(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

struct ScheduleTableTest : ::testing::Test {
    DataFolder data;
    ScheduleTable table;
    // setFolder must come before open, because open is given only the file name.
    void SetUp() override { table.setFolder(data.path()); }
    QString currentEvent() { return table.current().event; }
};

TEST_F(ScheduleTableTest, OpensInTimeOrderWithTheFirstRowCurrent) {
    data.fill("xiayu.dat", {makeRow(14, 0, 0, "下午"), makeRow(8, 0, 0, "早上"),
                            makeRow(8, 0, 30, "早读"), makeRow(7, 59, 59, "预备")});
    table.open("xiayu.dat");
    EXPECT_EQ(table.recNo(), 1);
    EXPECT_FALSE(table.eof());
    QStringList events;
    // setRecNo(1) also clears eof, so the walk can restart at the top. The expected order is by
    // time, not by the order fill stored the rows.
    for (table.setRecNo(1); !table.eof(); table.next()) {
        events << currentEvent();
    }
    EXPECT_EQ(events, (QStringList{"预备", "早上", "早读", "下午"}));
}

TEST_F(ScheduleTableTest, NextAtTheLastRowSetsEofAndKeepsTheLastRow) {
    data.fill("temp.dat", {makeRow(8, 0, 0, "a"), makeRow(9, 0, 0, "b")});
    table.open("temp.dat");
    // The first next goes from row 1 to row 2. Only the step past the last row sets eof, and the
    // cursor then stays on that last row.
    table.next();
    EXPECT_FALSE(table.eof());
    table.next();
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.recNo(), 2);
    EXPECT_EQ(currentEvent(), "b");
    table.setRecNo(1);
    EXPECT_FALSE(table.eof());
    EXPECT_EQ(currentEvent(), "a");
}

TEST_F(ScheduleTableTest, EmptyTableIsAtEndWithNoCurrentRow) {
    table.open("temp.dat");
    EXPECT_TRUE(table.eof());
    // An empty table has no valid row number, so the test only requires 0 or below. next and
    // setRecNo(3) do not throw here but leave the table at eof.
    EXPECT_LE(table.recNo(), 0);
    table.next();
    table.setRecNo(3);
    EXPECT_TRUE(table.eof());
    // With no row there, current and deleteCurrent throw rather than return or remove anything.
    EXPECT_THROW(table.current(), AppError);
    EXPECT_THROW(table.deleteCurrent(), AppError);
}

TEST_F(ScheduleTableTest, FieldsReadBackAsStored) {
    data.fill("temp.dat", {makeRow(12, 30, 15, "下课", schedule::kRandomMusic,
                                   {true, false, true, false, true, false, false})});
    table.open("temp.dat");
    const ScheduleRow& row = table.current();
    EXPECT_EQ(row.hour, 12);
    EXPECT_EQ(row.minute, 30);
    EXPECT_EQ(row.second, 15);
    EXPECT_EQ(row.event, "下课");
    // The random-music marker is stored and read back as plain text, not resolved to a file.
    EXPECT_EQ(row.sound, "随机音乐");
    EXPECT_EQ(row.days, (std::array<bool, 7>{true, false, true, false, true, false, false}));
}

TEST_F(ScheduleTableTest, LocateMatchesExactlyAndLeavesTheRowWhenNotFound) {
    data.fill("temp.dat", {makeRow(8, 0, 0, "a"), makeRow(8, 45, 0, "b"), makeRow(9, 0, 0, "c")});
    table.open("temp.dat");
    EXPECT_TRUE(table.locate(8, 45, 0));
    EXPECT_EQ(table.recNo(), 2);
    // A miss by one second leaves the cursor where the previous hit put it.
    EXPECT_FALSE(table.locate(8, 45, 1));
    EXPECT_EQ(table.recNo(), 2);
    table.next();
    table.next();
    ASSERT_TRUE(table.eof());
    // A hit also clears eof, so locate brings the cursor back from the end.
    EXPECT_TRUE(table.locate(8, 0, 0));
    EXPECT_FALSE(table.eof());
}

TEST_F(ScheduleTableTest, RowNumberMovesAndClamps) {
    data.fill("temp.dat", {makeRow(8, 0, 0, "a"), makeRow(9, 0, 0, "b"), makeRow(10, 0, 0, "c")});
    table.open("temp.dat");
    table.setRecNo(3);
    EXPECT_EQ(currentEvent(), "c");
    // Out-of-range numbers clamp: 99 gives the last row (3) and 0 gives the first (1).
    table.setRecNo(99);
    EXPECT_EQ(currentEvent(), "c");
    table.setRecNo(0);
    EXPECT_EQ(currentEvent(), "a");
}

TEST_F(ScheduleTableTest, EditsKeepTimeOrderAndAreStoredAtOnce) {
    table.open("dongqing.dat");
    table.append(makeRow(9, 0, 0, "b"));
    table.append(makeRow(8, 0, 0, "a"));
    // The appended row becomes current at its sorted place. 8:00 sorts before 9:00, so it is row
    // 1.
    EXPECT_EQ(currentEvent(), "a");  // the new row is current, in its place
    EXPECT_EQ(table.recNo(), 1);
    table.append(makeRow(10, 0, 0, "c"));

    table.locate(8, 0, 0);
    // changeRow finds the row by id, not by position. Moving 8:00 to 11:00 puts it after 9:00 and
    // 10:00, so it is row 3 and still current.
    table.changeRow(table.current().id, makeRow(11, 0, 0, "a later"));  // moves to its new place
    EXPECT_EQ(table.recNo(), 3);
    EXPECT_EQ(currentEvent(), "a later");

    table.locate(10, 0, 0);
    table.deleteCurrent();
    EXPECT_EQ(table.rowCount(), 2);

    // Another reader sees every change without the table being closed.
    std::vector<ScheduleRow> stored = ScheduleDb(data.dir.file("dongqing.dat")).rows();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].event, "b");
    EXPECT_EQ(stored[1].event, "a later");
}

TEST_F(ScheduleTableTest, RefusesATimeThatIsTaken) {
    table.open("temp.dat");
    table.append(makeRow(8, 0, 0, "a"));
    table.append(makeRow(9, 0, 0, "b"));
    EXPECT_THROW(table.append(makeRow(8, 0, 0, "again")), AppError);
    table.locate(9, 0, 0);
    // Moving b onto 8:00, which a holds, is refused, and b stays current and unchanged.
    EXPECT_THROW(table.changeRow(table.current().id, makeRow(8, 0, 0, "b")), AppError);
    EXPECT_EQ(currentEvent(), "b");
    table.changeRow(table.current().id, makeRow(9, 0, 0, "b renamed"));  // its own time is fine
    EXPECT_EQ(table.rowCount(), 2);
    // Hour 24 is out of range and throws like a taken time.
    EXPECT_THROW(table.append(makeRow(24, 0, 0)), AppError);
}

TEST_F(ScheduleTableTest, VariantsAreIndependent) {
    data.fill("xiaqing.dat", {makeRow(8, 0, 0, "summer")});
    data.fill("dongqing.dat", {makeRow(8, 30, 0, "winter")});
    table.open("xiaqing.dat");
    EXPECT_EQ(currentEvent(), "summer");
    // Opening another file while one is open switches to it, and each file keeps its own rows.
    table.open("dongqing.dat");
    EXPECT_EQ(currentEvent(), "winter");
    EXPECT_EQ(table.rowCount(), 1);
    table.open("xiaqing.dat");
    EXPECT_EQ(currentEvent(), "summer");
}

TEST_F(ScheduleTableTest, ClearAllEmptiesTheClosedTableAndItOpensAgain) {
    data.fill("temp.dat", {makeRow(8, 0, 0), makeRow(9, 0, 0)});
    table.open("temp.dat");
    // emptyTable refuses a file the table has open, so callers must close first.
    EXPECT_THROW(table.emptyTable("temp.dat"), AppError);  // not while open
    table.close();
    table.close();  // harmless twice
    table.emptyTable("temp.dat");
    table.open("temp.dat");
    EXPECT_EQ(table.rowCount(), 0);
}

TEST_F(ScheduleTableTest, OperationsOnAClosedTableFail) {
    EXPECT_FALSE(table.isOpen());
    EXPECT_THROW(table.next(), AppError);
    EXPECT_THROW(table.eof(), AppError);
    EXPECT_THROW(table.recNo(), AppError);
    EXPECT_THROW(table.append(makeRow(8, 0, 0)), AppError);
}

TEST_F(ScheduleTableTest, OpeningNeverCreatesAndBadFilesFailUntouchedNamingTheFile) {
    // Each failing open is checked four ways. It must throw an AppError whose text holds the full
    // path, and leave the table closed. The file must not be created or removed, and an existing
    // file's bytes must be unchanged.
    auto expectOpenFails = [&](const QString& name) {
        const QString path = data.dir.file(name);
        const bool existed = QFileInfo::exists(path);
        const QByteArray before = existed ? digest(path) : QByteArray();
        try {
            table.open(name);
            ADD_FAILURE() << "opened " << name.toStdString();
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(path)) << e.text().toStdString();
        }
        EXPECT_FALSE(table.isOpen());
        EXPECT_EQ(QFileInfo::exists(path), existed);
        if (existed) {
            EXPECT_EQ(digest(path), before);
        }
    };
    expectOpenFails("missing.dat");

    // 8192 generated bytes, written as a file that is not a usable table.
    QByteArray noise;
    for (int i = 0; i < 8192; ++i) {
        noise += static_cast<char>((i * 31 + 7) % 256);
    }
    data.dir.write("noise.dat", noise);
    expectOpenFails("noise.dat");
    data.dir.write("empty.dat", "");
    expectOpenFails("empty.dat");

    {
        // A real SQLite file whose schedule table has other columns. A matching table name alone
        // must not be enough to open it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
        db.setDatabaseName(data.dir.file("other.dat"));
        ASSERT_TRUE(db.open());
        QSqlQuery(db).exec("CREATE TABLE schedule (a INTEGER, b TEXT)");
        db.close();
    }
    // removeDatabase comes after the closing brace so that no QSqlDatabase handle to the
    // connection is still alive.
    QSqlDatabase::removeDatabase("other");
    expectOpenFails("other.dat");

    // A directory carrying a table's name must fail too, and must be left in place.
    QDir(data.path()).mkdir("folder.dat");
    expectOpenFails("folder.dat");

    // After all that, a good table still opens.
    table.open("temp.dat");
    EXPECT_TRUE(table.isOpen());
}

TEST_F(ScheduleTableTest, ALockedTableFailsToOpenWithATextNamingIt) {
    const QString path = data.dir.file("temp.dat");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "locker");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery lock(db);
        // An exclusive transaction with a pending delete holds SQLite's write lock while the table
        // tries to open.
        ASSERT_TRUE(lock.exec("BEGIN EXCLUSIVE"));
        ASSERT_TRUE(lock.exec("DELETE FROM schedule"));
        try {
            table.open("temp.dat");
            ADD_FAILURE() << "opened a locked table";
        } catch (const AppError& e) {
            EXPECT_TRUE(e.text().contains(path));
        }
        // Rolling back keeps the rows. The open that follows shows the lock is gone.
        lock.exec("ROLLBACK");
        db.close();
    }
    QSqlDatabase::removeDatabase("locker");
    table.open("temp.dat");
    EXPECT_TRUE(table.isOpen());
}

TEST(ScheduleDbTest, CreateRefusesAnExistingFileAndReplaceAllIsAllOrNothing) {
    DataFolder data;
    const QString path = data.dir.file("temp.dat");
    // DataFolder already made temp.dat, so create refuses it.
    EXPECT_THROW(ScheduleDb::create(path), AppError);
    ScheduleDb db(path);
    db.replaceAll({makeRow(8, 0, 0, "keep")});
    // Two rows at 9:00 make the whole replace fail, and the earlier single row survives.
    EXPECT_THROW(db.replaceAll({makeRow(9, 0, 0), makeRow(9, 0, 0)}), AppError);
    ASSERT_EQ(db.rows().size(), 1u);
    EXPECT_EQ(db.rows()[0].event, "keep");
}

}  // namespace
