// The development executable's modes, and the product's commands, run as separate processes
// on isolated folders.
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the brimlow and brimlow-dev executables as child processes and judges them by exit code,
// output and the files they leave. The children get their environment from isolated(), which puts
// the home and XDG folders inside a temporary directory and draws offscreen. Most tests go through
// runApp(); those about a missing display change a copy of that environment and handle QProcess
// themselves. The directory is shared by all tests in the class, so the picture files use names
// that do not clash. Exit code 0 means done and 2 means refused.
class TstDevModes : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QProcessEnvironment isolated() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString home = dir.filePath(QStringLiteral("home"));
        env.insert(QStringLiteral("HOME"), home);
        // Setting HOME alone is not enough: XDG variables inherited from the machine take
        // precedence over the defaults below HOME and would lead the child to real user folders.
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // Returns the child's exit code, or -1 if it did not start, crashed or ran longer than two
    // minutes. The output pointers may be null when the caller has no use for the text.
    int runApp(const QStringList &args, QByteArray *err = nullptr, QByteArray *out = nullptr,
               const QString &program = QStringLiteral(BRIMLOW_DEV_PATH)) {
        QProcess p;
        p.setProcessEnvironment(isolated());
        p.start(program, args);
        if (!p.waitForFinished(120000)) {
            p.kill();
            // After the kill the process still has to end, so it is waited for before the QProcess
            // is destroyed.
            p.waitForFinished();
            return -1;
        }
        if (err)
            *err = p.readAllStandardError();
        if (out)
            *out = p.readAllStandardOutput();
        // The exit code means nothing after a crash, so a crash is given as -1, which no test
        // takes for a valid result.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    // The product's help names what a user runs; the development modes are only in
    // brimlow-dev, and the product refuses them rather than start the app.
    void eachExecutableTakesItsOwnCommands_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("brimlow") << QStringLiteral(BRIMLOW_APP_PATH)
                                 << QStringList{QStringLiteral("intent"), QStringLiteral("shield-view"), QStringLiteral("shield-state")}
                                 << QStringList{QStringLiteral("--self-test"), QStringLiteral("--screenshot"), QStringLiteral("--app")};
        QTest::newRow("brimlow-dev") << QStringLiteral(BRIMLOW_DEV_PATH)
                                     << QStringList{QStringLiteral("--self-test"), QStringLiteral("--screenshot"), QStringLiteral("--app")}
                                     << QStringList{QStringLiteral("intent"), QStringLiteral("shield-view")};
    }
    void eachExecutableTakesItsOwnCommands() {
        QFETCH(QString, program);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, absent);
        QByteArray help;
        QCOMPARE(runApp({QStringLiteral("--help")}, nullptr, &help, program), 0);
        // Matches a line of the command list: a newline, two spaces, the name and a space. A
        // command merely mentioned in a sentence of the help is not counted as listed.
        const auto listed = [&help](const QString &c) { return help.contains("\n  " + c.toUtf8() + ' '); };
        for (const QString &c : commands)
            QVERIFY2(listed(c), help.constData());
        for (const QString &c : absent) {
            QVERIFY2(!listed(c), help.constData());
            QByteArray err;
            // The refusal has to be a normal exit with code 2; a crash or a child that keeps
            // running would come back as -1.
            QCOMPARE(runApp({c}, &err, nullptr, program), 2);
            QVERIFY2(err.contains("unknown command"), err.constData());
        }
        // Neither showing the help nor refusing a command may create the data folder, which would
        // be here because of XDG_DATA_HOME in isolated().
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("home/.local/share/Brimlow"))));
    }

    void screenshotOfRootIsAPhoneSizedPng() {
        const QString out = dir.filePath(QStringLiteral("root.png"));
        QByteArray err;
        QCOMPARE(runApp({QStringLiteral("--screenshot"), QStringLiteral("root"), out}, &err), 0);
        QImage image(out);
        QVERIFY2(!image.isNull(), err.constData());
        QCOMPARE(image.size(), QSize(390, 844));
        // Not blank: the dark background and some lighter text.
        QCOMPARE(image.pixelColor(5, 5).name(), QStringLiteral("#0e1117"));
        // Samples every second pixel in both directions, at most 195 x 422 points, and stops at
        // the first one brighter than the middle of the 0 to 255 range.
        bool lighter = false;
        for (int y = 0; y < image.height() && !lighter; y += 2)
            for (int x = 0; x < image.width() && !lighter; x += 2)
                lighter = image.pixelColor(x, y).lightness() > 128;
        QVERIFY(lighter);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("home/.local/share/Brimlow"))));  // sandboxed
    }

    void screenshotRejectsBadArguments_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("unknown screen") << QStringList{QStringLiteral("--screenshot"), QStringLiteral("nope"), dir.filePath(QStringLiteral("x.png"))};
        QTest::newRow("no output") << QStringList{QStringLiteral("--screenshot"), QStringLiteral("root")};
        QTest::newRow("bad size") << QStringList{QStringLiteral("--screenshot"), QStringLiteral("root"), dir.filePath(QStringLiteral("y.png")), QStringLiteral("--size"), QStringLiteral("big")};
    }
    void screenshotRejectsBadArguments() {
        QFETCH(QStringList, args);
        QCOMPARE(runApp(args), 2);
        // The arguments are refused before any picture is written. The row without an output path
        // has only its exit code to show.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.png"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("y.png"))));
    }

    // The X11 platform where no display is.
    QProcessEnvironment withoutDisplay() const {
        // Starts from the isolated environment and replaces the offscreen platform, which would
        // work without a display and hide what these tests look for. Both display variables are
        // removed because the machine running the tests may have them set.
        QProcessEnvironment env = isolated();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // Listing the states needs no display.
    void screenshotListNeedsNoDisplay() {
        QProcess p;
        p.setProcessEnvironment(withoutDisplay());
        p.start(QStringLiteral(BRIMLOW_DEV_PATH), {QStringLiteral("--screenshot"), QStringLiteral("--list")});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, p.readAllStandardError().constData());
        // Each line is a state name, a tab and its source. The first check fixes root as the first
        // line; the newline in the second makes sure that roll-landed starts a line of its own.
        QVERIFY2(out.startsWith("root\t") && out.contains("\nroll-landed\tqrc:/"), out.constData());
    }

    // A shot does need one: without it, or with one named that nothing answers at, the tool
    // says so and what to do, and ends with an error of its own rather than Qt's abort.
    void screenshotWithoutDisplaySaysWhatItNeeds_data() {
        QTest::addColumn<QString>("platform");  // QT_QPA_PLATFORM; empty: Qt's own choice
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("wayland");
        QTest::addColumn<QByteArray>("why");
        QTest::newRow("X11, no DISPLAY") << "xcb" << "" << "" << QByteArray("DISPLAY is not set");
        QTest::newRow("X11, nothing at DISPLAY") << "xcb" << ":54321" << "" << QByteArray("no X server answers at DISPLAY \":54321\"");
        // With no platform named, both are tried and both reasons are given, Wayland first. The
        // expected text is a fragment that stops before the X display's name.
        QTest::newRow("Wayland then X11, nothing at either")
            << "" << ":54321" << "brimlow-no-compositor"
            << QByteArray("no Wayland compositor answers at WAYLAND_DISPLAY \"brimlow-no-compositor\"; no X server answers");
        QTest::newRow("Wayland, no DISPLAY") << "" << "" << "brimlow-no-compositor" << QByteArray("DISPLAY is not set");
    }
    void screenshotWithoutDisplaySaysWhatItNeeds() {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, wayland);
        QFETCH(QByteArray, why);
        const QString out = dir.filePath(QStringLiteral("nodisplay.png"));
        QProcessEnvironment env = withoutDisplay();
        // Qt looks at the session type when it picks a platform by itself, so the value of the
        // machine running the test must not reach the child.
        env.remove(QStringLiteral("XDG_SESSION_TYPE"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());  // where no compositor is
        // An empty column means the variable is not set at all. It has to be removed, since
        // withoutDisplay() has set it to xcb.
        if (platform.isEmpty())
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        else
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        // A plain name like the one used here is looked up as a socket in XDG_RUNTIME_DIR, which
        // is now the temporary directory and has no such socket.
        if (!wayland.isEmpty())
            env.insert(QStringLiteral("WAYLAND_DISPLAY"), wayland);
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(BRIMLOW_DEV_PATH), {QStringLiteral("--screenshot"), QStringLiteral("root"), out});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray err = p.readAllStandardError();
        // Checked before the exit code, because an abort by Qt would end the process as a crash
        // and the code would then say nothing.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 2);
        QVERIFY2(err.contains("no display") && err.contains("QT_QPA_PLATFORM=offscreen") && err.contains(why),
                 err.constData());
        QVERIFY(!QFile::exists(out));
    }

    // A state that animates into place (the reel's landing, its confetti) is shot once at
    // rest, with the same pick: the same picture every time.
    void animatedStateIsShotAtRest() {
        QImage shots[2];
        for (QImage &shot : shots) {
            const QString out = dir.filePath(QStringLiteral("landed.png"));
            // Without this, a second run that wrote no file would load the first picture again and
            // the comparison would pass.
            QFile::remove(out);
            QByteArray err;
            QCOMPARE(runApp({QStringLiteral("--screenshot"), QStringLiteral("roll-landed"), out}, &err), 0);
            shot = QImage(out);
            QVERIFY2(!shot.isNull(), err.constData());
        }
        // QImage compares size and pixels, so a single piece of confetti in another place would
        // fail the test.
        QCOMPARE(shots[0], shots[1]);
    }

    void screenshotHonoursSize() {
        const QString out = dir.filePath(QStringLiteral("small.png"));
        // The size differs from the 390 x 844 that a shot has without the option, so the result
        // shows that the option was followed.
        QCOMPARE(runApp({QStringLiteral("--screenshot"), QStringLiteral("root"), out, QStringLiteral("--size"),
                         QStringLiteral("320x568"), QStringLiteral("--delay"), QStringLiteral("0")}), 0);
        QCOMPARE(QImage(out).size(), QSize(320, 568));
    }
};

// QImage can load and compare pictures without a GUI application, so the test itself needs no
// display even though it checks screenshots.
QTEST_GUILESS_MAIN(TstDevModes)
#include "tst_devmodes.moc"
