/*
 * Serves the bundle from a folder path. Each call copies what it needs into lambdas and runs the
 * file work through the Background. The result comes back through a shared_ptr that the work fills
 * and the done callback reads afterwards. The worker lambdas never touch the object itself.
 * Copying the bundle's files is left to bundle::fetchFromFolder.
 */
#include "sync/FolderBundleSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "sync/BundleInstall.h"

FolderBundleSource::FolderBundleSource(QString folder, Background& background)
    : folder_(std::move(folder)), background_(background) {}

void FolderBundleSource::readManifest(ManifestDone done) {
    // Shared by the two lambdas: the work writes it on another thread, and done reads it only
    // after the work has ended.
    auto result = std::make_shared<std::pair<QByteArray, QString>>();
    background_.run(
        [folder = folder_, result] {
            QFile file(QDir(folder).filePath(bundle::kManifest));
            if (!file.open(QIODevice::ReadOnly)) {
                result->second =
                    QStringLiteral("无法读取 %1：%2").arg(file.fileName(), file.errorString());
                return;
            }
            // Reads at most 8 MiB. An empty manifest is refused here, with the file's name in the
            // reason.
            result->first = file.read(8 * 1024 * 1024);
            if (result->first.isEmpty()) {
                result->second = QStringLiteral("清单是空的：") + file.fileName();
            }
        },
        [result, done = std::move(done)] { done(result->first, result->second); });
}

void FolderBundleSource::fetch(const bundle::Manifest& manifest, const QStringList& paths,
                               const QString& staged, FetchDone done) {
    // A manifest cut down to the requested paths, keeping the version and choice, so
    // fetchFromFolder copies only those files.
    bundle::Manifest wanted{manifest.version, {}, manifest.choice};
    for (const bundle::File& f : manifest.files) {
        if (paths.contains(f.path)) {
            wanted.files.push_back(f);
        }
    }
    auto why = std::make_shared<QString>();
    // fetchFromFolder fills why only on failure, so an empty reason reaching done means every file
    // was copied.
    background_.run([folder = folder_, wanted, staged,
                     why] { bundle::fetchFromFolder(folder, wanted, staged, why.get()); },
                    [why, done = std::move(done)] { done(*why); });
}

QString FolderBundleSource::writeStatus(const QString& folder, const QString& fileName,
                                        const QByteArray& json) {
    // Tested first because mkpath below would otherwise create a missing share path as local
    // folders.
    if (!QFileInfo(folder).isDir()) {
        return QStringLiteral("文件夹不存在或无法访问：") + folder;
    }
    const QString dir = QDir(folder).filePath(QStringLiteral("status"));
    if (!QDir().mkpath(dir)) {
        return QStringLiteral("无法建立文件夹：") + dir;
    }
    QSaveFile file(QDir(dir).filePath(fileName));
    // With the fallback off, a save file that cannot make its temporary file fails instead of
    // writing the report in place.
    file.setDirectWriteFallback(false);  // whole or not at all, also on a share
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        return QStringLiteral("无法写入 %1：%2").arg(file.fileName(), file.errorString());
    }
    return {};
}

void FolderBundleSource::putStatus(const QString& fileName, const QByteArray& json,
                                   FetchDone done) {
    auto why = std::make_shared<QString>();
    background_.run(
        [folder = folder_, fileName, json, why] { *why = writeStatus(folder, fileName, json); },
        [why, done = std::move(done)] { done(*why); });
}

void FolderBundleSource::readStatus(StatusDone done) {
    struct Result {
        std::vector<status::Report> reports;
        QString why;
    };
    auto result = std::make_shared<Result>();
    background_.run(
        [folder = folder_, result] {
            if (!QFileInfo(folder).isDir()) {
                result->why = QStringLiteral("文件夹不存在或无法访问：") + folder;
                return;
            }
            result->reports = status::readFolder(folder);
        },
        [result, done = std::move(done)] { done(result->reports, result->why); });
}
