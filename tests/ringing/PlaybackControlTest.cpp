/*
 * Tests the form's test-play and stop buttons against a fake player back end, along with the rule
 * that picks the player's device type from a file name. Each form test fills a schedule table,
 * starts the form and clicks a button. It then checks what the back end opened and in which mode,
 * along with the labels, the log and the dialogs. Random-music rows go through the bell's
 * RandomPlaylist, whose PlayIndex and playlist show what was drawn and played.
 */
#include <QCoreApplication>
#include <QLabel>

#include "ScopedEnv.h"
#include "app/FormFixture.h"
#include "media/TMediaPlayer.h"
#include "randommusic/RandomPlaylist.h"
#include "ringing/PlaybackControl.h"

namespace {

using PlaybackControlTest = FormFixture;

// Only the extension of the last path component counts, matched in any case and after either
// separator. Extensions .mid, .midi and .rmi select the sequencer; a dotted folder name, or a name
// with no extension, falls back to automatic selection.
TEST(DeviceTypeTest, OnlyAMidiNameOpensTheSequencer) {
    EXPECT_EQ(PlaybackControl::deviceTypeFor("D:\\bells\\Ring.Mid"), dtSequencer);
    EXPECT_EQ(PlaybackControl::deviceTypeFor("/home/bell/ring.MID"), dtSequencer);
    EXPECT_EQ(PlaybackControl::deviceTypeFor("D:\\bells\\ring.midi"), dtSequencer);
    EXPECT_EQ(PlaybackControl::deviceTypeFor("D:\\bells\\ring.RMI"), dtSequencer);
    EXPECT_EQ(PlaybackControl::deviceTypeFor("D:\\bells.mid\\ring"), dtAutoSelect);
    EXPECT_EQ(PlaybackControl::deviceTypeFor("D:\\bells\\ring.wav"), dtAutoSelect);
    EXPECT_EQ(PlaybackControl::deviceTypeFor("D:\\v1.5\\ring"), dtAutoSelect);
    EXPECT_EQ(PlaybackControl::deviceTypeFor("/bells/v1.mid/ring"), dtAutoSelect);
    EXPECT_EQ(PlaybackControl::deviceTypeFor("随机音乐"), dtAutoSelect);
}

TEST_F(PlaybackControlTest, TestPlayPlaysTheHighlightedRowEvenBeforeAnythingElsePlayed) {
    const QString bell = sound("Music/bell.mid");
    fill("temp.dat", {makeRow(8, 0, 0, "上课", bell), makeRow(9, 0, 0, "下课", "/gone.mp3")});
    TForm1& f = start();
    ASSERT_FALSE(f.mp1->isOpen());
    // Highlights row 1; the second row, whose file does not exist, must not be touched.
    f.dbsmtbl1.setRecNo(1);
    f.btn6Click();
    // Test play works on a player that has never opened anything, taking the file from the
    // highlighted row.
    EXPECT_EQ(backend->opened, QStringList{bell});
    EXPECT_EQ(backend->types.back(), dtSequencer);
    EXPECT_TRUE(backend->playing());
    EXPECT_EQ(f.bell().music().PlayIndex, 0);
    EXPECT_EQ(f.dbsmtbl1.recNo(), 1);  // the current row does not move
    EXPECT_EQ(log.of("test-play"), QStringList{bell});
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PlaybackControlTest, ARelativePathPlaysUnderTheProgramFolder) {
    const QString bell = sound("Music/下课 铃.wav");
    fill("temp.dat", {makeRow(8, 0, 0, "下课", "Music/下课 铃.wav")});
    TForm1& f = start();
    // With the working directory moved to the root, the relative path must still resolve under the
    // program folder.
    const ScopedCurrentDir elsewhere(QDir::rootPath());
    f.btn6Click();
    EXPECT_EQ(backend->opened, QStringList{bell});
    EXPECT_EQ(backend->types.back(), dtAutoSelect);
}

TEST_F(PlaybackControlTest, AMissingFileShowsTheMessageAndPlaysNothing) {
    fill("temp.dat", {makeRow(8, 0, 0, "上课", folder.file("Music/deleted.mp3"))});
    TForm1& f = start();
    f.btn6Click();
    // A missing file is reported in the hint label and logged with its full path, not shown in an
    // error dialog.
    EXPECT_EQ(f.lbl9->text(), "事件提示：文件不存在，请选择正确的声音文件！");
    EXPECT_TRUE(backend->opened.isEmpty());
    EXPECT_EQ(log.of("missing-file"), QStringList{folder.file("Music/deleted.mp3")});
}

TEST_F(PlaybackControlTest, AnEmptyTableDoesNothing) {
    TForm1& f = start();
    const QString hint = f.lbl9->text();
    f.btn6Click();
    EXPECT_TRUE(backend->opened.isEmpty());
    // With no rows, the hint keeps whatever text start left there.
    EXPECT_EQ(f.lbl9->text(), hint);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PlaybackControlTest, RandomRowWithAnEmptyFolderStopsAndPlaysNothing) {
    fill("temp.dat", {makeRow(12, 0, 0, "午休", "随机音乐")});
    TForm1& f = start();
    f.btn6Click();
    EXPECT_TRUE(backend->opened.isEmpty());
    // An empty random-music folder gives no playlist, so PlayIndex stays 0 and no message appears.
    EXPECT_EQ(f.bell().music().PlayIndex, 0);
    EXPECT_TRUE(dialogs.messages.isEmpty() && dialogs.errors.isEmpty());
}

TEST_F(PlaybackControlTest, RandomRowPlaysTheFirstTuneOfAFreshPlaylist) {
    // Six tunes plus the MIDI tune below form the pool. A playlist of 4 is drawn and its first
    // tune is played, leaving PlayIndex at 1.
    tunes(6);
    sound("随机音乐/zz.mid");  // a MIDI tune in the pool still opens as the row says
    fill("temp.dat", {makeRow(12, 0, 0, "午休", "随机音乐")});
    TForm1& f = start();
    f.btn6Click();
    ASSERT_EQ(backend->opened.size(), 1);
    EXPECT_EQ(backend->opened.front(), f.bell().music().playlist().front());
    // The device type follows the row's sound field, which is not a MIDI name, even though the
    // pool holds a .mid file.
    EXPECT_EQ(backend->types.back(), dtAutoSelect);  // from the row's field, not the tune
    EXPECT_EQ(f.bell().music().PlayIndex, 1);
    EXPECT_EQ(f.bell().music().playlist().size(), 4);
    EXPECT_EQ(log.of("test-play"), QStringList{backend->opened.front()});
}

TEST_F(PlaybackControlTest, StopEndsThePlaylistAndShowsIdle) {
    tunes(6);
    fill("temp.dat", {makeRow(12, 0, 0, "午休", "随机音乐")});
    TForm1& f = start();
    f.btn6Click();
    // A playing status is set by hand, so the check below shows that stop replaces it with the
    // idle text.
    f.bell().state().setStatus("播放状态：正在播放<<<x>>>(0:03)");  // as the clock tick shows it
    f.btn3Click();
    EXPECT_FALSE(backend->playing());
    // Stop discards the playlist, so PlayIndex becomes kNoPlaylist.
    EXPECT_EQ(f.bell().music().PlayIndex, RandomPlaylist::kNoPlaylist);
    EXPECT_EQ(f.lbl2->text(), "播放状态：空闲");
    EXPECT_EQ(log.of("stop").size(), 1);
    // Stop on a player that never opened is harmless too.
    form.reset();
    TForm1& g = start();
    g.btn3Click();
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

TEST_F(PlaybackControlTest, ModeLabelFollowsTheNotifications) {
    const QString a = sound("Music/a.wav");
    const QString b = sound("Music/b.wav");
    fill("temp.dat", {makeRow(8, 0, 0, "a", a), makeRow(9, 0, 0, "b", b)});
    TForm1& f = start();
    // Before any notification, the label keeps its design-time text.
    EXPECT_EQ(f.lbl3->text(), "lbl3");
    f.dbsmtbl1.setRecNo(1);
    f.btn6Click();
    backend->runToEnd();
    // The label follows queued notifications, so events are processed after each action before it
    // is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.lbl3->text(), "停止");
    f.dbsmtbl1.setRecNo(2);
    f.btn6Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.lbl3->text(), "正在播放");
    f.btn3Click();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.lbl3->text(), "停止");
}

TEST_F(PlaybackControlTest, AFileThePlayerCannotOpenIsReported) {
    const QString bad = sound("Music/bad.mp3");
    fill("temp.dat", {makeRow(8, 0, 0, "a", bad)});
    TForm1& f = start();
    backend->broken.insert(bad);
    // The click runs through the form's guard, so the open failure reaches the error dialog
    // instead of leaving the test.
    f.guard().run([&] { f.btn6Click(); });
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors.front().contains("damaged"));
    // After the failed open, the player is left closed.
    EXPECT_FALSE(f.mp1->isOpen());
}

}  // namespace
