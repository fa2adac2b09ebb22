/*
 * Writes a bundle manifest as JSON and reads one back without trusting it. toJson puts out the
 * version, each file's path, size and hash, and the run mode and weather only when a choice is
 * set. fromJson stops at the first bad field and puts the reason in `*why`: a version or path that
 * safePath refuses, a size that is not a whole number in range, a hash that is not 64 characters
 * long, or a run mode or weather out of range. Choice::text gives the name the groups use for a
 * choice.
 */
#include "sync/Manifest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace bundle {

namespace {

constexpr double kMaxFileSize = 1e15;

}  // namespace

QString Choice::text() const {
    // runMode is clamped to 0..2, so 5 reads 冬季 and -1 reads 临时; any weather other than 0 reads
    // 雨天.
    static const char16_t* const modes[] = {u"临时", u"夏季", u"冬季"};
    return QString::fromUtf16(modes[std::clamp(runMode, 0, 2)]) +
           (weather == 0 ? QStringLiteral(" 晴天") : QStringLiteral(" 雨天"));
}

bool safePath(const QString& path) {
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')) ||
        path.contains(QChar(0))) {
        return false;
    }
    // Splitting keeps empty parts, so "a//b", "a/" and "/a" each show an empty part and are
    // refused, while "a/b.txt" passes.
    for (const QString& part : path.split(QLatin1Char('/'))) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) {
            return false;
        }
    }
    return true;
}

QByteArray toJson(const Manifest& manifest) {
    QJsonArray files;
    for (const File& f : manifest.files) {
        files.append(QJsonObject{{QStringLiteral("path"), f.path},
                                 {QStringLiteral("size"), f.size},
                                 {QStringLiteral("sha256"), QString::fromLatin1(f.sha256)}});
    }
    // The version and the files are always written; runMode and weather are written together or
    // not at all, which is the only form fromJson reads as a choice.
    QJsonObject top{{QStringLiteral("version"), manifest.version},
                    {QStringLiteral("files"), files}};
    if (manifest.choice) {
        top.insert(QStringLiteral("runMode"), manifest.choice->runMode);
        top.insert(QStringLiteral("weather"), manifest.choice->weather);
    }
    return QJsonDocument(top).toJson();
}

std::optional<Manifest> fromJson(const QByteArray& json, QString* why) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    const auto refuse = [why](const QString& text) {
        *why = text;
        return std::nullopt;
    };
    if (!doc.isObject()) {
        return refuse(QStringLiteral("清单不是 JSON 对象：") + error.errorString());
    }
    Manifest m;
    m.version = doc.object().value(QStringLiteral("version")).toString();
    // The version also names a folder, so it must be a single part: "v7" passes, while "v7/x" and
    // ".." are refused.
    if (!safePath(m.version) || m.version.contains(QLatin1Char('/'))) {
        return refuse(QStringLiteral("清单的版本不可用：") + m.version);
    }
    // A missing or non-array "files" reads as empty, so a manifest with no files is accepted.
    for (const QJsonValue& v : doc.object().value(QStringLiteral("files")).toArray()) {
        const QJsonObject o = v.toObject();
        // A size is a whole number of bytes that fits; anything else (a fraction, 1e300, a
        // text) is no size.
        const double size = o.value(QStringLiteral("size")).toDouble(-1);
        const bool whole = size >= 0 && size <= kMaxFileSize && size == std::floor(size);
        File f{o.value(QStringLiteral("path")).toString(), whole ? static_cast<qint64>(size) : -1,
               o.value(QStringLiteral("sha256")).toString().toLatin1()};
        if (!safePath(f.path)) {
            return refuse(QStringLiteral("清单里的路径离开了文件夹：") + f.path);
        }
        if (f.size < 0 || f.sha256.size() != 64) {
            return refuse(QStringLiteral("清单里的文件没有大小或 SHA-256：") + f.path);
        }
        m.files.push_back(f);
    }
    const QJsonValue runMode = doc.object().value(QStringLiteral("runMode"));
    const QJsonValue weather = doc.object().value(QStringLiteral("weather"));
    // A single key is enough to trigger the check. The missing one reads as -1 and is refused, so
    // runMode 1 with no weather fails.
    if (!runMode.isUndefined() || !weather.isUndefined()) {
        // Both or neither, each one of the group's items.
        const int mode = runMode.toInt(-1);
        const int sky = weather.toInt(-1);
        if (mode < 0 || mode > 2 || sky < 0 || sky > 1) {
            return refuse(QStringLiteral("清单里的运行模式或天气不可用"));
        }
        m.choice = Choice{mode, sky};
    }
    return m;
}

}  // namespace bundle
