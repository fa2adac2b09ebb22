// The school's bundle as `tollvane-table publish` writes it.
#include "sync/Bundle.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include "TempDir.h"
#include "core/AppError.h"
#include "schedule/ScheduleDb.h"
#include "schedule/ScheduleFixture.h"
#include "sync/TableCsv.h"

namespace {

// Every row made here has the same seven-flag day mask, with the first five set and the last two
// clear, so the tests vary only the time, event and sound.
ScheduleRow row(int h, int m, int s, const QString& event, const QString& sound) {
    return makeRow(h, m, s, event, sound, {true, true, true, true, true, false, false});
}

struct BundleTest : ::testing::Test {
    TempDir dir;
    // Both paths sit inside the fresh temp folder. `out` is two levels down and SetUp never makes
    // it, so the first test depends on publish creating it.
    QString program = dir.file("program");
    QString out = dir.file("www/bells");

    // An empty table is made for every name in kTableNames, so a bundle always holds one CSV per
    // table, even an empty one. That is why five table files show up in the expected list.
    void SetUp() override {
        QDir().mkpath(program + "/Data");
        QDir().mkpath(program + "/Music");
        QDir().mkpath(program + "/随机音乐");
        for (const QString& name : schedule::kTableNames) {
            ScheduleDb::create(program + "/Data/" + name);
        }
    }
    // A file that cannot be opened reads as empty bytes. A missing published file then shows up as
    // a size and hash mismatch, not as a crash.
    QByteArray read(const QString& path) const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // EXPECT is used rather than ASSERT, so an unparseable manifest records its reason and the
    // test goes on with an empty Manifest and no files.
    bundle::Manifest manifest() const {
        QString why;
        const auto m = bundle::fromJson(read(out + "/" + bundle::kManifest), &why);
        EXPECT_TRUE(m.has_value()) << why.toStdString();
        return m.value_or(bundle::Manifest{});
    }
};

// Rows point at a sound inside the program folder (used twice), a sound outside it, and the
// random-music folder by name. The folder row brings in the files under it; the outside sound is
// left out with a warning.
TEST_F(BundleTest, HoldsTablesCalendarAndTheSoundsInsideTheFolderEachWithSizeAndHash) {
    dir.write("program/Music/上课.wav", "bell");
    dir.write("program/随机音乐/曲.mp3", "tune");
    dir.write("elsewhere.wav", "x");
    ScheduleDb(program + "/Data/temp.dat")
        .replaceAll({row(8, 0, 0, "上课", "Music/上课.wav"),
                     row(8, 45, 0, "下课", dir.file("elsewhere.wav")),
                     row(9, 0, 0, "课间", "随机音乐"), row(9, 5, 0, "再上课", "Music/上课.wav")});
    const bundle::Published published = bundle::publish(program, out);

    // There is exactly one warning, and it names the outside path. A repeated in-folder sound
    // gives no warning.
    ASSERT_EQ(published.warnings.size(), 1);
    EXPECT_TRUE(published.warnings[0].contains(dir.file("elsewhere.wav")));
    const bundle::Manifest m = manifest();
    EXPECT_EQ(m.version, published.version);
    QStringList paths;
    // Each listed file is read back from out/<version>/<path>. Its size and lowercase hex SHA-256
    // must match the bytes actually written there.
    for (const bundle::File& f : m.files) {
        paths << f.path;
        const QByteArray bytes = read(out + "/" + m.version + "/" + f.path);
        EXPECT_EQ(f.size, bytes.size()) << f.path.toStdString();
        EXPECT_EQ(f.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    }
    // The expected list is sorted. Sounds sit under files/, tables under tables/, and the calendar
    // at the root. Music/上课.wav appears once although two rows use it, and elsewhere.wav is
    // absent.
    EXPECT_EQ(paths, (QStringList{"calendar.csv", "files/Music/上课.wav", "files/随机音乐/曲.mp3",
                                  "tables/dongqing.csv", "tables/dongyu.csv", "tables/temp.csv",
                                  "tables/xiaqing.csv", "tables/xiayu.csv"}));
    const auto rows =
        tablecsv::read(QString::fromUtf8(read(out + "/" + m.version + "/tables/temp.csv")));
    EXPECT_TRUE(rows.errors.isEmpty());
    EXPECT_EQ(rows.rows.size(), 4u);  // the row with the outside sound is published as it is
}

// Three publishes in a row. The manifest must name the newest, the folder of the first must be
// gone, and a folder in `out` that publish did not make must survive.
TEST_F(BundleTest, ANewVersionSwitchesInWithTheManifestAndOnlyTheOneBeforeItIsKept) {
    QDir().mkpath(out + "/other-site-files");
    const QString first = bundle::publish(program, out).version;
    dir.write("program/Music/a.wav", "a");
    ScheduleDb(program + "/Data/temp.dat").replaceAll({row(8, 0, 0, "上课", "Music/a.wav")});
    const QString second = bundle::publish(program, out).version;
    const QString third = bundle::publish(program, out).version;
    // Versions must sort as strings in the order they were published.
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_EQ(manifest().version, third);
    EXPECT_FALSE(QFileInfo::exists(out + "/" + first));
    EXPECT_TRUE(QFileInfo::exists(out + "/" + second));  // a reader may still be fetching it
    EXPECT_TRUE(QFileInfo::exists(out + "/other-site-files"));
    // No partly written manifest may be left behind after publish returns.
    EXPECT_FALSE(QFileInfo::exists(out + "/manifest.json.part"));
}

TEST(BundleManifestTest, PathsThatLeaveTheFolderOrLackAHashAreRefused) {
    // The hash is 64 hex characters, the length of a SHA-256 digest; "abc" below fails on length
    // alone.
    const QByteArray hash(64, 'a');
    const struct {
        const char* what;
        QString path;
        qint64 size;
        QByteArray sha;
    } cases[] = {
        {"parent", "../x.wav", 1, hash},         {"inner parent", "files/../../x", 1, hash},
        {"absolute", "/etc/passwd", 1, hash},    {"backslash", "files\\x.wav", 1, hash},
        {"empty part", "files//x.wav", 1, hash}, {"no hash", "files/x.wav", 1, "abc"},
        {"no size", "files/x.wav", -1, hash}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString why;
        const QByteArray json =
            bundle::toJson({"20261209T101010000Z", {{c.path, c.size, c.sha}}, {}});
        EXPECT_FALSE(bundle::fromJson(json, &why).has_value());
        EXPECT_FALSE(why.isEmpty());
    }
    QString why;
    EXPECT_TRUE(
        bundle::fromJson(bundle::toJson({"v1", {{"files/Music/上课.wav", 4, hash}}, {}}), &why));
    // The version is used as a folder name under `out`, so one that climbs out of it is refused
    // too.
    EXPECT_FALSE(bundle::fromJson("{\"version\": \"../x\"}", &why));
    EXPECT_FALSE(bundle::fromJson("not json", &why));
    // A size must be a whole, non-negative JSON number that fits. Too large, fractional, quoted or
    // negative are each refused.
    for (const char* size : {"1e300", "0.5", "\"4\"", "-0.5"}) {  // no whole number of bytes
        const QByteArray json =
            "{\"version\": \"v1\", \"files\": [{\"path\": \"a\", \"size\": " + QByteArray(size) +
            ", \"sha256\": \"" + hash + "\"}]}";
        EXPECT_FALSE(bundle::fromJson(json, &why)) << size;
    }
}

// runMode and weather must come as a pair. A manifest with neither has no choice; one with only
// one of them, or with a bad value, is refused as a whole.
TEST(BundleManifestTest, TheSchoolsRunModeAndWeatherTravelWholeOrNotAtAll) {
    QString why;
    const auto read = [&](const QByteArray& fields) {
        return bundle::fromJson("{\"version\": \"v1\", \"files\": []" + fields + "}", &why);
    };
    EXPECT_EQ(read("")->choice, std::nullopt);  // a bundle published before they travelled
    EXPECT_EQ(read(", \"runMode\": 2, \"weather\": 1")->choice, (bundle::Choice{2, 1}));
    EXPECT_EQ(bundle::fromJson(bundle::toJson({"v1", {}, bundle::Choice{1, 0}}), &why)->choice,
              (bundle::Choice{1, 0}));
    // runMode 2 passes above while 3 and -1 fail here. A string, a fraction or a missing weather
    // also fail.
    for (const char* bad :
         {", \"runMode\": 3, \"weather\": 0", ", \"runMode\": 1",
          ", \"runMode\": 1, \"weather\": \"1\"", ", \"runMode\": -1, \"weather\": 0",
          ", \"runMode\": 1.5, \"weather\": 0"}) {
        EXPECT_FALSE(read(bad)) << bad;
    }
}

}  // namespace
