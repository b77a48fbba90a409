// Proxy scripts as administrators write them, and hostile ones: what the client's own
// requests are sent through.
#include "core/ProxyAutoConfig.h"

#include "TestEnvironment.h"

#include <QtTest>

using orbisk::ProxyAutoConfig;

namespace {

const int kShortRunMs = 300;

QString shown(const QNetworkProxy& proxy)
{
    const QHash<int, QString> kinds{{QNetworkProxy::NoProxy, "DIRECT"}, {QNetworkProxy::DefaultProxy, "DEFAULT"},
        {QNetworkProxy::HttpProxy, "HTTP"}, {QNetworkProxy::Socks5Proxy, "SOCKS5"}};
    const QString kind = kinds.value(proxy.type());
    return proxy.hostName().isEmpty() ? kind : QStringLiteral("%1 %2:%3").arg(kind, proxy.hostName()).arg(proxy.port());
}

QUrl scriptAddress(const QString& body)
{
    return QUrl(QStringLiteral("data:application/x-ns-proxy-autoconfig;base64,")
        + QString::fromLatin1(
            QStringLiteral("function FindProxyForURL(url, host) { %1 }").arg(body).toUtf8().toBase64()));
}

} // namespace

class TestProxyAutoConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { orbisk::test::prepareTestEnvironment(); }
    void run_data();
    void run();
    void choose_data();
    void choose();
};

void TestProxyAutoConfig::run_data()
{
    QTest::addColumn<QString>("body"); // of FindProxyForURL, or a whole script with "!"
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("proxy"); // or a part of the problem
    const QString files = QStringLiteral("https://ann:secret@files.corp.example/share?id=7#top");
    const auto row = [](const char* name, const QString& body, const QString& url, const QString& proxy) {
        QTest::newRow(name) << body << url << proxy;
    };
    row("direct", "return 'DIRECT';", files, "DIRECT");
    row("first entry Qt speaks", "return 'HTTPS tls:443; SOCKS v4:1080;PROXY  p.corp.example:3128 ; DIRECT';", files,
        "HTTP p.corp.example:3128");
    row("usual ports, IPv6", "return 'SOCKS5 [2001:db8::1]; PROXY p';", files, "SOCKS5 2001:db8::1:1080");
    row("by name",
        "return !isPlainHostName(host) && dnsDomainIs(host, '.CORP.example') && shExpMatch(host, '*.corp.?xample')"
        " && dnsDomainLevels(host) == 2 && localHostOrDomainIs('files', host) && !shExpMatch(host, 'corp')"
        " ? 'PROXY p:1' : 'DIRECT';",
        files, "HTTP p:1");
    row("by network",
        "return isInNet(host, '10.0.0.0', '255.0.0.0') && !isInNet(host, '10.2.0.0', '255.255.0.0')"
        " && isInNet('localhost', '127.0.0.0', '255.0.0.0') ? 'PROXY p:2' : 'DIRECT';",
        "http://10.1.2.3/", "HTTP p:2");
    row("machine",
        "return dnsResolve('localhost') === '127.0.0.1' && /^\\d+\\.\\d+\\.\\d+\\.\\d+$/.test(myIpAddress())"
        " ? 'PROXY p:3' : 'DIRECT';",
        files, "HTTP p:3");
    // The path, query and sign-in of an https address are not the script's to learn.
    row("https address", "return url === 'https://files.corp.example/' ? 'PROXY p:4' : 'PROXY leaked:1';", files,
        "HTTP p:4");
    row("always and never in time",
        "return weekdayRange('SUN', 'SAT') && weekdayRange('SAT', 'FRI', 'GMT') && timeRange(0, 24)"
        " && timeRange(0, 0, 0, 23, 59, 59) && dateRange('JAN', 'DEC') && dateRange(1, 31, 'GMT')"
        " && dateRange(1, 'JAN', 31, 'DEC') && !dateRange(1990, 1999) && !dateRange(1, 'XYZ')"
        " ? 'PROXY p:5' : 'DIRECT';",
        files, "HTTP p:5");
    row("syntax error", "!function FindProxyForURL(", files, "does not run");
    row("no function", "!var proxy = 'DIRECT';", files, "no FindProxyForURL");
    row("endless", "while (true) {}", files, "ran longer than");
    row("endless at load", "!for (;;) {}", files, "ran longer than");
    row("throws", "throw new Error('boom');", files, "answered Error: boom");
    row("not text", "return 42;", files, "answered 42");
    row("nothing usable", "return 'HTTPS a:1; SOCKS b:2; PROXY me:pw@c:3; PROXY d:3/x; BOGUS';", files, "no entry");
}

void TestProxyAutoConfig::run()
{
    QFETCH(QString, body);
    QFETCH(QString, url);
    QFETCH(QString, proxy);

    const QString script = body.startsWith(QLatin1Char('!'))
        ? body.mid(1)
        : QStringLiteral("function FindProxyForURL(url, host) { %1 }").arg(body);
    QString problem;
    const std::optional<QNetworkProxy> chosen = ProxyAutoConfig::run(script, QUrl(url), &problem, kShortRunMs);
    if (chosen)
        QCOMPARE(shown(*chosen), proxy);
    else
        QVERIFY2(problem.contains(proxy), qPrintable(problem));
}

void TestProxyAutoConfig::choose_data()
{
    QTest::addColumn<QUrl>("script");
    QTest::addColumn<QString>("proxy");
    QTest::newRow("served") << scriptAddress("return 'PROXY p:8080';") << "HTTP p:8080";
    QTest::newRow("unusable") << scriptAddress("return 'BOGUS';") << "DEFAULT";
    QTest::newRow("unreachable") << QUrl(
        QStringLiteral("http://127.0.0.1:%1/p.pac").arg(orbisk::test::unusedLocalPort()))
                                 << "DEFAULT";
    QTest::newRow("over 1 MiB") << scriptAddress(QString(int(ProxyAutoConfig::kMaxScriptBytes), QLatin1Char(' ')))
                                << "DEFAULT";
}

// A fetched script answers every waiting request; one that cannot be fetched or used
// leaves the client's own rule.
void TestProxyAutoConfig::choose()
{
    QFETCH(QUrl, script);
    QFETCH(QString, proxy);
    ProxyAutoConfig pac(script);
    QStringList chosen;
    for (int i = 0; i < 2; ++i)
        pac.choose(QUrl("https://files.corp.example/"), [&chosen](const QNetworkProxy& p) { chosen.append(shown(p)); });
    QTRY_COMPARE(chosen, (QStringList{proxy, proxy}));
}

QTEST_GUILESS_MAIN(TestProxyAutoConfig)
#include "test_proxyautoconfig.moc"
