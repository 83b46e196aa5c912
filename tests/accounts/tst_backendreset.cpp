// A new user's whole road against the brimlow-backend program: register, log out, log in,
// start again, and reset the password with the code the program prints; killed, the program
// leaves no temporary folder behind.
#include "AccountsFixture.h"
#include "accounts/LocalAccounts.h"
#include "accounts/ResetPasswordModel.h"
#include "accounts/SignInModel.h"
#include "platform/net/BackendJob.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace accounts;

class TstBackendReset : public QObject {
    Q_OBJECT
    fixture::Env env;
    QTemporaryDir dir;
    QProcess backend;
    QByteArray output;
    platform::AppConfig config;

    // The code the program printed for `email` last.
    QString printedCode(const QString &email) {
        const QRegularExpression re(QStringLiteral("reset code for %1: (\\d{6})").arg(QRegularExpression::escape(email)));
        QString code;
        auto it = re.globalMatch(QString::fromUtf8(output));
        while (it.hasNext())
            code = it.next().captured(1);
        return code;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // Its temporary folders go into a folder of this test's own.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tmp")));
        QProcessEnvironment programEnv = QProcessEnvironment::systemEnvironment();
        programEnv.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
        backend.setProcessEnvironment(programEnv);
        connect(&backend, &QProcess::readyReadStandardOutput, this, [this] { output += backend.readAllStandardOutput(); });
        // A port of our own; another run may hold one, so try a few.
        for (int attempt = 0; attempt < 5 && !output.contains("listening"); ++attempt) {
            const int port = 20000 + int(QRandomGenerator::global()->bounded(20000));
            output.clear();
            backend.start(QStringLiteral(BRIMLOW_BACKEND_BIN),
                          {QStringLiteral("--port"), QString::number(port), QStringLiteral("--ca-out"), dir.filePath(QStringLiteral("ca.pem"))});
            QVERIFY(backend.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(output.contains("listening") || backend.state() == QProcess::NotRunning, 10000);
            config.backendBaseUrl = QUrl(QStringLiteral("https://127.0.0.1:%1").arg(port));
        }
        QVERIFY2(output.contains("listening"), output.constData());
        QFile token(dir.filePath(QStringLiteral("brimlow-backend-token")));
        QVERIFY(token.open(QIODevice::ReadOnly));
        config.clientToken = QString::fromLatin1(token.readAll().trimmed());
        config.extraCaFile = dir.filePath(QStringLiteral("ca.pem"));
    }
    void cleanupTestCase() {
        if (backend.state() != QProcess::NotRunning) {
            backend.kill();
            backend.waitForFinished();
        }
    }
    void init() {
        env.reset(config);
        fixture::trust();
    }

    // What the program prints to point the app at it covers the connectivity probe too: a
    // request to the printed probe page is answered.
    void printedExportsIncludeTheProbe() {
        const QRegularExpression line(QStringLiteral("export BRIMLOW_PROBE_URL=(\\S+)"));
        const QRegularExpressionMatch printed = line.match(QString::fromUtf8(output));
        QVERIFY2(printed.hasMatch(), output.constData());
        platform::AppConfig c = config;
        c.probeUrl = QUrl(printed.captured(1));
        env.reset(c);
        fixture::trust();
        QVERIFY(fixture::wait(platform::BackendJob::internetWorks(std::chrono::seconds(10))));
    }

    void aNewUsersRoad() {
        QString id;
        {
            AuthService auth(std::nullopt);
            SignInModel signIn;
            signIn.setAuth(&auth);
            signIn.setEmail(QStringLiteral("Ann@Example.com "));
            signIn.setPassword(QStringLiteral("first pass"));
            signIn.setConfirm(QStringLiteral("first pass"));
            fixture::wait(signIn.submitAndWait());
            id = auth.userId();
            QVERIFY(id.startsWith(QStringLiteral("local-")));
            auth.logout();

            SignInModel again;
            again.setAuth(&auth);
            again.setMode(SignInModel::Login);
            again.setEmail(QStringLiteral("ann@example.com"));
            again.setPassword(QStringLiteral("first pass"));
            fixture::wait(again.submitAndWait());
            QCOMPARE(auth.userId(), id);
        }
        // The next start lands signed in; then the user logs out and forgets the password.
        AuthService auth(std::nullopt);
        QCOMPARE(auth.userId(), id);
        auth.logout();

        ResetPasswordModel reset;
        reset.setAuth(&auth);
        reset.setEmail(QStringLiteral(" ANN@example.com"));
        fixture::wait(reset.sendCodeAndWait());
        QCOMPARE(reset.errorText(), QString());
        QVERIFY(reset.codeSent());
        QString code;
        QTRY_VERIFY(!(code = printedCode(QStringLiteral("ann@example.com"))).isEmpty());

        reset.setPassword(QStringLiteral("second pass"));
        reset.setConfirm(QStringLiteral("second pass"));
        reset.setCode(code == QStringLiteral("000000") ? QStringLiteral("111111") : QStringLiteral("000000"));
        fixture::wait(reset.saveAndWait());
        QCOMPARE(reset.errorText(), QStringLiteral("That code is wrong. Check the email and try again."));

        QSignalSpy finished(&reset, &ResetPasswordModel::finished);
        reset.setCode(code.left(3) + u' ' + code.mid(3));
        fixture::wait(reset.saveAndWait());
        QCOMPARE(reset.errorText(), QString());
        QCOMPARE(finished.count(), 1);
        QCOMPARE(auth.userId(), id);
        QVERIFY(!LocalAccounts::login(QStringLiteral("ann@example.com"), QStringLiteral("first pass")));
        QVERIFY(LocalAccounts::login(QStringLiteral("ann@example.com"), QStringLiteral("second pass")));
    }

    void aWrongClientTokenIsRefused() {
        LocalAccounts::registerAccount(QStringLiteral("a@b.co"), QStringLiteral("secret"));
        platform::AppConfig wrong = config;
        wrong.clientToken = QStringLiteral("0123456789abcdef0123456789abcdef");
        env.configure(wrong);
        AuthService auth(std::nullopt);
        ResetPasswordModel reset;
        reset.setAuth(&auth);
        reset.setEmail(QStringLiteral("a@b.co"));
        fixture::wait(reset.sendCodeAndWait());
        QCOMPARE(reset.errorText(), QStringLiteral("Unauthorized"));
        QVERIFY(!reset.codeSent());
    }

    // Last: ends the program. It keeps nothing in the temporary folder while it runs, so even
    // SIGKILL, after which no program can clean up, leaves nothing there.
    void killedItLeavesNoTemporaryFolder() {
        const QDir tmp(dir.filePath(QStringLiteral("tmp")));
        const auto entries = [&tmp] { return tmp.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); };
        QCOMPARE(entries(), QStringList());
        backend.kill();
        QVERIFY(backend.waitForFinished(10000));
        QCOMPARE(entries(), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstBackendReset)
#include "tst_backendreset.moc"
