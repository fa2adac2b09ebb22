#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "sync/BundleSource.h"

class QFile;
class QNetworkReply;

// A bundle a web server serves: GET of manifest.json and of each file under the version's
// folder, through Qt Network with the system's certificates. A redirect is followed only to the
// same scheme, host and port; each request gives up after 30 s without data.
class HttpBundleSource : public QObject, public BundleSource {
    Q_OBJECT
  public:
    explicit HttpBundleSource(const QUrl& folder);
    ~HttpBundleSource() override;

    void readManifest(ManifestDone done) override;
    void fetch(const bundle::Manifest& manifest, const QStringList& paths, const QString& staged,
               FetchDone done) override;
    // An HTTP PUT to `<folder>/status/<fileName>`: a WebDAV-enabled folder of the school's web
    // server. A folder URL with a user and password (`[Sync] User=`, `Password=`) sends them
    // with every request (Basic authentication).
    void putStatus(const QString& fileName, const QByteArray& json, FetchDone done) override;
    // A GET of `<folder>/status/`, which the server must list (nginx `autoindex on`, Apache's
    // Indexes), then of each report it names.
    void readStatus(StatusDone done) override;

    // A manifest larger than this is not a manifest.
    static constexpr qint64 kMaxManifestBytes = 8 * 1024 * 1024;
    // The most of a status listing, of one report and of reports read.
    static constexpr qint64 kMaxListingBytes = 4 * 1024 * 1024;
    static constexpr qint64 kMaxReportBytes = 1024 * 1024;
    static constexpr int kMaxReports = 1000;

  private:
    QNetworkReply* get(const QUrl& url);
    // A plain GET beside the bundle's transfer, not followed across redirects.
    QNetworkReply* getAside(const QUrl& url);
    // A request for `url` with the folder's credentials, if it has any.
    QNetworkRequest request(const QUrl& url) const;
    void fetchNext();
    void fileFinished(QNetworkReply& reply);
    void endFetch(const QString& why);
    // The reason a finished reply failed, or empty.
    static QString failure(QNetworkReply& reply);

    QUrl folder_;
    QNetworkAccessManager network_;
    QPointer<QNetworkReply> reply_;
    QPointer<QNetworkReply> statusReply_;
    QString refused_;  // why the reply in progress was ended by this side

    struct Pending {
        QUrl url;
        QString path;
        QString target;
        qint64 size = 0;
    };
    std::vector<Pending> queue_;
    std::unique_ptr<QFile> file_;
    FetchDone fetchDone_;
};
