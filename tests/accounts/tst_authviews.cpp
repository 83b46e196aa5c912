// The sign-in screen and the reset sheet load and draw without a warning in every mode, and
// a tap on the submit button reaches the service.
#include "AccountsFixture.h"
#include "accounts/AuthService.h"
#include "accounts/LocalAccounts.h"
#include "accounts/ResetPasswordModel.h"
#include "accounts/SignInModel.h"
#include "platform/LockState.h"
#include "platform/desktop/UrlOpener.h"
#include "support/PlatformRecorders.h"
#include "support/QmlTestHost.h"

#include "platform/text/UserText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

using namespace accounts;

// Shows the sign-in and password-reset QML screens in a window, works them as a user would, and
// checks both what is on screen and what arrives in the models and the AuthService. Each test
// builds its own AuthService, hands it to a view through the shared host, then sends key and mouse
// events or sets the view's model directly. Keys go to whichever item has the focus, so a field is
// focused before anything is typed or pasted. Results that arrive through the event loop are
// awaited with the QTRY macros, while plain checks read state that must already hold. The
// environment and the host outlive the single test, so init() and cleanup() run around each test
// and each data row.
class TstAuthViews : public QObject {
    Q_OBJECT
    fixture::Env env;
    QmlTestHost host{QStringLiteral("qrc:/Brimlow/Accounts/")};

    // Sends the keys to the window, not to a field: the item with the focus gets them, and a key
    // such as Return may move the focus between two calls. Only Latin-1 text can go this way,
    // since toLatin1() has no value for other characters; those tests set the property or paste
    // instead.
    void typeText(const QString &text) {
        for (const QChar c : text)
            QTest::keyClick(host.window.get(), c.toLatin1());
    }
    // Reads the view's "model" property as a plain QObject and casts it, so the result is null
    // when the model is of another type. The view itself must not be null.
    template <typename T>
    static T *modelOf(QQuickItem *view) {
        return qobject_cast<T *>(view->property("model").value<QObject *>());
    }
    // Searches the whole tree below root by objectName and returns null when nothing matches, so a
    // renamed QML item shows up here and not at compile time.
    static QQuickItem *child(QQuickItem *root, const char *name) {
        return root->findChild<QQuickItem *>(QLatin1String(name));
    }

private slots:
    void initTestCase() {
        host.setUpProcess(this);
    }
    // Qt Test calls this before every test function and every data row, so neither accounts nor
    // warnings from the previous one carry over.
    void init() {
        env.reset();
        QmlTestHost::warnings.clear();
    }
    // Runs after each test, also when a check in it failed and returned early.
    void cleanup() { host.finish(); }

    void signInScreenInBothModes() {
        // Without a SupabaseConfig the service works with local accounts, so the test needs no
        // server.
        AuthService auth(std::nullopt);
        // The missing lock is passed as a null pointer of its own type, so that the variant holds
        // a LockState pointer and not a bare nullptr.
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        auto *model = modelOf<SignInModel>(view);
        QVERIFY(model);
        // No mode has been set yet: the screen opens for creating an account, which is why the
        // second password field is there. Other tests rely on this starting mode too.
        QVERIFY(child(view, "confirmField")->isVisible());
        model->setMode(SignInModel::Login);
        QVERIFY(!child(view, "confirmField")->isVisible());
        // Drawn only after the switch, so the log-in layout is rendered as well as loaded.
        host.drawFrame();
    }

    // The terms and privacy links tell the user when no browser opened them, at once or a
    // moment later, with the address to copy; another screen's link failing says nothing here.
    void linkThatCannotOpenIsShown() {
        // The test keeps a share in the handler it gives to UrlOpener, so it can change the
        // handler's answer and read the requests afterwards.
        auto urls = std::make_shared<platform::RecordingUrlHandler>();
        urls->fails = true;
        platform::UrlOpener::setHandler(urls);
        AuthService auth(std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        auto *model = modelOf<SignInModel>(view);
        QVERIFY(model);

        QQuickItem *terms = child(view, "termsLink");
        // The link may lie outside the visible part of the page, where a tap would not reach it.
        host.reveal(terms);
        host.tap(terms);
        // A refused request is recorded too, and comparing the whole list proves that one tap asks
        // exactly once.
        QTRY_COMPARE(urls->opened, QList<QUrl>{model->termsUrl()});
        QTRY_VERIFY(host.find(QStringLiteral("linkAlertField")));
        QCOMPARE(host.text(QStringLiteral("linkAlertField")), model->termsUrl().toString());
        host.tap(host.find(QStringLiteral("linkAlertOk")));
        // The first alert must be gone before the next part, or the check that a foreign address
        // shows nothing would find this one.
        QTRY_VERIFY(!host.find(QStringLiteral("linkAlertField")));

        urls->fails = false;
        // Calling reportFailure() directly plays the late failure, with no tap before it. This
        // address is neither the terms nor the privacy link, so the screen has to tell them apart
        // by URL.
        platform::UrlOpener::instance()->reportFailure(QUrl(QStringLiteral("https://elsewhere.example")));
        QVERIFY(!host.find(QStringLiteral("linkAlertField")));  // failures are reported at once
        platform::UrlOpener::instance()->reportFailure(model->privacyUrl());
        QTRY_VERIFY(host.find(QStringLiteral("linkAlertField")));
        QCOMPARE(host.text(QStringLiteral("linkAlertField")), model->privacyUrl().toString());
        // The handler is set for the whole process, so it is taken out again before other tests
        // run.
        platform::UrlOpener::setHandler(nullptr);
    }

    // One dot per character, as the length rule counts them: three emoji are three dots,
    // not six (one per UTF-16 unit).
    void passwordFieldsShowOneDotPerCharacter() {
        AuthService auth(std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        // Both fields can be checked in one view because it opens in the mode that shows the
        // confirmation.
        for (const char *name : {"passwordField", "confirmField"}) {
            QQuickItem *field = child(view, name);
            QVERIFY(field);
            field->setProperty("text", QStringLiteral("🙂🙂🙂"));
            auto *dots = view->findChild<QQuickItem *>(QLatin1String(name) + QLatin1String("Dots"));
            QVERIFY(dots);
            const QString shown = dots->property("text").toString();
            QCOMPARE(shown.size(), 3);
            // Builds three copies of the first character shown, which proves the dots are all
            // alike without fixing which character draws them.
            QCOMPARE(shown, QString(3, shown.at(0)));
            // Three characters as a reader sees them, but 11 UTF-16 units: 1 for the a, 8 for the
            // family (three emoji of 2 units and two joiners), 2 for the e with its combining
            // accent. Counting code points would give 8, so only counting whole graphemes passes.
            field->setProperty("text", QStringLiteral("a👨‍👩‍👧e\u0301"));
            QCOMPARE(dots->property("text").toString().size(), 3);
        }
    }

    void resetSheetOpensWithTheAddressAsTyped() {
        AuthService auth(std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        auto *model = modelOf<SignInModel>(view);
        // The blanks and capitals are there to show that the sheet receives the raw text, before
        // any trimming or lower-casing.
        model->setEmail(QStringLiteral("  Typed@B.co "));
        model->setShowReset(true);
        QQuickItem *field = nullptr;
        // The sheet's content appears some time after the flag is set, so the search is repeated
        // until it finds the field; the assignment inside the condition keeps the item for the
        // next check.
        QTRY_VERIFY((field = host.window->findChild<QQuickItem *>(QStringLiteral("resetEmailField"))));
        QCOMPARE(field->property("text").toString(), QStringLiteral("  Typed@B.co "));
        // The sheet's own Close closes it; opened again, it is made anew with the new address.
        QObject *sheet = view->findChild<QObject *>(QStringLiteral("resetSheet"));
        // A popup's "opened" turns true only when its opening transition has ended. Tapping
        // earlier would aim at a button still on the move.
        QTRY_VERIFY(sheet->property("opened").toBool());
        host.tap(host.waitFor(QStringLiteral("resetClose")));
        QTRY_VERIFY(!model->showReset());
        // Waits until the old field is destroyed; otherwise the next search could return it, still
        // holding the first address.
        QTRY_VERIFY(!host.window->findChild<QQuickItem *>(QStringLiteral("resetEmailField")));
        model->setEmail(QStringLiteral("other@b.co"));
        model->setShowReset(true);
        QTRY_VERIFY((field = host.window->findChild<QQuickItem *>(QStringLiteral("resetEmailField"))));
        QCOMPARE(field->property("text").toString(), QStringLiteral("other@b.co"));
        // This time the model closes the sheet, so both directions are covered: the button clears
        // the flag, and the flag closes the sheet.
        model->setShowReset(false);
        QTRY_VERIFY(!sheet->property("visible").toBool());  // it has slid away
    }

    // The cloud case is checked at the address step only; the local one at both steps.
    void resetSheetSteps_data() {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("codeStep");
        QTest::newRow("local, address") << false << false;
        QTest::newRow("local, code") << false << true;
        QTest::newRow("cloud") << true << false;
    }
    void resetSheetSteps() {
        QFETCH(bool, cloud);
        QFETCH(bool, codeStep);
        // The first branch is spelled out as an optional because a SupabaseConfig and nullopt have
        // no common type for the conditional operator.
        AuthService auth(cloud ? std::optional<SupabaseConfig>(SupabaseConfig{QStringLiteral("https://x.example"), QStringLiteral("k")})
                               : std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("ResetPasswordView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"initialEmail", QStringLiteral("a@b.co")}});
        QVERIFY(view);
        // Goes to the code step directly, without submitting an address first.
        if (codeStep)
            modelOf<ResetPasswordModel>(view)->showCodeStepForPreview(QStringLiteral("a@b.co"));
        // The two steps exclude each other: exactly one of these fields is visible at a time.
        QCOMPARE(child(view, "codeField")->isVisible(), codeStep);
        QCOMPARE(child(view, "resetEmailField")->isVisible(), !codeStep);
        host.drawFrame();
    }

    void pullingTheBarDownClosesTheSheet() {
        AuthService auth(std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        auto *model = modelOf<SignInModel>(view);
        model->setProperty("showReset", true);
        auto *sheet = view->findChild<QObject *>(QStringLiteral("resetSheet"));
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->property("opened").toBool());
        // The press lands at (300, 44), and ten moves of 15 pixels bring the pointer to y = 194.
        // The way is split into steps because a drag is recognised from movement while the button
        // is held, not from a single jump.
        QPoint at(300, 12 + 10 + 22);  // the empty end of the sheet's bar
        QTest::mousePress(host.window.get(), Qt::LeftButton, {}, at);
        for (int i = 0; i < 10; ++i) {
            at.ry() += 15;
            QTest::mouseMove(host.window.get(), at);
        }
        QTest::mouseRelease(host.window.get(), Qt::LeftButton, {}, at);
        // Checks the model and not the sheet: a pull that only hid the sheet would leave the flag
        // set, and setting it to true again would then change nothing.
        QTRY_VERIFY(!model->property("showReset").toBool());
    }

    // An error goes as soon as the user changes a field it is about, and stays while they
    // change another; showing it or taking it away moves no button on the page.
    void errorGoesWithItsCauseAndMovesNothing() {
        AuthService auth(std::nullopt);
        // Made directly in the local store, so the log-in part below has an account whose right
        // password is known.
        QVERIFY(LocalAccounts::registerAccount(QStringLiteral("ann@b.co"), QStringLiteral("secret")));
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        auto *model = modelOf<SignInModel>(view);
        QQuickItem *button = child(view, "submitButton");
        // Draws first because a changed layout takes effect when the next frame is prepared; read
        // without that, y could still be the old value.
        const auto buttonY = [&] {  // on the page, which may scroll to the field in use
            host.drawFrame();
            return button->y();
        };
        const qreal y = buttonY();
        // Replaces a field's text as a user does: select all, then type over it. Going through key
        // events matters, as the error must react to editing in the field. An empty text would
        // leave the old content in place, only selected.
        auto edit = [&](const char *field, const QString &text) {
            child(view, field)->forceActiveFocus();
            QTest::keyClick(host.window.get(), Qt::Key_A, Qt::ControlModifier);
            typeText(text);
        };

        // The address lacks its @ while both passwords match, so the email is the only thing to
        // complain about.
        edit("emailField", QStringLiteral("ann.b.co"));
        edit("passwordField", QStringLiteral("secret"));
        edit("confirmField", QStringLiteral("secret"));
        fixture::wait(model->submitAndWait());
        QCOMPARE(model->errorText(), QStringLiteral("That email doesn't look right."));
        QVERIFY(host.find(QStringLiteral("errorLine")));
        QCOMPARE(buttonY(), y);
        // This also prepares the next part: the password is now "secret2" while the confirmation
        // still says "secret".
        edit("passwordField", QStringLiteral("secret2"));  // not the email: the error stays
        QCOMPARE(model->errorText(), QStringLiteral("That email doesn't look right."));
        edit("emailField", QStringLiteral("new@b.co"));
        // The error goes on the edit alone, with no new submit in between.
        QCOMPARE(model->errorText(), QString());
        QCOMPARE(buttonY(), y);

        // Two fields' error: either of them takes it away.
        fixture::wait(model->submitAndWait());
        QCOMPARE(model->errorText(), QStringLiteral("The passwords don't match."));
        QCOMPARE(buttonY(), y);
        edit("confirmField", QStringLiteral("secret2"));
        QCOMPARE(model->errorText(), QString());

        // The same in log-in mode, where "Forgot password?" sits under the button.
        model->setMode(SignInModel::Login);
        QQuickItem *forgot = host.waitFor(QStringLiteral("forgotPassword"));
        QVERIFY(forgot);
        // New reference positions are needed, since this mode has no confirmation field and is
        // laid out differently.
        const qreal loginY = buttonY(), forgotY = forgot->y();
        edit("emailField", QStringLiteral("ann@b.co"));
        // The account exists with the password "secret", so only the password is wrong, yet the
        // message names both fields and does not reveal which one failed.
        edit("passwordField", QStringLiteral("wrong!"));
        fixture::wait(model->submitAndWait());
        QCOMPARE(model->errorText(), QStringLiteral("Wrong email or password."));
        QCOMPARE(buttonY(), loginY);
        QCOMPARE(forgot->y(), forgotY);
        edit("passwordField", QStringLiteral("secret"));
        QCOMPARE(model->errorText(), QString());
    }

    // The spinner takes the button's title at the tap, though the action runs 0.4 s later.
    void submitShowsItsWorkAtTheTap() {
        AuthService auth(std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        auto *model = modelOf<SignInModel>(view);
        model->setEmail(QStringLiteral("new@b.co"));
        model->setPassword(QStringLiteral("secret"));
        model->setConfirm(QStringLiteral("secret"));
        QQuickItem *button = child(view, "submitButton");
        QQuickItem *spinner = child(view, "submitSpinner");
        QVERIFY(!spinner->isVisible());
        // The checks up to the button's empty title must follow without waiting: time spent in the
        // event loop here could let the delayed action start and make the model busy.
        host.tap(button);
        QVERIFY(!model->busy());  // the action has not run yet
        QVERIFY(spinner->isVisible());
        QCOMPARE(button->property("text").toString(), QString());
        // The wait has to outlast the 0.4 s delay as well as the sign-up itself, which the default
        // timeout of the macro does.
        QTRY_COMPARE(auth.user().email, QStringLiteral("new@b.co"));
        // Signed in, the screen goes on working until the next one replaces it: no title
        // comes back to invite a second tap.
        QCoreApplication::processEvents();
        host.drawFrame();
        QVERIFY(model->busy());
        QVERIFY(spinner->isVisible());
        QCOMPARE(button->property("text").toString(), QString());
        QVERIFY(!button->isEnabled());
    }

    // The note shown while the keyring has not answered sits in the place kept for messages:
    // coming and going, it moves no button.
    void keyringNoteMovesNothing() {
        // Must be set before the service is constructed, because the service is already expected
        // to be waiting right afterwards.
        env.keychain->locked = true;
        AuthService auth(std::nullopt);
        QVERIFY(auth.waitingForKeyring());
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        QQuickItem *button = child(view, "submitButton");
        host.drawFrame();
        QVERIFY(host.find(QStringLiteral("keyringNote")));
        // Measured against the view and not the parent, so a shift of anything between the button
        // and the screen's edge counts too.
        const qreal withNote = button->mapToItem(view, QPointF()).y();
        // The answer reaches the service through the event loop, hence the wait before the second
        // measurement.
        env.keychain->unlock();
        QTRY_VERIFY(!auth.waitingForKeyring());
        host.drawFrame();
        QVERIFY(!host.find(QStringLiteral("keyringNote")));
        QCOMPARE(button->mapToItem(view, QPointF()).y(), withNote);
    }

    // A password is used exactly as typed: a password manager's 200 characters pasted at
    // sign-up make the account, and the same paste signs in.
    void longPastedPasswordSignsUpThenIn() {
        // Five characters repeated 40 times make the 200.
        const QString password = QStringLiteral("pA55-").repeated(40);
        // One service serves both passes, the first creating the account and the second signing in
        // to it; the view is made anew for each.
        AuthService auth(std::nullopt);
        for (const bool login : {false, true}) {
            QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
            QVERIFY(view);
            auto *model = modelOf<SignInModel>(view);
            model->setMode(login ? SignInModel::Login : SignInModel::Register);
            model->setEmail(QStringLiteral("ann@b.co"));
            QGuiApplication::clipboard()->setText(password);
            for (const char *name : {"passwordField", "confirmField"}) {
                // Log-in mode hides the confirmation, so there is nothing to paste into.
                if (login && QByteArray(name) == "confirmField")
                    continue;
                QQuickItem *field = child(view, name);
                field->forceActiveFocus();
                QTest::keyClick(host.window.get(), Qt::Key_V, Qt::ControlModifier);
                // Compares the full text, so a field that cut or altered the paste fails here and
                // not later as a puzzling sign-in error.
                QTRY_COMPARE(field->property("text").toString(), password);
            }
            QCOMPARE(model->password(), password);
            host.tap(child(view, "submitButton"));
            QTRY_COMPARE(auth.user().email, QStringLiteral("ann@b.co"));
            // Without this the second pass would find the email already set and succeed without
            // signing in.
            auth.logout();
        }
    }

    // Every password field has the same bound, far above any password; a longer paste is
    // refused whole with a word on why, never cut.
    void pasteOverTheBoundIsRefused_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("field");
        QTest::newRow("log in") << "AuthView.qml" << "passwordField";
        QTest::newRow("create account") << "AuthView.qml" << "confirmField";
        QTest::newRow("new password") << "ResetPasswordView.qml" << "newPasswordField";
    }
    void pasteOverTheBoundIsRefused() {
        QFETCH(QString, view);
        QFETCH(QString, field);
        AuthService auth(std::nullopt);
        // The two views take different initial properties, so each gets its own set.
        QQuickItem *root = view == u"AuthView.qml"
                               ? host.show(view, {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}})
                               : host.show(view, {{"auth", QVariant::fromValue(&auth)}, {"initialEmail", QStringLiteral("a@b.co")}});
        QVERIFY(root);
        if (field == u"confirmField")
            modelOf<SignInModel>(root)->setMode(SignInModel::Register);
        else if (auto *model = qobject_cast<SignInModel *>(modelOf<QObject>(root)))
            model->setMode(SignInModel::Login);
        else
            modelOf<ResetPasswordModel>(root)->showCodeStepForPreview(QStringLiteral("a@b.co"));
        host.drawFrame();
        QQuickItem *input = child(root, field.toLatin1().constData());
        QVERIFY(input);
        input->forceActiveFocus();
        const int bound = int(platform::UserText::maxPassword);
        // Guards the claim that the bound is far above real passwords, and keeps the lengths
        // computed from it below positive.
        QVERIFY(bound >= 1024);
        // Two characters already in the field show that the bound applies to the resulting text
        // and not to the clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
        QTest::keyClick(host.window.get(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(input->property("text").toString(), QStringLiteral("ab"));
        // One too many: 2 + (bound - 1) = bound + 1, so with a bound of 1024 the text would reach
        // 1025. The field must keep "ab" untouched.
        QGuiApplication::clipboard()->setText(QStringLiteral("x").repeated(bound - 1));
        QTest::keyClick(host.window.get(), Qt::Key_V, Qt::ControlModifier);
        host.drawFrame();
        QCOMPARE(input->property("text").toString(), QStringLiteral("ab"));
        // Searched below the field itself, so the message is known to belong to this field and not
        // to another on the page.
        auto *hint = input->findChild<QQuickItem *>(QStringLiteral("lengthHint"));
        QVERIFY(hint);
        QCOMPARE(hint->property("text").toString(), QStringLiteral("Not pasted: over %1 characters").arg(bound));
        // What fits is taken whole.
        QGuiApplication::clipboard()->setText(QStringLiteral("x").repeated(bound - 2));
        QTest::keyClick(host.window.get(), Qt::Key_V, Qt::ControlModifier);
        QTRY_COMPARE(input->property("text").toString().size(), bound);
    }

    // A code pasted from the mail, with what the mail put around and between its digits,
    // keeps its digits; anything else in it still enters nothing.
    void pastedCodeKeepsItsDigits_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("code");
        QTest::newRow("blank and line break") << " 654321\n" << "654321";
        QTest::newRow("Windows line end") << "654321\r\n" << "654321";
        QTest::newRow("grouped") << "123 456" << "123456";
        QTest::newRow("no-break space") << "123\u00a0456" << "123456";
        QTest::newRow("dash") << "123-456" << "123456";
        QTest::newRow("en dash") << "123\u2013456" << "123456";
        QTest::newRow("a word") << "Code: 123456" << "";
        QTest::newRow("seven digits") << "1234567" << "";
    }
    void pastedCodeKeepsItsDigits() {
        QFETCH(QString, pasted);
        QFETCH(QString, code);
        AuthService auth(std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("ResetPasswordView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"initialEmail", QStringLiteral("a@b.co")}});
        QVERIFY(view);
        auto *model = modelOf<ResetPasswordModel>(view);
        model->showCodeStepForPreview(QStringLiteral("a@b.co"));
        QQuickItem *field = child(view, "codeField");
        field->forceActiveFocus();
        QGuiApplication::clipboard()->setText(pasted);
        QTest::keyClick(host.window.get(), Qt::Key_V, Qt::ControlModifier);
        // The field and the model are compared separately, since a cleaned text on screen is of no
        // use if the model kept the raw paste.
        QCOMPARE(field->property("text").toString(), code);
        QCOMPARE(model->code(), code);
        // Typed after the paste, a digit still counts against the six.
        typeText(QStringLiteral("7"));
        // After an accepted paste the field is full and the 7 is refused, leaving 6 characters.
        // After a rejected one it is empty, so the 7 becomes its only character; this also shows
        // that a refusal does not block later typing.
        QCOMPARE(field->property("text").toString().size(), code.size() == 6 ? 6 : 1);
    }

    // The code field takes digits from the number pad, six at most: letters never enter.
    void resetCodeTakesSixDigits() {
        AuthService auth(std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("ResetPasswordView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"initialEmail", QStringLiteral("a@b.co")}});
        QVERIFY(view);
        auto *model = modelOf<ResetPasswordModel>(view);
        model->showCodeStepForPreview(QStringLiteral("a@b.co"));
        QQuickItem *field = child(view, "codeField");
        // The hint is a set of flags, so it is masked: other flags may be set beside it.
        QCOMPARE(field->property("inputMethodHints").toInt() & Qt::ImhDigitsOnly, int(Qt::ImhDigitsOnly));
        field->forceActiveFocus();
        // The O is a letter, not a zero. Dropping a, O and x leaves 3, 5, 5, 4, 8.
        typeText(QStringLiteral("35a5O4x8"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("35548"));
        // The 9 takes the sixth place and the 7 is refused; the digits already there do not move.
        typeText(QStringLiteral("97"));
        QCOMPARE(field->property("text").toString(), QStringLiteral("355489"));
        QCOMPARE(model->code(), QStringLiteral("355489"));
    }

    void tappingSubmitCreatesTheAccount() {
        AuthService auth(std::nullopt);
        QQuickItem *view = host.show(QStringLiteral("AuthView.qml"), {{"auth", QVariant::fromValue(&auth)}, {"lock", QVariant::fromValue<platform::LockState *>(nullptr)}});
        QVERIFY(view);
        auto *model = modelOf<SignInModel>(view);
        // Typed as a person would: Return moves from field to field and finally submits.
        child(view, "emailField")->forceActiveFocus();
        // No focus is set after this, so the following texts reach their fields only if Return
        // moves on correctly.
        typeText(QStringLiteral("New@B.co"));
        QTest::keyClick(host.window.get(), Qt::Key_Return);
        typeText(QStringLiteral("secret"));
        QTest::keyClick(host.window.get(), Qt::Key_Return);
        // Differs from the password in the case of its last letter only, so the comparison has to
        // be case-sensitive to notice.
        typeText(QStringLiteral("secreT"));
        QTest::keyClick(host.window.get(), Qt::Key_Return);
        QTRY_COMPARE(model->errorText(), QStringLiteral("The passwords don't match."));
        // The model keeps the address as typed; the lower-case form appears only in the account,
        // as the last check shows.
        QCOMPARE(model->email(), QStringLiteral("New@B.co"));
        child(view, "confirmField")->forceActiveFocus();
        // The cursor still stands at the end, so this removes the wrong T and the next key
        // completes "secret".
        QTest::keyClick(host.window.get(), Qt::Key_Backspace);
        typeText(QStringLiteral("t"));
        QQuickItem *button = child(view, "submitButton");
        host.tap(button);
        QTRY_COMPARE(auth.user().email, QStringLiteral("new@b.co"));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The moc include
// below is needed because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TstAuthViews)
#include "tst_authviews.moc"
