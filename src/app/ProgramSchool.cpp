// The program's part in the school: its own state for the 全校 view, and following set up from
// the window.
#include <QSysInfo>

#include "app/Program.h"
#include "core/EventLog.h"
#include "sync/BundleFollower.h"
#include "sync/Manifest.h"
#include "sync/Publisher.h"
#include "sync/SchoolStatus.h"
#include "sync/StatusReporter.h"

// Three exclusive cases are checked in order (following, else publishing, else neither), so a
// follower wins if both exist; the reporter's name is empty when there is no reporter. A reporter
// failure is then appended to whichever case applied, and `problem` is set by a follower,
// publisher or reporter failure.
Program::OwnState Program::ownState() const {
    const QString format = QStringLiteral("MM-dd HH:mm:ss");
    OwnState own;
    if (follower) {
        own.text = QStringLiteral("本机（%1）跟随：%2；")
                       .arg(reporter ? reporter->name() : QString(), followedSource_);
        // A recorded failure is shown ahead of any earlier successful sync, so a PC that synced
        // once and then failed reports the failure; the time in parentheses is left out when the
        // follower has no failure time.
        if (!follower->lastFailure().isEmpty()) {
            own.problem = true;
            own.text +=
                QStringLiteral("上次同步失败%1：%2")
                    .arg(follower->lastFailedAt() ? QStringLiteral("（%1）").arg(
                                                        follower->lastFailedAt()->toString(format))
                                                  : QString(),
                         follower->lastFailure());
        } else if (follower->lastSync()) {
            own.text += QStringLiteral("上次同步：%1，版本 %2")
                            .arg(follower->lastSync()->toString(format), follower->version());
        } else {
            own.text += QStringLiteral("还没有同步成功");
        }
    } else if (publisher) {
        own.text = QStringLiteral("本机（%1）发布到：%2；")
                       .arg(reporter ? reporter->name() : QString(), publisher->target());
        if (!publisher->lastFailure().isEmpty()) {
            own.problem = true;
            own.text += QStringLiteral("发布失败：") + publisher->lastFailure();
        } else if (publisher->behind()) {
            own.text += QStringLiteral("有未发布的修改");
        } else {
            // An empty publisher version means nothing has been published during this run, which
            // gets its own wording instead of an empty version number.
            own.text += publisher->version().isEmpty()
                            ? QStringLiteral("本次运行还没有修改要发布")
                            : QStringLiteral("已发布版本 ") + publisher->version();
        }
    } else {
        own.text = QStringLiteral(
            "本机使用自己的时间表，没有跟随或发布学校的时间表。"
            "要跟随学校的时间表，请点“设置本机”。");
    }
    if (reporter && !reporter->lastFailure().isEmpty()) {
        own.problem = true;
        own.text += QStringLiteral("；状态报告失败：") + reporter->lastFailure();
    }
    return own;
}

// Without a source factory or a background worker, `done` is called at once, before this returns,
// with ok false.
void Program::testSource(const SyncSettings& sync,
                         std::function<void(const QString& text, bool ok)> done) {
    if (!bundleSource_ || !background_) {
        done(QStringLiteral("本机不能跟随学校的时间表"), false);
        return;
    }
    // A test still on its way is dropped with the source it reads.
    testing_ = bundleSource_(withCredentials(sync.source, sync.user, sync.password), *background_);
    // Replacing `testAlive_` releases the earlier test's flag, and a pending callback holds only a
    // weak reference, so an older answer finds it expired and is never shown; saveSync resetting
    // `testAlive_` has the same effect.
    std::weak_ptr<bool> alive = testAlive_ = std::make_shared<bool>(true);
    testing_->readManifest([alive, done = std::move(done)](const QByteArray& json,
                                                           const QString& why) {
        if (alive.expired()) {
            return;
        }
        if (!why.isEmpty()) {
            done(QStringLiteral("无法读取：") + why, false);
            return;
        }
        QString bad;
        // `ok` is true exactly when the manifest parsed; otherwise `bad` carries the reason shown
        // after the prefix.
        const std::optional<bundle::Manifest> manifest = bundle::fromJson(json, &bad);
        done(manifest ? syncsettings::describe(*manifest) : QStringLiteral("清单无法使用：") + bad,
             manifest.has_value());
    });
}

// The old settings are read before the new ones are written, so the comparison below sees both. An
// empty source is decided first (stop following or publishing at restart, nothing to do, or a new
// target); a non-empty source is a no-op only when a follower already runs with identical
// settings, otherwise everything is torn down and Follow returned.
Program::SyncChange Program::saveSync(const SyncSettings& sync, QString* note) {
    const SyncSettings old = syncSettings();
    syncsettings::write(settings, sync);
    // The log records the host name when no name was given.
    log.write(QStringLiteral("sync-setup"),
              QStringLiteral("%1 %2 每 %3 分钟")
                  .arg(sync.source.isEmpty() ? QStringLiteral("（不跟随）") : sync.source,
                       sync.name.isEmpty() ? QSysInfo::machineHostName() : sync.name)
                  .arg(sync.interval));
    // `note` may be null; `say` writes into it only when the caller supplied one.
    const auto say = [note](const QString& text) {
        if (note != nullptr) {
            *note = text;
        }
    };
    if (sync.source.isEmpty()) {
        // A running follower is not stopped here; emptying the source only takes effect at the
        // next start.
        if (follower) {
            say(QStringLiteral("已保存：程序下次启动时，本机不再跟随学校的时间表。"));
            return SyncChange::AtRestart;
        }
        if (sync.target.isEmpty() && publisher) {
            say(QStringLiteral("已保存：程序下次启动时，本机不再发布学校的时间表。"));
            return SyncChange::AtRestart;
        }
        // Covers a PC with no target, and one whose running publisher already uses this target;
        // calling report() resends the state under a possibly new name.
        if (sync.target.isEmpty() || (publisher && publisher->target() == sync.target)) {
            report();  // under the new name, if it reports at all
            say(QStringLiteral("已保存。"));
            return SyncChange::None;
        }
        // Reporter, school status and publisher belong to the old target and are cleared so the
        // caller's publish() and report() build them for the new one.
        reporter.reset();
        school.reset();
        publisher.reset();
        say(QStringLiteral("已保存：本机的时间表、校历和作息现在发布到 %1，每次修改后自动发布。")
                .arg(sync.target));
        return SyncChange::Publish;
    }
    if (follower && old == sync) {
        say(QStringLiteral("已保存（没有改动）。"));
        return SyncChange::None;
    }
    // Any set-up test still waiting is discarded with its source, so its answer never reaches the
    // dialog after the settings changed.
    testAlive_.reset();
    testing_.reset();
    reporter.reset();
    school.reset();
    publisher.reset();  // a PC that follows does not publish
    // With the follower gone, follow() must be called again (the window does so on Follow) to read
    // the new source.
    follower.reset();
    say(QStringLiteral("已保存：本机现在跟随 %1，每 %2 分钟同步一次。")
            .arg(sync.source)
            .arg(sync.interval));
    return SyncChange::Follow;
}

// Treats the current tables as a change so they are published; nothing happens without a
// publisher.
void Program::publishNow() {
    if (publisher) {
        publisher->changed();
    }
}
