// The Anthropic key as a user puts it into the keyring with secret-tool (the README's
// command) is the key the scanner reads, untouched; removing it leaves no key.
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include "scan/ClaudeCoach.h"

namespace {
bool secretServiceRunning() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage m = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    m << QStringLiteral("org.freedesktop.secrets");
    const QDBusMessage reply = bus.call(m, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

int secretTool(const QStringList &arguments, const QByteArray &input = {}) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    if (!tool.waitForStarted(5000))
        return -1;
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(20000);
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

const QStringList item{QStringLiteral("server"), QStringLiteral("Brimlow"), QStringLiteral("user"),
                       QStringLiteral("anthropic.apiKey"), QStringLiteral("type"), QStringLiteral("plaintext")};
}  // namespace

class TstAnthropicKey : public QObject {
    Q_OBJECT
private slots:
    void keyStoredWithSecretTool() {
        if (QStandardPaths::findExecutable(QStringLiteral("secret-tool")).isEmpty() || !secretServiceRunning())
            QSKIP("No Secret Service on the session bus (scripts/test provides one)");
        const QByteArray key = " sk-ant-api03-Zx9_ü-key ";
        QCOMPARE(secretTool(QStringList{QStringLiteral("store"), QStringLiteral("--label=Steadfell Anthropic key")} + item, key), 0);
        // Never waited for: the first look starts the read, a later one has its answer.
        QTRY_COMPARE(scan::ClaudeCoach::savedKey(), QString::fromUtf8(key));

        QCOMPARE(secretTool(QStringList{QStringLiteral("clear")} + item.mid(0, 4)), 0);
        QTRY_COMPARE(scan::ClaudeCoach::savedKey(), std::nullopt);
    }
};

QTEST_MAIN(TstAnthropicKey)
#include "tst_anthropickey.moc"
