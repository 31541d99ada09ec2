#include "upgrade/suHTTP.h"

#include "../platform/net/HttpsTestServer.h"
#include "../platform/net/RawHttpServer.h"
#include "LocalHttpServer.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <QApplication>

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>
#include <atomic>

#include <thread>

namespace {

// Records the events of a component in order, and whether each GUI-thread
// event came on the GUI thread.
struct Recorder
{
    QStringList events;
    bool offThread = false;
    bool statusOnGui = false;
    QByteArray body;
    QIODevice *doneStream = reinterpret_cast<QIODevice *>(1);
    QString realm;
    QString redirectedTo;
    int progressCount = 0;
    qint64 lastFileSize = -1, lastBytes = -1;
    int httpStatus = 0;

    void mark(const QString &event)
    {
        if (QThread::currentThread() != qApp->thread())
            offThread = true;
        events << event;
    }

    void attach(TsuCustomHTTP &http)
    {
        http.OnStatusText = [this](QObject *, int, const QString &) {
            if (QThread::currentThread() == qApp->thread())
                statusOnGui = true;
        };
        http.OnResponseHeaders = [this](QObject *, const QString &, const QString &, const QString &,
                                        const QString &, const QString &, qint64, TDateTime, TDateTime,
                                        TDateTime, bool &) { mark(QStringLiteral("headers")); };
        http.OnTransferProgress = [this](QObject *, const QString &, qint64 size, qint64 bytes, unsigned, int,
                                         quint8, float, QIODevice *) {
            if (QThread::currentThread() != qApp->thread())
                offThread = true;
            ++progressCount;
            lastFileSize = size;
            lastBytes = bytes;
        };
        http.OnTransferDone = [this](QObject *, const QString &, qint64, QIODevice *stream) {
            mark(QStringLiteral("done"));
            doneStream = stream;
            if (stream)
                body = stream->readAll();
        };
        http.OnTransferFailed = [this](QObject *) { mark(QStringLiteral("failed")); };
        http.OnTransferIncomplete = [this](QObject *, const QString &, qint64 size, qint64 bytes,
                                           QIODevice *) {
            mark(QStringLiteral("incomplete"));
            lastFileSize = size;
            lastBytes = bytes;
        };
        http.OnServerUnreachable = [this](QObject *) { mark(QStringLiteral("unreachable")); };
        http.OnHTTPStatusError = [this](QObject *, int status, QIODevice *) {
            mark(QStringLiteral("status"));
            httpStatus = status;
        };
        http.OnTransferCancelled = [this](QObject *) { mark(QStringLiteral("cancelled")); };
        http.OnTransferAborted = [this](QObject *) { mark(QStringLiteral("aborted")); };
    }

    // The completion step has run: a final event arrived.
    bool finished() const
    {
        static const QStringList finals = {QStringLiteral("done"), QStringLiteral("incomplete"),
                                           QStringLiteral("unreachable"), QStringLiteral("status"),
                                           QStringLiteral("cancelled")};
        for (const QString &event : events) {
            if (finals.contains(event))
                return true;
        }
        return false;
    }
};

class SuHttp : public ::testing::Test
{
protected:
    SuHttp()
    {
        http.Proxy().AccessType = atDirect;
        recorder.attach(http);
    }

    bool run()
    {
        if (!http.StartTransfer())
            return false;
        return QTest::qWaitFor([this] { return recorder.finished() && !http.IsBusy(); }, 10000);
    }

    TempDir temp;
    TsuCustomHTTP http;
    Recorder recorder;
};

void serveBody(HttpServer &server, const std::string &path, const std::string &body)
{
    server.server.Get(path, [body](const httplib::Request &, httplib::Response &res) {
        res.set_content(body, "application/octet-stream");
        res.set_header("Last-Modified", "Sun, 06 Nov 1994 08:49:37 GMT");
    });
}

} // namespace

TEST(SuHttpDefaults, PropertiesStartWithTheirDefaults)
{
    TsuCustomHTTP http;
    EXPECT_EQ(http.AcceptTypes(), QStringLiteral("text/html, */*"));
    EXPECT_FALSE(http.UserAgent().isEmpty());
    EXPECT_EQ(http.TransferBufferSize(), 4096);
    EXPECT_EQ(http.RequestMethod(), TsuCustomHTTP::rmAutomatic);
    EXPECT_TRUE(http.UseCache());
    EXPECT_TRUE(http.UseCookies());
    EXPECT_FALSE(http.WorkOffline());
    EXPECT_FALSE(http.HideDestinationFile());
    EXPECT_EQ(http.Proxy().AccessType, atPreconfig);
    EXPECT_EQ(http.Proxy().ProxyPort, 8080);
    EXPECT_EQ(http.Proxy().ProxyBypass, QStringLiteral("127.0.0.1;"));
    EXPECT_FALSE(http.Proxy().StoresServerAndBypass());
    EXPECT_EQ(http.Range().StartRange, 0);
    EXPECT_EQ(http.Timeouts().ReceiveTimeout, 0u);
    EXPECT_EQ(http.ThreadPriority(), tpNormal);
    EXPECT_EQ(http.StatusCode(), -1);
    EXPECT_FALSE(http.IsBusy());
    http.SetTransferBufferSize(10);
    EXPECT_EQ(http.TransferBufferSize(), 255);
}

TEST_F(SuHttp, DownloadsIntoMemoryWithAndWithoutLength)
{
    HttpServer server;
    const std::string payload(10000, 'x');
    serveBody(server, "/fixed", payload);
    server.server.Get("/chunked", [](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink &sink) {
            if (offset < 3000)
                sink.write(std::string(1000, 'c').data(), 1000);
            else
                sink.done();
            return true;
        });
    });
    server.start();

    http.SetURL(server.url(QStringLiteral("/fixed")));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "done"}));
    EXPECT_EQ(recorder.body, QByteArray::fromStdString(payload));
    EXPECT_FALSE(recorder.offThread) << "events arrive on the GUI thread";
    EXPECT_FALSE(recorder.statusOnGui) << "status texts come from the worker";
    EXPECT_GE(recorder.progressCount, 3) << "one progress event per 4096-byte read";
    EXPECT_EQ(recorder.lastBytes, 10000);
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_TRUE(http.Succeeded());
    EXPECT_EQ(http.FileSize(), 10000);
    EXPECT_EQ(http.BytesRead(), 10000);
    EXPECT_EQ(http.PercentsDone(), 100);
    EXPECT_EQ(http.ContentType(), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(http.LastModified(), ParseHTTPDate(QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT")));
    EXPECT_TRUE(http.RawHeaders().startsWith(QStringLiteral("HTTP/1.1 200")));

    // Without a length the body goes to memory even when a file is asked for.
    recorder = Recorder();
    recorder.attach(http);
    http.SetURL(server.url(QStringLiteral("/chunked")));
    http.SetDestinationFile(temp.file(QStringLiteral("never.dat")));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "done"}));
    EXPECT_EQ(recorder.body, QByteArray(3000, 'c'));
    EXPECT_EQ(http.FileSize(), 0);
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("never.dat"))));
}

TEST_F(SuHttp, DownloadsIntoAFileAndReplacesAnOldOne)
{
    HttpServer server;
    serveBody(server, "/file", std::string(9000, 'f'));
    server.start();
    const QString target = temp.file(QStringLiteral("data.dat.uTMP"));
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(20000, 'o'));
    }
    http.SetURL(server.url(QStringLiteral("/file")));
    http.SetDestinationFile(target);
    http.SetHideDestinationFile(true);
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "done"}));
    EXPECT_EQ(recorder.doneStream, nullptr) << "a file body is handed over closed, not as a stream";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(9000, 'f'));
}

TEST_F(SuHttp, ShortBodyFailsAsIncompleteAndDeletesTheFile)
{
    RawHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n" + QByteArray(600, 's'));
    const QString target = temp.file(QStringLiteral("short.dat"));
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/short").arg(server.port()));
    http.SetDestinationFile(target);
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "failed", "incomplete"}));
    EXPECT_EQ(recorder.lastFileSize, 1000);
    EXPECT_EQ(recorder.lastBytes, 600);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SuHttp, ErrorStatusKeepsNothing)
{
    HttpServer server;
    server.server.Get("/missing", [](const httplib::Request &, httplib::Response &res) {
        res.status = 404;
        res.set_content("not here", "text/plain");
    });
    server.start();
    const QString target = temp.file(QStringLiteral("missing.dat"));
    http.SetURL(server.url(QStringLiteral("/missing")));
    http.SetDestinationFile(target);
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "failed", "status"}));
    EXPECT_EQ(recorder.httpStatus, 404);
    EXPECT_EQ(http.StatusCode(), 404);
    EXPECT_FALSE(QFile::exists(target));
}

namespace {

// Answers 401 until "anna:geheim" comes; records what Authorization came.
template <typename Server> void serveSecret(Server &server, std::vector<std::string> &seen)
{
    server.Get("/secret", [&seen](const httplib::Request &req, httplib::Response &res) {
        seen.push_back(req.get_header_value("Authorization"));
        if (seen.back() != "Basic YW5uYTpnZWhlaW0=") {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"Velmora updates\"");
            res.set_content("who are you", "text/plain");
            return;
        }
        res.set_content("welcome", "text/plain");
    });
}

} // namespace

TEST_F(SuHttp, PasswordHandlerSuppliesCredentialsAndRetriesOverHttps)
{
    TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    HttpsServer server(certificates);
    std::vector<std::string> seen;
    serveSecret(server.server, seen);
    server.start();
    http.SetCertificateAuthorities(certificates.authority());

    int asked = 0;
    http.OnPasswordRequired = [&](QObject *, const QString &realm, bool &tryAgain) {
        ++asked;
        recorder.realm = realm;
        http.SetHTTPUsername(QStringLiteral("anna"));
        http.SetHTTPPassword(QStringLiteral("geheim"));
        tryAgain = true;
    };
    http.SetURL(server.url(QStringLiteral("/secret")));
    ASSERT_TRUE(run());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(recorder.realm, QStringLiteral("Velmora updates"));
    EXPECT_EQ(recorder.events, QStringList({"headers", "done"}));
    EXPECT_EQ(recorder.body, "welcome");

    // Credentials in the URL win over the properties.
    recorder = Recorder();
    recorder.attach(http);
    http.OnPasswordRequired = nullptr;
    http.SetHTTPUsername(QStringLiteral("wrong"));
    http.SetURL(QStringLiteral("https://anna:geheim@127.0.0.1:%1/secret").arg(server.port));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.body, "welcome");

    // Without a handler a 401 is an ordinary error status.
    recorder = Recorder();
    recorder.attach(http);
    http.SetHTTPUsername({});
    http.SetHTTPPassword({});
    http.SetURL(server.url(QStringLiteral("/secret")));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "failed", "status"}));
    EXPECT_EQ(recorder.httpStatus, 401);
}

// Over plain http a password would travel readable by anyone on the way:
// the handler is not asked and no credentials go out, neither the
// properties' nor the URL's; the 401 is an error status.
TEST_F(SuHttp, NoCredentialsAreAskedForOrSentOverHttp)
{
    HttpServer server;
    std::vector<std::string> seen;
    serveSecret(server.server, seen);
    server.start();
    int asked = 0;
    http.OnPasswordRequired = [&](QObject *, const QString &, bool &tryAgain) {
        ++asked;
        http.SetHTTPUsername(QStringLiteral("anna"));
        http.SetHTTPPassword(QStringLiteral("geheim"));
        tryAgain = true;
    };
    http.SetHTTPUsername(QStringLiteral("anna"));
    http.SetHTTPPassword(QStringLiteral("geheim"));
    for (const QString &address :
         {server.url(QStringLiteral("/secret")),
          QStringLiteral("http://anna:geheim@127.0.0.1:%1/secret").arg(server.port)}) {
        SCOPED_TRACE(address.toStdString());
        recorder = Recorder();
        recorder.attach(http);
        http.SetURL(address);
        ASSERT_TRUE(run());
        EXPECT_EQ(recorder.events, QStringList({"headers", "failed", "status"}));
        EXPECT_EQ(recorder.httpStatus, 401);
    }
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(seen, std::vector<std::string>(2, std::string())) << "no Authorization header";
}

TEST_F(SuHttp, FollowsARedirectAndReportsItOnTheWorker)
{
    HttpServer server;
    server.server.Get("/old",
                      [](const httplib::Request &, httplib::Response &res) { res.set_redirect("/new"); });
    serveBody(server, "/new", "new place");
    server.start();
    bool onWorker = false;
    http.OnRedirected = [&](QObject *, const QString &url) {
        recorder.redirectedTo = url;
        onWorker = QThread::currentThread() != qApp->thread();
    };
    // Without "://" the URL is taken as http.
    http.SetURL(QStringLiteral("127.0.0.1:%1/old").arg(server.port));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.body, "new place");
    EXPECT_EQ(recorder.redirectedTo, server.url(QStringLiteral("/new")));
    EXPECT_TRUE(onWorker);
}

TEST_F(SuHttp, SendsTheRangeLineAndExtraHeaders)
{
    HttpServer server;
    std::string range = "unset", extra;
    server.server.Get("/part", [&](const httplib::Request &req, httplib::Response &res) {
        range = req.has_header("Range") ? req.get_header_value("Range") : "";
        extra = req.get_header_value("X-Velmora");
        res.set_content("part", "text/plain");
    });
    server.start();
    http.SetURL(server.url(QStringLiteral("/part")));
    http.Range().StartRange = 100;
    http.ExtraHeaders() << QStringLiteral("X-Velmora: 1");
    ASSERT_TRUE(run());
    EXPECT_EQ(range, "bytes=100-");
    EXPECT_EQ(extra, "1");

    recorder = Recorder();
    recorder.attach(http);
    http.Range().StartRange = 0;
    http.Range().EndRange = 0;
    ASSERT_TRUE(run());
    EXPECT_EQ(range, "") << "0-0 sends no range line";

    recorder = Recorder();
    recorder.attach(http);
    http.Range().StartRange = 5;
    http.Range().EndRange = 9;
    ASSERT_TRUE(run());
    EXPECT_EQ(range, "bytes=5-9");
}

TEST_F(SuHttp, ClearedCanContinueSkipsTheBody)
{
    HttpServer server;
    serveBody(server, "/skip", std::string(5000, 'k'));
    server.start();
    const QString target = temp.file(QStringLiteral("skip.dat"));
    http.OnResponseHeaders = [&](QObject *, const QString &, const QString &, const QString &,
                                 const QString &, const QString &, qint64 size, TDateTime, TDateTime,
                                 TDateTime, bool &canContinue) {
        recorder.lastFileSize = size;
        canContinue = false;
    };
    http.SetURL(server.url(QStringLiteral("/skip")));
    http.SetDestinationFile(target);
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"cancelled"}));
    EXPECT_EQ(recorder.lastFileSize, 5000);
    EXPECT_EQ(recorder.progressCount, 0);
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(SuHttp, ClosedPortIsUnreachable)
{
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"failed", "unreachable"}));
    EXPECT_EQ(http.StatusCode(), -1);
}

TEST_F(SuHttp, ReadsFileUrlsWithoutTheNetwork)
{
    const QString source = temp.file(QStringLiteral("local file.txt"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("local bytes");
    }
    http.SetURL(QUrl::fromLocalFile(source).toString(QUrl::FullyEncoded));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"done"})) << "no headers event without a server";
    EXPECT_EQ(recorder.body, "local bytes");
    EXPECT_EQ(http.StatusCode(), 200);
    EXPECT_EQ(http.FileSize(), 11);

    recorder = Recorder();
    recorder.attach(http);
    http.SetURL(QUrl::fromLocalFile(temp.file(QStringLiteral("absent.txt"))).toString());
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"failed", "status"}));
    EXPECT_EQ(recorder.httpStatus, 404);
}

TEST_F(SuHttp, RefusesToStartWhileBusy)
{
    RawHttpServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + QByteArray(50, 'a'), true);
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/").arg(stalled.port()));
    http.Timeouts().ReceiveTimeout = 200;
    ASSERT_TRUE(http.StartTransfer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.progressCount > 0; }, 10000));
    EXPECT_TRUE(http.IsBusy());
    http.SetURL(QStringLiteral("http://127.0.0.1:1/elsewhere"));
    EXPECT_FALSE(http.StartTransfer());
    // The running transfer goes on untouched and ends by its receive timeout.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finished() && !http.IsBusy(); }, 10000));
    EXPECT_EQ(recorder.events, QStringList({"headers", "failed", "incomplete"}));
    EXPECT_EQ(recorder.lastBytes, 50);
}

TEST_F(SuHttp, ASecondStartRightAfterTheFirstIsRefused)
{
    HttpServer server;
    serveBody(server, "/first", "first body");
    serveBody(server, "/second", "second body");
    server.start();
    const QString first = server.url(QStringLiteral("/first"));
    const QString second = server.url(QStringLiteral("/second"));
    http.SetURL(first);
    const bool firstStarted = http.StartTransfer();
    // Before its worker has even woken, the first transfer is under way.
    const bool busy = http.IsBusy();
    http.SetURL(second);
    const bool secondStarted = http.StartTransfer();
    ASSERT_TRUE(firstStarted);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(secondStarted);
    ASSERT_TRUE(QTest::qWaitFor([this] { return recorder.finished() && !http.IsBusy(); }, 10000));
    EXPECT_EQ(recorder.events, QStringList({"headers", "done"}));
    EXPECT_EQ(recorder.body, "first body");
}

TEST_F(SuHttp, ResumesAnInterruptedDownloadByRange)
{
    QByteArray full;
    for (int i = 0; i < 20000; ++i)
        full += char('a' + i % 23);
    const QString target = temp.file(QStringLiteral("resumed.dat"));

    // The first attempt stalls after 5000 bytes and is given up.
    {
        RawHttpServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + full.left(5000), true);
        http.SetURL(QStringLiteral("http://127.0.0.1:%1/file").arg(stalled.port()));
        http.SetDestinationFile(target);
        ASSERT_TRUE(http.StartTransfer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.lastBytes == 5000; }, 10000));
        http.AbortTransfer();
        ASSERT_TRUE(QTest::qWaitFor([] { return suThreadWindowReferences() == 1; }, 10000));
    }
    ASSERT_EQ(QFileInfo(target).size(), 5000);

    // The second asks for the rest: the 206 answer continues the file.
    HttpServer server;
    server.server.Get("/file", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(full.toStdString(), "application/octet-stream");
    });
    server.start();
    recorder = Recorder();
    recorder.attach(http);
    http.SetURL(server.url(QStringLiteral("/file")));
    http.Range().StartRange = 5000;
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "done"}));
    EXPECT_EQ(http.StatusCode(), 206);
    EXPECT_EQ(http.BytesRead(), 15000);
    QFile resumed(target);
    ASSERT_TRUE(resumed.open(QIODevice::ReadOnly));
    EXPECT_EQ(resumed.readAll(), full) << "exactly the original bytes, none twice";
    resumed.close();

    // A server that ignores the range answers 200 with everything: the file
    // is written again from the start.
    RawHttpServer whole("HTTP/1.1 200 OK\r\nContent-Length: 20000\r\n\r\n" + full);
    recorder = Recorder();
    recorder.attach(http);
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/file").arg(whole.port()));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "done"}));
    ASSERT_TRUE(resumed.open(QIODevice::ReadOnly));
    EXPECT_EQ(resumed.readAll(), full);
}

TEST_F(SuHttp, AbortingAStalledTransferRaisesOnlyAborted)
{
    RawHttpServer stalled("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n" + QByteArray(100, 'a'), true);
    const QString target = temp.file(QStringLiteral("partial.dat"));
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/").arg(stalled.port()));
    http.SetDestinationFile(target);
    ASSERT_TRUE(http.StartTransfer());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.progressCount > 0; }, 10000));
    ASSERT_EQ(suThreadWindowReferences(), 1);

    http.AbortTransfer();
    EXPECT_EQ(recorder.events, QStringList({"headers", "aborted"}));
    EXPECT_FALSE(http.IsBusy());
    // The abandoned worker ends on its own and frees itself; only the fresh
    // one is left.
    ASSERT_TRUE(QTest::qWaitFor([&] { return stalled.closedByClient() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([] { return suThreadWindowReferences() == 1; }, 10000));
    EXPECT_EQ(recorder.events, QStringList({"headers", "aborted"})) << "nothing after the abort";
    EXPECT_TRUE(QFile::exists(target)) << "a partly written file is kept";

    // The component is usable again at once.
    HttpServer server;
    serveBody(server, "/again", "again");
    server.start();
    recorder = Recorder();
    recorder.attach(http);
    http.SetURL(server.url(QStringLiteral("/again")));
    http.SetDestinationFile({});
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.body, "again");
}

TEST(SuHttpLifetime, DestroyingWhileTheWorkerIsBlockedReturnsAtOnce)
{
    // The server accepts and never answers: the worker blocks in the send.
    RawHttpServer silent(QByteArray(), true);
    QStringList events;
    {
        TsuCustomHTTP http;
        http.Proxy().AccessType = atDirect;
        http.OnTransferFailed = [&](QObject *) { events << QStringLiteral("failed"); };
        http.OnServerUnreachable = [&](QObject *) { events << QStringLiteral("unreachable"); };
        http.OnTransferAborted = [&](QObject *) { events << QStringLiteral("aborted"); };
        http.SetURL(QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()));
        ASSERT_TRUE(http.StartTransfer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return silent.connections() == 1; }, 10000));
        ASSERT_TRUE(http.IsBusy());
    }
    // Had the destructor waited for the network, it would never have returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.closedByClient() == 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([] { return suThreadWindowReferences() == 0; }, 10000));
    EXPECT_TRUE(events.isEmpty()) << events.join(u',').toStdString();
}

TEST_F(SuHttp, UploadsInPiecesWithProgress)
{
    HttpServer server;
    std::string received;
    server.server.Post("/up", [&](const httplib::Request &req, httplib::Response &res) {
        received = req.body;
        res.set_content("stored", "text/plain");
    });
    server.start();
    int pieces = 0;
    qint64 lastSent = 0;
    http.OnUploadProgress = [&](QObject *, qint64 size, qint64 sent, unsigned, int, quint8, float) {
        ++pieces;
        lastSent = sent;
        EXPECT_EQ(size, 7000);
    };
    http.SetURL(server.url(QStringLiteral("/up")));
    http.SetTransferBufferSize(2000);
    ASSERT_TRUE(http.StartUpload(QByteArray(7000, 'p')));
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.finished() && !http.IsBusy(); }, 10000));
    EXPECT_EQ(pieces, 4);
    EXPECT_EQ(lastSent, 7000);
    EXPECT_EQ(received, std::string(7000, 'p'));
    EXPECT_EQ(recorder.body, "stored");
}

TEST_F(SuHttp, PostDataMakesAFormPost)
{
    HttpServer server;
    std::string received, type;
    server.server.Post("/form", [&](const httplib::Request &req, httplib::Response &res) {
        received = req.body;
        type = req.get_header_value("Content-Type");
        res.set_content("thanks", "text/plain");
    });
    server.start();
    http.SetURL(server.url(QStringLiteral("/form")));
    http.SetPostData(QStringLiteral("name=velmora&v=2"));
    ASSERT_TRUE(run());
    EXPECT_EQ(received, "name=velmora&v=2");
    EXPECT_EQ(type, "application/x-www-form-urlencoded");
    EXPECT_EQ(recorder.body, "thanks");
}

TEST_F(SuHttp, AnExceptionInAHandlerDoesNotCrossIntoTheWorker)
{
    HttpServer server;
    serveBody(server, "/x", "body");
    server.start();
    http.OnResponseHeaders = [](QObject *, const QString &, const QString &, const QString &, const QString &,
                                const QString &, qint64, TDateTime, TDateTime, TDateTime,
                                bool &) { throw std::runtime_error("handler failed"); };
    http.SetURL(server.url(QStringLiteral("/x")));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"done"}));
    EXPECT_EQ(recorder.body, "body");
}

TEST(SuHttpStatistics, RoundsAndGuards)
{
    EXPECT_EQ(suTransferStatistics(1024, 512, 0).PercentsDone, 50);
    EXPECT_EQ(suTransferStatistics(0, 512, 0).PercentsDone, 0);
    EXPECT_EQ(suTransferStatistics(8, 1, 0).PercentsDone, 12) << "12.5 rounds to even";
    EXPECT_EQ(suTransferStatistics(8, 3, 0).PercentsDone, 38) << "37.5 rounds to even";
    const TsuTransferStatistics s = suTransferStatistics(4096, 1024, 2999);
    EXPECT_EQ(s.ElapsedTime, 2u);
    EXPECT_EQ(s.EstimatedTimeLeft, 6);
    EXPECT_FLOAT_EQ(s.TransferRate, 0.5f);
    EXPECT_FLOAT_EQ(suTransferStatistics(4096, 2048, 999).TransferRate, 2.0f) << "first second: bytes / 1024";
    EXPECT_EQ(suTransferStatistics(4096, 0, 5000).EstimatedTimeLeft, 0);
}

TEST(SuHttpStatusText, MapsCodesAndUnknowns)
{
    EXPECT_EQ(suStatusText(10), QStringLiteral("Resolving name"));
    EXPECT_EQ(suStatusText(30), QStringLiteral("Sending Request"));
    EXPECT_EQ(suStatusText(110), QStringLiteral("Redirect"));
    EXPECT_EQ(suStatusText(200), QStringLiteral("State change"));
    EXPECT_EQ(suStatusText(12), QStringLiteral("Unknown status"));
}

TEST(SuLoginInfo, EncodesDecodesAndLimits)
{
    const QByteArray encoded =
        TsuLoginComponent::EncodeLoginInfo(QStringLiteral("ab"), QStringLiteral("xyz"));
    ASSERT_EQ(encoded.size(), 7);
    EXPECT_EQ(static_cast<quint8>(encoded.at(0)), 6);
    const quint8 mask = 6 ^ TsuLoginComponent::LoginInfoKey;
    EXPECT_EQ(static_cast<quint8>(encoded.at(1)) ^ mask, 2) << "user-name length";
    EXPECT_EQ(static_cast<quint8>(encoded.at(2)) ^ mask, 'a');
    EXPECT_EQ(static_cast<quint8>(encoded.at(6)) ^ mask, 'z');

    QString user, password;
    ASSERT_TRUE(TsuLoginComponent::DecodeLoginInfo(encoded, user, password));
    EXPECT_EQ(user, QStringLiteral("ab"));
    EXPECT_EQ(password, QStringLiteral("xyz"));

    ASSERT_TRUE(TsuLoginComponent::DecodeLoginInfo(
        TsuLoginComponent::EncodeLoginInfo(QStringLiteral("用户"), QString()), user, password));
    EXPECT_EQ(user, QStringLiteral("用户"));
    EXPECT_TRUE(password.isEmpty());

    const QByteArray longest = TsuLoginComponent::EncodeLoginInfo(QString(200, u'u'), QString(100, u'p'));
    EXPECT_EQ(static_cast<quint8>(longest.at(0)), 255);
    ASSERT_TRUE(TsuLoginComponent::DecodeLoginInfo(longest, user, password));
    EXPECT_EQ(user.size() + password.size(), 254);
    EXPECT_EQ(user, QString(200, u'u'));

    EXPECT_FALSE(TsuLoginComponent::DecodeLoginInfo(encoded.left(4), user, password));
    EXPECT_FALSE(TsuLoginComponent::DecodeLoginInfo({}, user, password));

    TsuCustomHTTP http;
    EXPECT_FALSE(http.LoginInfoStored());
    http.SetHTTPPassword(QStringLiteral("p"));
    EXPECT_TRUE(http.LoginInfoStored());
}

namespace {

// Runs a transfer that may end with OnTransferFailed alone.
bool runToTheEnd(TsuCustomHTTP &http, Recorder &recorder)
{
    if (!http.StartTransfer())
        return false;
    return QTest::qWaitFor(
        [&] {
            return (recorder.finished() || recorder.events.contains(QStringLiteral("failed"))) &&
                   !http.IsBusy();
        },
        10000);
}

} // namespace

// No more than MaxBytes of a body is ever taken, whether its length is
// announced (then nothing is read) or not (then it is cut off there).
TEST_F(SuHttp, ABodyPastTheLimitIsCutOff)
{
    HttpServer server;
    serveBody(server, "/sized", std::string(100000, 'b'));
    std::atomic<qint64> sent{0};
    server.server.Get("/endless", [&sent](const httplib::Request &, httplib::Response &res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [&sent](size_t, httplib::DataSink &sink) {
                const std::string piece(8192, 'e');
                sent += qint64(piece.size());
                // Bounded, so that a client that never stops cannot keep the test running.
                return sent < 64 * 1024 * 1024 && sink.write(piece.data(), piece.size());
            });
    });
    server.start();
    http.SetMaxBytes(1000);
    const QString target = temp.file(QStringLiteral("download"));
    for (const char *path : {"/sized", "/endless"}) {
        for (const bool toFile : {false, true}) {
            SCOPED_TRACE(std::string(path) + (toFile ? " to a file" : " to memory"));
            recorder = Recorder();
            recorder.attach(http);
            http.SetURL(server.url(QString::fromLatin1(path)));
            http.SetDestinationFile(toFile ? target : QString());
            ASSERT_TRUE(runToTheEnd(http, recorder));
            EXPECT_EQ(recorder.events, QStringList({"headers", "failed"}));
            EXPECT_TRUE(http.ExceededLimit());
            EXPECT_LE(http.BytesRead(), 1000);
            EXPECT_FALSE(QFile::exists(target)) << "nothing of it is kept";
        }
    }
    EXPECT_LT(sent, 64 * 1024 * 1024) << "the server was left once the limit was passed";
}

// A server that takes the request and then goes silent ends the transfer
// after the receive timeout: before its headers as unreachable, during its
// body as incomplete. A body that breaks off is never a whole one, even
// without an announced length.
TEST_F(SuHttp, ASilentOrBrokenServerEndsTheTransfer)
{
    http.Timeouts().ReceiveTimeout = 300;
    RawHttpServer silentBeforeHeaders(QByteArray(), true);
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/x").arg(silentBeforeHeaders.port()));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"failed", "unreachable"}));
    EXPECT_TRUE(http.Stalled());

    RawHttpServer silentInBody("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + QByteArray(10, 's'), true);
    recorder = Recorder();
    recorder.attach(http);
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/x").arg(silentInBody.port()));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "failed", "incomplete"}));
    EXPECT_TRUE(http.Stalled());

    RawHttpServer brokenChunks("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n"
                               "5\r\nhello\r\n");
    recorder = Recorder();
    recorder.attach(http);
    http.SetURL(QStringLiteral("http://127.0.0.1:%1/x").arg(brokenChunks.port()));
    ASSERT_TRUE(run());
    EXPECT_EQ(recorder.events, QStringList({"headers", "failed", "incomplete"}));
    EXPECT_FALSE(http.Stalled());
}

// Redirects lead only to http or https, and never from https down to http.
TEST_F(SuHttp, RedirectsToOtherSchemesOrFromHttpsToHttpAreRefused)
{
    HttpServer plain;
    serveBody(plain, "/target", "reached over http");
    plain.server.Get("/to-file", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("file:///etc/passwd");
    });
    plain.server.Get("/to-ftp", [](const httplib::Request &, httplib::Response &res) {
        res.set_redirect("ftp://127.0.0.1:1/release");
    });
    plain.start();
    TestCertificates certificates;
    ASSERT_TRUE(certificates.ok());
    HttpsServer secure(certificates);
    secure.server.Get("/down", [&](const httplib::Request &, httplib::Response &res) {
        res.set_redirect(plain.url(QStringLiteral("/target")).toStdString());
    });
    secure.start();
    http.SetCertificateAuthorities(certificates.authority());

    for (const QString &address :
         {plain.url(QStringLiteral("/to-file")), plain.url(QStringLiteral("/to-ftp")),
          secure.url(QStringLiteral("/down"))}) {
        SCOPED_TRACE(address.toStdString());
        recorder = Recorder();
        recorder.attach(http);
        http.SetURL(address);
        ASSERT_TRUE(runToTheEnd(http, recorder));
        EXPECT_EQ(recorder.events, QStringList({"failed"}));
        EXPECT_TRUE(http.RedirectRefused());
        EXPECT_TRUE(recorder.body.isEmpty());
    }
}

// A transfer told to keep its part keeps what arrived of a body that broke
// off, and names the validator the server gave it; a later 206 answer is
// written from where its range starts, whatever lay past that point; an
// error page never takes the part's place.
TEST_F(SuHttp, KeepsACutPartAndContinuesItFromTheRangeStart)
{
    const QString target = temp.file(QStringLiteral("part.dat"));
    {
        RawHttpServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nETag: \"v1\"\r\n"
                          "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\nConnection: close\r\n\r\n" +
                          QByteArray(40, 'a'));
        http.SetURL(QStringLiteral("http://127.0.0.1:%1/file").arg(cut.port()));
        http.SetDestinationFile(target);
        http.SetKeepPartialFile(true);
        ASSERT_TRUE(run());
        EXPECT_EQ(recorder.events.last(), QStringLiteral("incomplete"));
        EXPECT_EQ(http.ETag(), QStringLiteral("\"v1\""));
        EXPECT_EQ(http.LastModifiedText(), QStringLiteral("Sun, 06 Nov 1994 08:49:37 GMT"));
        EXPECT_EQ(testfiles::readFile(target), QByteArray(40, 'a'));
    }
    {
        RawHttpServer missing(
            "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        recorder = Recorder();
        recorder.attach(http);
        http.SetURL(QStringLiteral("http://127.0.0.1:%1/file").arg(missing.port()));
        http.Range().StartRange = 40;
        ASSERT_TRUE(run());
        EXPECT_EQ(testfiles::readFile(target), QByteArray(40, 'a')) << "the error page is not the part";
    }
    {
        RawHttpServer rest("HTTP/1.1 206 Partial Content\r\nContent-Length: 80\r\n"
                           "Content-Range: bytes 20-99/100\r\nConnection: close\r\n\r\n" +
                           QByteArray(80, 'b'));
        recorder = Recorder();
        recorder.attach(http);
        http.SetURL(QStringLiteral("http://127.0.0.1:%1/file").arg(rest.port()));
        http.Range().StartRange = 20;
        ASSERT_TRUE(run());
        EXPECT_EQ(http.ContentRange(), QStringLiteral("bytes 20-99/100"));
        EXPECT_EQ(testfiles::readFile(target), QByteArray(20, 'a') + QByteArray(80, 'b'));
    }
    http.SetKeepPartialFile(false);
    http.Range().StartRange = 0;
    {
        RawHttpServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n" +
                          QByteArray(40, 'c'));
        recorder = Recorder();
        recorder.attach(http);
        http.SetURL(QStringLiteral("http://127.0.0.1:%1/file").arg(cut.port()));
        ASSERT_TRUE(run());
        EXPECT_FALSE(QFile::exists(target)) << "by default a broken body leaves nothing";
    }
}
