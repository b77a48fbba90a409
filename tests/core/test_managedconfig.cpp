// The managed configuration's rules over every key, and the Linux source read from
// hostile files.
#include "core/ManagedConfig.h"
#include "platform/managedsource.h"

#include "TestCertificates.h"
#include "TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QtTest>

using orbisk::ManagedConfig;

namespace {

const QString kHome = QStringLiteral("/home/ann");
// The test certificate's fingerprint as an administrator may paste it: no colons, lower case.
const QString kFingerprint = orbisk::test::kSelfSignedFingerprint.toLower().remove(QLatin1Char(':'));

ManagedConfig configOf(const QVariantMap& values, QStringList* log = nullptr)
{
    QStringList lines;
    const ManagedConfig config = ManagedConfig::fromValues(values, kHome, lines);
    if (log)
        *log = lines;
    return config;
}

} // namespace

class TestManagedConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { orbisk::test::prepareTestEnvironment(); }
    void takenOrRefused_data();
    void takenOrRefused();
    void valuesAsTheClientUsesThem();
    void hostileSources_data();
    void hostileSources();
    void thousandServersFromAnIniList();
};

void TestManagedConfig::takenOrRefused_data()
{
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QStringList>("managed");
    // A part of the one log line about the first key that is refused or unknown.
    QTest::addColumn<QString>("refusal");

    const QString a = QStringLiteral("A|https://a.example");
    const QString b = QStringLiteral("B|https://b.example:8443");
    const auto row = [](const char* name, const QVariantMap& values, const QStringList& managed,
                         const QString& refusal = QString()) { QTest::newRow(name) << values << managed << refusal; };
    row("nothing", {}, {});
    row("unknown key", {{"Colour", "blue"}}, {}, "Colour is not a key the client knows");
    row("bool as text", {{"UpdateCheck", "False"}}, {"UpdateCheck"});
    row("bool as a DWORD", {{"UpdateCheck", 0u}}, {"UpdateCheck"});
    row("key in another case", {{"updatecheck", 0u}}, {"UpdateCheck"});
    row("bool out of range", {{"UpdateCheck", 2u}}, {}, "UpdateCheck refused");
    row("bool as a list", {{"StartWithSystem", QStringList{"true", "false"}}}, {}, "StartWithSystem refused");
    row("binary value", {{"RemoteDebugging", QByteArray("\x01")}}, {}, "RemoteDebugging refused");
    row("servers", {{"Servers", QStringList{a, b}}}, {"Servers"});
    row("one server as text", {{"Servers", a}}, {"Servers"});
    row("http server", {{"Servers", QStringList{a, "C|http://c.example"}}}, {}, "entry 2 (http://c.example)");
    row("server without a name", {{"Servers", "|https://a.example"}}, {}, "entry 1 has no name");
    row("server without a bar", {{"Servers", "https://a.example"}}, {}, "entry 1 is not");
    row("server with user info", {{"Servers", "A|https://me@a.example"}}, {}, "Servers refused");
    row("repeated server", {{"Servers", QStringList{a, "A2|https://a.example"}}}, {}, "repeats");
    row("default by name", {{"Servers", QStringList{a, b}}, {"DefaultServer", "B"}}, {"Servers", "DefaultServer"});
    row("default by address", {{"Servers", a}, {"DefaultServer", "https://a.example"}}, {"Servers", "DefaultServer"});
    row("default not managed", {{"Servers", a}, {"DefaultServer", "C"}}, {"Servers"}, "C is not a managed server");
    row("default without servers", {{"DefaultServer", "A"}}, {}, "DefaultServer refused");
    row("default after refused servers", {{"Servers", "A|http://a"}, {"DefaultServer", "A"}}, {}, "Servers refused");
    row("manifest over http", {{"UpdateManifestUrl", "http://mirror.example/v.json"}}, {}, "not an https address");
    row("manifest", {{"UpdateManifestUrl", "https://mirror.example/v.json"}}, {"UpdateManifestUrl"});
    row("fingerprint", {{"TrustedCertificates", kFingerprint}}, {"TrustedCertificates"});
    row("fingerprint too short", {{"TrustedCertificates", "C0:2B"}}, {}, "entry 1 is not a SHA-256");
    row("fingerprint not hex", {{"TrustedCertificates", QString(64, 'g')}}, {}, "TrustedCertificates refused");
    row("CA file missing", {{"TrustedCaFile", "/nowhere/ca.pem"}}, {}, "holds no readable PEM");
    row("proxy", {{"ProxyServer", "proxy.example:3128"}}, {"ProxyServer"});
    row("proxy without port", {{"ProxyServer", "proxy.example"}}, {}, "is not host:port");
    row("proxy with a password", {{"ProxyServer", "ann:secret@proxy.example:3128"}}, {},
        "ProxyServer refused: proxy.example:3128 is not");
    row("PAC over ftp", {{"ProxyPacUrl", "ftp://wpad.example/p.pac"}}, {}, "not an http or https address");
    row("PAC with a password", {{"ProxyPacUrl", "https://ann:secret@wpad.example/p.pac"}}, {},
        "https://wpad.example/p.pac is not");
    row("sign-on hosts", {{"AuthServerAllowlist", QStringList{"*.corp.example", "files.example"}}},
        {"AuthServerAllowlist"});
    row("sign-on host smuggling a switch", {{"AuthServerAllowlist", "a.example --no-sandbox"}}, {},
        "entry 1 is not a host pattern");
    row("relative download folder", {{"DownloadFolder", "Downloads"}}, {}, "not an absolute path");
    row("every flag",
        {{"DefaultServerLocked", "1"}, {"AllowUserServers", "0"}, {"MinimizeToTray", "true"},
            {"AllowCertificateExceptions", "no"}},
        {"DefaultServerLocked", "AllowUserServers", "MinimizeToTray", "AllowCertificateExceptions"});
}

// Each key is taken whole or not at all, with one log line either way.
void TestManagedConfig::takenOrRefused()
{
    QFETCH(QVariantMap, values);
    QFETCH(QStringList, managed);
    QFETCH(QString, refusal);

    QStringList log;
    const ManagedConfig config = configOf(values, &log);
    QCOMPARE(config.managedKeys, managed);
    QCOMPARE(log.size(), values.size());
    const QStringList problems = log.filter(QRegularExpression(QStringLiteral("refused|not a key")));
    QCOMPARE(problems.isEmpty(), refusal.isEmpty());
    if (!refusal.isEmpty())
        QVERIFY2(problems.first().contains(refusal), qPrintable(problems.first()));
    // A refused key leaves the default behind.
    if (!managed.contains(QStringLiteral("Servers")))
        QVERIFY(config.servers.isEmpty() && config.defaultServerUrl.isEmpty());
    if (!managed.contains(QStringLiteral("UpdateCheck")))
        QVERIFY(config.updateCheck);
}

void TestManagedConfig::valuesAsTheClientUsesThem()
{
    QTemporaryFile ca;
    QVERIFY(ca.open());
    ca.write(orbisk::test::kSelfSignedPem);
    ca.close();

    const ManagedConfig config
        = configOf({{"Servers", QStringList{" Office | https://files.example ", "Lab|https://lab"}},
            {"DefaultServer", "Lab"}, {"TrustedCertificates", kFingerprint}, {"TrustedCaFile", ca.fileName()},
            {"ProxyServer", "[::1]:8080"}, {"DownloadFolder", "~/Transfers"}, {"StartWithSystem", "false"},
            {"AuthServerAllowlist", "*.corp.example"}});
    QCOMPARE(config.servers.size(), 2);
    QCOMPARE(config.servers.first().name, QStringLiteral("Office"));
    QCOMPARE(config.servers.first().url, QStringLiteral("https://files.example"));
    QCOMPARE(config.defaultServerUrl, QStringLiteral("https://lab"));
    QCOMPARE(config.trustedCertificates, QStringList{orbisk::test::kSelfSignedFingerprint});
    QCOMPARE(config.trustedCas.size(), 1);
    QCOMPARE(config.proxyHost, QStringLiteral("::1"));
    QCOMPARE(config.proxyPort, quint16(8080));
    QCOMPARE(config.downloadFolder, kHome + QStringLiteral("/Transfers"));
    QCOMPARE(config.startWithSystem, std::optional<bool>(false));
    QVERIFY(!config.minimizeToTray);
    QCOMPARE(config.authServerAllowlist.value_or(QStringList()), QStringList{"*.corp.example"});
    QCOMPARE(configOf({{"DownloadFolder", "%UserProfile%/Transfers"}}).downloadFolder, kHome + "/Transfers");
    QCOMPARE(configOf({{"DownloadFolder", "~\\Transfers"}}).downloadFolder, QDir::cleanPath(kHome + "\\Transfers"));
}

void TestManagedConfig::hostileSources_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("isRefused");
    QTest::addColumn<QStringList>("managed");

    QTest::newRow("garbage") << QByteArray("\x00\xff[[[=\n\x01\x02", 8) << false << QStringList();
    QTest::newRow("10 MB") << QByteArray(10 * 1024 * 1024, 'x') << true << QStringList();
    QTest::newRow("duplicate keys") << QByteArray("[General]\nUpdateCheck=true\nUpdateCheck=false\n") << false
                                    << QStringList{"UpdateCheck"};
    QTest::newRow("another section only") << QByteArray("[Other]\nUpdateCheck=false\n") << false << QStringList();
    QTest::newRow("lone surrogate") << QByteArray("[General]\nDownloadFolder=/tmp/\xed\xa0\x80\n") << false
                                    << QStringList{"DownloadFolder"};
}

// A source never crashes the client: too large is refused whole, anything else gives
// what the rules take of it.
void TestManagedConfig::hostileSources()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, isRefused);
    QFETCH(QStringList, managed);

    const QString sPath = QDir::temp().filePath(QStringLiteral("managed-%1.ini").arg(QTest::currentDataTag()));
    QFile file(sPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const orbisk::platform::ManagedSource source = orbisk::platform::readManagedIni(sPath);
    QFile::remove(sPath);
    QCOMPARE(!source.sProblem.isEmpty(), isRefused);
    QCOMPARE(configOf(source.values).managedKeys, managed);
}

void TestManagedConfig::thousandServersFromAnIniList()
{
    QStringList entries;
    for (int i = 0; i < 1000; ++i)
        entries.append(QStringLiteral("Server %1|https://s%1.example").arg(i));
    const QString sPath = QDir::temp().filePath(QStringLiteral("managed-thousand.ini"));
    QFile file(sPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\nServers=" + entries.join(QStringLiteral(", ")).toUtf8() + "\nDefaultServer=Server 999\n");
    file.close();
    const ManagedConfig config = configOf(orbisk::platform::readManagedIni(sPath).values);
    QFile::remove(sPath);
    QCOMPARE(config.servers.size(), 1000);
    QCOMPARE(config.defaultServerUrl, QStringLiteral("https://s999.example"));
}

QTEST_GUILESS_MAIN(TestManagedConfig)
#include "test_managedconfig.moc"
