/*
 * Serves the bundle over HTTP through its network_ manager; replies answer through lambdas, so
 * nothing blocks. The manifest and bundle files go through get(). get() shares refused_, the
 * reason set whenever the source itself aborts a reply. fetch walks a queue, downloading one file
 * at a time into staging. putStatus replaces any report still in flight. readStatus lists status/,
 * then requests every listed report at once.
 */
#include "sync/HttpBundleSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace {

// Qt aborts a transfer when no data moves for this long, so a stalled server ends in an error
// instead of a fetch that never finishes.
constexpr int kTransferTimeoutMs = 30000;

}  // namespace

HttpBundleSource::HttpBundleSource(const QUrl& folder) : folder_(folder) {
    if (!folder_.path().endsWith(QLatin1Char('/'))) {
        folder_.setPath(folder_.path() + QLatin1Char('/'));
    }
}

HttpBundleSource::~HttpBundleSource() {
    // No answer reaches a source that is gone, whichever request it was for.
    for (QNetworkReply* reply : network_.findChildren<QNetworkReply*>()) {
        // Disconnecting first keeps the handlers connected with this as their context from running
        // when abort() finishes the reply.
        reply->disconnect(this);
        reply->abort();
    }
}

QNetworkRequest HttpBundleSource::request(const QUrl& url) const {
    QUrl plain = url;
    // Credentials are taken out of the URL and sent instead as a Basic Authorization header built
    // from user:password in UTF-8.
    plain.setUserInfo({});
    QNetworkRequest request(plain);
    if (!folder_.userName().isEmpty()) {
        const QByteArray pair =
            (folder_.userName() + QLatin1Char(':') + folder_.password()).toUtf8();
        request.setRawHeader("Authorization", "Basic " + pair.toBase64());
    }
    request.setTransferTimeout(kTransferTimeoutMs);
    return request;
}

QNetworkReply* HttpBundleSource::get(const QUrl& url) {
    QNetworkRequest request = this->request(url);
    // Each redirect waits for redirectAllowed, which is given only for the same scheme, host and
    // port. Any other redirect is aborted, with its target as the reason.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // Skips Qt's cache and asks any caches on the way for a fresh copy, so a newly published
    // manifest is seen at once.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setRawHeader("Cache-Control", "no-cache");
    // refused_ belongs to the latest get(); clearing it keeps the previous request's reason off
    // the new one.
    refused_.clear();
    QNetworkReply* reply = network_.get(request);
    connect(reply, &QNetworkReply::redirected, this, [this, reply](const QUrl& to) {
        const QUrl target = reply->url().resolved(to);
        if (target.scheme() == folder_.scheme() && target.host() == folder_.host() &&
            target.port() == folder_.port()) {
            emit reply->redirectAllowed();
            return;
        }
        refused_ = QStringLiteral("拒绝跳转到其他服务器：") + target.toDisplayString();
        reply->abort();
    });
    reply_ = reply;
    return reply;
}

// For example, a 404 gives "url：HTTP 404". A timeout or a failed connection has no status, so it
// gives Qt's error text. Any status other than 200, 201 and 204 counts as a failure.
QString HttpBundleSource::failure(QNetworkReply& reply) {
    const QString url = reply.url().toDisplayString();
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // 200 for what is read; 201 and 204 for a report put in place.
    if (reply.error() == QNetworkReply::NoError &&
        (status == 200 || status == 201 || status == 204)) {
        return {};
    }
    if (status != 0) {
        return QStringLiteral("%1：HTTP %2").arg(url).arg(status);
    }
    return QStringLiteral("%1：%2").arg(url, reply.errorString());
}

void HttpBundleSource::readManifest(ManifestDone done) {
    QNetworkReply* reply = get(folder_.resolved(QUrl(bundle::kManifest)));
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64 received) {
        // Stops the download as soon as it passes kMaxManifestBytes, rather than after the whole
        // body has arrived.
        if (received > kMaxManifestBytes) {
            refused_ = QStringLiteral("清单超过 8 MB：") + reply->url().toDisplayString();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, done = std::move(done)] {
        reply->deleteLater();
        // refused_ comes first because the abort leaves a cancelled-request error whose text would
        // hide the real reason.
        const QString why = refused_.isEmpty() ? failure(*reply) : refused_;
        if (!why.isEmpty()) {
            done({}, why);
            return;
        }
        done(reply->readAll(), {});
    });
}

void HttpBundleSource::fetch(const bundle::Manifest& manifest, const QStringList& paths,
                             const QString& staged, FetchDone done) {
    fetchDone_ = std::move(done);
    queue_.clear();
    for (const bundle::File& f : manifest.files) {
        if (!paths.contains(f.path)) {
            continue;
        }
        QUrl relative;
        // setPath keeps a '?' or '#' in a file name as part of the path instead of starting a
        // query or a fragment.
        relative.setPath(manifest.version + QLatin1Char('/') + f.path);
        queue_.push_back(
            {folder_.resolved(relative), f.path, QDir(staged).filePath(f.path), f.size});
    }
    // Reversed so back() is the manifest's first file, and each finished file is popped off the
    // end.
    std::reverse(queue_.begin(), queue_.end());
    fetchNext();
}

void HttpBundleSource::fetchNext() {
    if (queue_.empty()) {
        endFetch({});
        return;
    }
    const Pending& next = queue_.back();
    QDir().mkpath(QFileInfo(next.target).absolutePath());
    file_ = std::make_unique<QFile>(next.target);
    if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        endFetch(QStringLiteral("无法写入暂存文件：") + next.target);
        return;
    }
    QNetworkReply* reply = get(next.url);
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        const QByteArray data = reply->readAll();
        // Checked before writing. With a manifest size of 1000, 900 bytes already in the file and
        // 200 arriving, the sum of 1100 aborts the reply and none of the excess is written. A file
        // shorter than the manifest passes here and is left to bundle::check.
        if (file_->size() + data.size() > queue_.back().size) {
            refused_ = QStringLiteral("文件比清单里的大：") + queue_.back().path;
            reply->abort();
            return;
        }
        if (file_->write(data) != data.size()) {
            refused_ = QStringLiteral("无法写入暂存文件：") + queue_.back().target;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { fileFinished(*reply); });
}

void HttpBundleSource::fileFinished(QNetworkReply& reply) {
    reply.deleteLater();
    if (refused_.isEmpty() && reply.error() == QNetworkReply::NoError) {
        // Bytes that readyRead has not yet taken are written under the same size rule.
        const QByteArray rest = reply.readAll();
        if (file_->size() + rest.size() > queue_.back().size) {
            refused_ = QStringLiteral("文件比清单里的大：") + queue_.back().path;
        } else {
            file_->write(rest);
        }
    }
    const QString why = refused_.isEmpty() ? failure(reply) : refused_;
    file_->close();
    if (!why.isEmpty()) {
        endFetch(why);
        return;
    }
    queue_.pop_back();
    fetchNext();
}

void HttpBundleSource::endFetch(const QString& why) {
    file_.reset();
    queue_.clear();
    // done is moved out and fetchDone_ cleared before the call, so a done that starts another
    // fetch keeps its new callback.
    FetchDone done = std::move(fetchDone_);
    fetchDone_ = nullptr;
    if (done) {
        done(why);
    }
}

void HttpBundleSource::putStatus(const QString& fileName, const QByteArray& json, FetchDone done) {
    // The replaced request is disconnected, so its done is never called.
    if (statusReply_) {
        statusReply_->disconnect(this);
        statusReply_->abort();  // a report still on its way is replaced by this one
        statusReply_->deleteLater();
    }
    QUrl url = folder_.resolved(QUrl(QStringLiteral("status/")));
    url.setPath(url.path() + fileName);
    QNetworkRequest put = request(url);
    put.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* reply = network_.put(put, json);
    statusReply_ = reply;
    connect(reply, &QNetworkReply::finished, this, [reply, done = std::move(done)] {
        reply->deleteLater();
        done(failure(*reply));
    });
}

QNetworkReply* HttpBundleSource::getAside(const QUrl& url) {
    QNetworkRequest get = request(url);
    // Does not go through get(). No redirect is followed, so a 3xx ends as an HTTP failure.
    // refused_ and reply_ of a running fetch are left as they are.
    get.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     QNetworkRequest::ManualRedirectPolicy);
    get.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    get.setRawHeader("Cache-Control", "no-cache");
    return network_.get(get);
}

void HttpBundleSource::readStatus(StatusDone done) {
    const QUrl folder = folder_.resolved(QUrl(QStringLiteral("status/")));
    QNetworkReply* listing = getAside(folder);
    connect(listing, &QNetworkReply::finished, this, [this, listing, folder, done] {
        listing->deleteLater();
        const QString why = failure(*listing);
        if (!why.isEmpty()) {
            done({}, why + QStringLiteral("（网页服务器要能列出 status/ 文件夹）"));
            return;
        }
        const QStringList names =
            status::listedNames(listing->read(kMaxListingBytes)).mid(0, kMaxReports);
        struct Reading {
            std::vector<status::Report> reports;
            qsizetype left = 0;
        };
        auto reading = std::make_shared<Reading>();
        reading->left = names.size();
        // With no names, no reply would ever call done, so it is called here with empty reports.
        if (names.isEmpty()) {
            done({}, {});
            return;
        }
        for (const QString& name : names) {
            QUrl file = folder;
            file.setPath(folder.path() + name);
            QNetworkReply* reply = getAside(file);
            connect(reply, &QNetworkReply::finished, this, [reply, reading, done] {
                reply->deleteLater();
                // A report that fails or does not parse is skipped without a reason. The shared
                // counter still goes down, so done runs once, when the last reply ends.
                if (failure(*reply).isEmpty()) {
                    if (auto report = status::fromJson(reply->read(kMaxReportBytes))) {
                        reading->reports.push_back(std::move(*report));
                    }
                }
                if (--reading->left == 0) {
                    // Replies finish in any order, so the reports are sorted by name before done.
                    std::sort(reading->reports.begin(), reading->reports.end(),
                              [](const status::Report& a, const status::Report& b) {
                                  return a.name < b.name;
                              });
                    done(reading->reports, {});
                }
            });
        }
    });
}
