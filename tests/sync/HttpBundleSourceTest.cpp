// Reading a bundle from a web server: what comes is taken, a redirect to another server and a
// file longer than its manifest says are refused, and every failure gives its reason.
#include "sync/HttpBundleSource.h"

#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>
#include <map>

#include "EventWait.h"
#include "TempDir.h"
#include "sync/StatusReport.h"

namespace {

// A web server of the test's own on 127.0.0.1 that answers each path with a fixed response.
struct TinyServer {
    // The server listens on an OS-chosen port; url() reads that port back.
    QTcpServer server;
    // A path with no entry gets a 404 with an empty body.
    std::map<QByteArray, QByteArray> answers;  // request path -> whole response
    TinyServer() {
        server.listen(QHostAddress::LocalHost);
        // Each connection answers one request. The path is the second space-separated word of
        // whatever arrived first, so the request line must come in the first read.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this] {
            QTcpSocket* s = server.nextPendingConnection();
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                const QByteArray path = s->readAll().split(' ').value(1);
                const auto it = answers.find(path);
                s->write(it != answers.end()
                             ? it->second
                             : "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                // Qt closes only after the written response has been sent, so each answer reaches
                // the client whole.
                s->disconnectFromHost();
            });
        });
    }
    QString url(const QString& path = "/") const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }
    // Content-Length is the body's byte count, so a client that trusts it reads exactly the body.
    static QByteArray ok(const QByteArray& body) {
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
               "\r\nConnection: close\r\n\r\n" + body;
    }
    static QByteArray redirect(const QString& to) {
        return "HTTP/1.1 302 Found\r\nLocation: " + to.toUtf8() +
               "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
};

// `done` marks that the callback ran at all; a failure still sets it, with an empty json and a
// reason.
struct Read {
    bool done = false;
    QByteArray json;
    QString why;
};

// The source lives until the wait ends, so its callback can still run into `r`.
Read readManifest(const QString& folder) {
    HttpBundleSource source{QUrl(folder)};
    Read r;
    source.readManifest([&r](const QByteArray& json, const QString& why) {
        r = {true, json, why};
    });
    EXPECT_TRUE(waitUntil([&r] { return r.done; }));
    return r;
}

// "/school" has no trailing slash yet still reads school/manifest.json. A redirect to the same
// host and port is followed. The same port under the name localhost counts as another server and
// is refused, and a 404 is reported with its code.
TEST(HttpBundleSourceTest, ManifestIsReadFromItsServerAndRedirectsStayOnIt) {
    TinyServer web;
    web.answers["/school/manifest.json"] = TinyServer::ok("{}");
    web.answers["/moved/manifest.json"] = TinyServer::redirect(web.url("/school/manifest.json"));
    web.answers["/away/manifest.json"] = TinyServer::redirect(
        QStringLiteral("http://localhost:%1/school/manifest.json").arg(web.server.serverPort()));
    const struct {
        const char* folder;
        const char* json;
        const char* why;  // what the reason holds; empty when it is read
    } cases[] = {
        {"/school", "{}", ""},
        {"/moved/", "{}", ""},
        {"/away/", "", "拒绝跳转到其他服务器：http://localhost:"},
        {"/gone/", "", "HTTP 404"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const Read r = readManifest(web.url(c.folder));
        EXPECT_EQ(r.json, c.json);
        EXPECT_TRUE(r.why.contains(c.why)) << r.why.toStdString();
        // The reason is empty exactly when the manifest was read.
        EXPECT_EQ(r.why.isEmpty(), !*c.why);
    }
    // Once the server is closed the connection fails, and that failure must still come back with a
    // reason.
    const quint16 port = web.server.serverPort();
    web.server.close();
    EXPECT_FALSE(readManifest(QStringLiteral("http://127.0.0.1:%1/").arg(port)).why.isEmpty());
}

// The manifest gives both files a size of 4 and no hash. "bell" fits and is written into staging
// under its manifest path; the 18-byte table is refused by name.
TEST(HttpBundleSourceTest, FilesComeIntoStagingAndOneLongerThanItsManifestIsRefused) {
    TinyServer web;
    // The request path is the manifest path percent-encoded as UTF-8.
    web.answers["/s/v1/files/Music/%E4%B8%8A%E8%AF%BE.wav"] = TinyServer::ok("bell");
    web.answers["/s/v1/tables/temp.csv"] = TinyServer::ok("rows and more rows");
    TempDir staging;
    const bundle::Manifest manifest{
        "v1", {{"files/Music/上课.wav", 4, {}}, {"tables/temp.csv", 4, {}}}, {}};
    HttpBundleSource source{QUrl(web.url("/s/"))};
    const auto fetch = [&](const QStringList& paths) {
        std::optional<QString> why;
        source.fetch(manifest, paths, staging.path(), [&why](const QString& w) { why = w; });
        EXPECT_TRUE(waitUntil([&why] { return why.has_value(); }));
        // A callback that never comes shows up as "not done" rather than as success.
        return why.value_or("not done");
    };
    EXPECT_EQ(fetch({"files/Music/上课.wav"}), QString());
    EXPECT_EQ(staging.read("files/Music/上课.wav"), "bell");
    EXPECT_EQ(fetch({"tables/temp.csv"}), "文件比清单里的大：tables/temp.csv");
}

// Reports are read from the JSON listing of status/. The directory entry is skipped, and so is an
// unparseable file, without failing the round; only a refused listing is an error.
TEST(HttpBundleSourceTest, TheReportsAServerListsAreReadAndAFolderItWillNotListIsSaid) {
    TinyServer web;
    status::Report a;
    a.name = "教学楼";
    a.at = QDateTime(QDate(2026, 12, 7), QTime(8, 0), Qt::UTC);
    status::Report b = a;
    b.name = "操场";
    // nginx's JSON listing: a folder and a file that is not a report are passed over.
    web.answers["/s/status/"] = TinyServer::ok(
        R"([{"name":"old","type":"directory"},{"name":"%E6%93%8D%E5%9C%BA.json","type":"file"},)"
        R"({"name":"教学楼.json","type":"file"},{"name":"broken.json","type":"file"}])");
    // A report listed under a plain name is fetched at that name percent-encoded.
    web.answers["/s/status/%E6%95%99%E5%AD%A6%E6%A5%BC.json"] = TinyServer::ok(status::toJson(a));
    // A listed name that is already percent-encoded is requested with its '%' signs escaped again
    // as %25, so the listing's text is taken as the literal file name.
    web.answers["/s/status/%25E6%2593%258D%25E5%259C%25BA.json"] =
        TinyServer::ok(status::toJson(b));
    web.answers["/s/status/broken.json"] = TinyServer::ok("{");
    // A 403 on the listing yields no reports and a reason holding both the status code and the
    // folder that could not be listed.
    web.answers["/closed/status/"] = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
    const auto read = [&web](const QString& folder) {
        HttpBundleSource source{QUrl(web.url(folder))};
        std::optional<std::pair<std::vector<status::Report>, QString>> got;
        source.readStatus([&got](const std::vector<status::Report>& reports, const QString& why) {
            got = {reports, why};
        });
        EXPECT_TRUE(waitUntil([&got] { return got.has_value(); }));
        return got.value_or(std::pair<std::vector<status::Report>, QString>{{}, "not done"});
    };
    const auto [reports, why] = read("/s/");
    EXPECT_EQ(why, QString());
    EXPECT_EQ(reports, (std::vector<status::Report>{b, a}));  // by name
    const auto [none, closed] = read("/closed/");
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(closed.contains("HTTP 403")) << closed.toStdString();
    EXPECT_TRUE(closed.contains("列出 status/")) << closed.toStdString();
}

}  // namespace
