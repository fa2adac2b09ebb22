/*
 * Moves SyncSettings between config.ini's [Sync] and [Publish] sections and checks them for the
 * set-up dialog. read trims the text values and brings the interval into range. write stores the
 * values trimmed. check returns the first reason, in a fixed order, that the settings cannot be
 * saved. describe sums up a fetched manifest for a person.
 */
#include "sync/SyncSettings.h"

#include <QDir>
#include <QUrl>
#include <algorithm>

#include "core/IniFile.h"
#include "core/SettingsKeys.h"

namespace syncsettings {

SyncSettings read(const IniFile& settings) {
    SyncSettings sync;
    sync.source = settings.readString(settings::kSync, settings::kSyncSource).trimmed();
    sync.name = settings.readString(settings::kSync, settings::kSyncName).trimmed();
    sync.interval =
        settings.readInteger(settings::kSync, settings::kSyncInterval, kDefaultInterval);
    // As the follower reads it: nothing sensible is the default, too long is a week.
    if (sync.interval < 1) {
        sync.interval = kDefaultInterval;
    }
    sync.interval = std::min(sync.interval, kMaxInterval);
    sync.user = settings.readString(settings::kSync, settings::kSyncUser).trimmed();
    // The password is kept untrimmed, unlike the other text values.
    sync.password = settings.readString(settings::kSync, settings::kSyncPassword);
    sync.target = settings.readString(settings::kPublish, settings::kPublishTarget).trimmed();
    return sync;
}

void write(IniFile& settings, const SyncSettings& sync) {
    settings.writeString(settings::kSync, settings::kSyncSource, sync.source.trimmed());
    settings.writeString(settings::kSync, settings::kSyncName, sync.name.trimmed());
    settings.writeInteger(settings::kSync, settings::kSyncInterval, sync.interval);
    settings.writeString(settings::kSync, settings::kSyncUser, sync.user.trimmed());
    settings.writeString(settings::kSync, settings::kSyncPassword, sync.password);
    settings.writeString(settings::kPublish, settings::kPublishTarget, sync.target.trimmed());
}

QString check(const SyncSettings& sync) {
    const QString source = sync.source.trimmed();
    // One reason is returned per call: the interval first, then the name, then the source/target
    // rule, then the form of each.
    if (sync.interval < 1 || sync.interval > kMaxInterval) {
        return QStringLiteral("同步间隔要在 1 到 %1 分钟之间").arg(kMaxInterval);
    }
    // The newline test runs on the untrimmed name; the 100-character limit counts the trimmed one.
    if (sync.name.contains(QLatin1Char('\n')) || sync.name.trimmed().size() > 100) {
        return QStringLiteral("本机名称要在一行以内，不超过 100 个字");
    }
    const QString target = sync.target.trimmed();
    if (!target.isEmpty() && !source.isEmpty()) {
        return QStringLiteral("一台电脑要么跟随学校的时间表，要么发布它：来源和发布位置只能填一项");
    }
    if (!target.isEmpty() && !QDir::isAbsolutePath(target)) {
        return QStringLiteral("发布位置要是文件夹的完整路径（以 / 开头）：") + target;
    }
    // With no source there is nothing more to check; any target has already passed the
    // absolute-path test.
    if (source.isEmpty()) {
        return {};
    }
    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        return url.isValid() && !url.host().isEmpty() ? QString()
                                                      : QStringLiteral("网址不完整：") + source;
    }
    if (scheme == QLatin1String("file")) {
        return url.isLocalFile() && QDir::isAbsolutePath(url.toLocalFile())
                   ? QString()
                   : QStringLiteral("文件网址不完整：") + source;
    }
    // Without an http, https or file scheme, the source must be an absolute folder path:
    // /mnt/share passes, share/bells is refused.
    if (!QDir::isAbsolutePath(source)) {
        return QStringLiteral(
                   "来源要是 http:// 或 https:// 开头的网址，或文件夹的完整路径（以 / "
                   "开头）：") +
               source;
    }
    return {};
}

QString describe(const bundle::Manifest& manifest) {
    qint64 bytes = 0;
    for (const bundle::File& f : manifest.files) {
        bytes += f.size;
    }
    QString text = QStringLiteral("可以读取：版本 %1，%2 个文件，共 %3 KB")
                       .arg(manifest.version)
                       .arg(manifest.files.size())
                       .arg((bytes + 1023) / 1024);
    if (manifest.choice) {
        text += QStringLiteral("，学校选择 ") + manifest.choice->text();
    }
    return text;
}

}  // namespace syncsettings
