import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Platform
import Brimlow.Accounts
import Brimlow.Platform.Desktop
import Brimlow.Platform.Text

// The screen shown while nobody is signed in: create an account or log in, a privacy card,
// the password-reset sheet and the links to the terms and privacy pages. Its rules live in
// SignInModel; this file only lays out and binds.
Item {
    id: view
    required property AuthService auth
    required property LockState lock
    property SignInModel model: SignInModel { auth: view.auth }

    // A terms or privacy page that no browser could open, at once or a moment later, is told
    // with its address to copy; other screens' links failing say nothing here.
    Connections {
        target: UrlOpener
        function onOpenFailed(url) {
            const address = url.toString()
            if (address === String(view.model.termsUrl) || address === String(view.model.privacyUrl))
                view.showLinkAlert(address)
        }
    }
    // Made the first time a link fails, from its file: nothing of it loads with the screen.
    function showLinkAlert(address) {
        linkAlert.active = true
        linkAlert.item.show(address) // qmllint disable type
    }
    Loader {
        id: linkAlert
        active: false
        source: "qrc:/Brimlow/Kit/LinkAlert.qml"
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.bg
    }

    Connections {
        target: view.model
        function onClearFocus() { view.forceActiveFocus() }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.implicitHeight + 40
        boundsBehavior: Flickable.DragOverBounds
        // Dragging the page hands the keyboard back.
        onMovementStarted: view.forceActiveFocus()

        ColumnLayout {
            id: page
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 22

            // Hero
            Item {
                Layout.fillWidth: true
                Layout.topMargin: 20
                implicitHeight: hero.implicitHeight + 40

                SoftShadow {
                    anchors.fill: heroBg
                    anchors.margins: -margin
                    anchors.topMargin: -margin + 10
                    anchors.bottomMargin: -margin - 10
                    margin: 36
                    blur: 24
                    radius: 20
                    color: Qt.rgba(Theme.accent2.r, Theme.accent2.g, Theme.accent2.b, 0.35)
                }
                GradientRect {
                    id: heroBg
                    anchors.fill: parent
                    radius: 20
                }
                ColumnLayout {
                    id: hero
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10

                    Rectangle {
                        implicitWidth: 52
                        implicitHeight: 52
                        radius: 14
                        color: Qt.rgba(1, 1, 1, 0.18)
                        Symbol {
                            anchors.centerIn: parent
                            name: "square.stack.3d.up.fill"
                            size: 24
                            font.bold: true
                            color: "white"
                        }
                    }
                    ColumnLayout {
                        spacing: 2
                        Text {
                            text: "Steadfell"
                            color: "white"
                            font.pixelSize: Theme.LargeTitle
                            font.weight: Font.Black
                        }
                        Text {
                            text: "Zezid Or Arizi"
                            color: "white"
                            opacity: 0.8
                            font.pixelSize: Theme.Headline
                            font.weight: Font.Bold
                        }
                    }
                    SubheadlineText {
                        Layout.fillWidth: true
                        text: "List your problems. Roll one every day. Prove you worked it."
                        color: "white"
                        opacity: 0.88
                        wrapMode: Text.Wrap
                    }
                }
            }

            // Mode picker
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: modeRow.implicitHeight + 8
                radius: 14
                color: Theme.card
                border.width: 1
                border.color: Theme.line

                RowLayout {
                    id: modeRow
                    anchors.fill: parent
                    anchors.margins: 4
                    spacing: 4
                    Repeater {
                        model: [{ title: "Create account", mode: SignInModel.Register },
                                { title: "Log in", mode: SignInModel.Login }]
                        // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                        delegate: GlowButton {
                            id: modeButton
                            required property var modelData
                            readonly property bool current: view.model.mode === modelData.mode // qmllint disable unqualified
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            implicitHeight: 38
                            radius: 14
                            background: GradientRect {
                                radius: 10
                                opacity: modeButton.current ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.InOutQuad } }
                            }
                            contentItem: Text {
                                text: modeButton.modelData.title
                                color: modeButton.current ? "white" : Theme.muted
                                font.pixelSize: Theme.LargeFootnote
                                font.weight: Font.Bold
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            onClicked: view.model.setMode(modelData.mode) // qmllint disable unqualified
                        }
                    }
                }
            }

            // Fields
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 10

                SectionLabel { text: "Email" }
                FieldInput {
                    id: emailField
                    objectName: "emailField"
                    maxCharacters: TextLimits.email
                    placeholderText: "you@example.com"
                    text: view.model.email
                    onTextEdited: view.model.email = text
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    EnterKey.type: Qt.EnterKeyNext
                    onAccepted: passwordField.forceActiveFocus()
                }

                SectionLabel { text: "Password"; Layout.topMargin: 6 }
                PasswordField {
                    id: passwordField
                    objectName: "passwordField"
                    placeholderText: "At least 6 characters"
                    text: view.model.password
                    onTextEdited: view.model.password = text
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    EnterKey.type: view.model.loginMode ? Qt.EnterKeyGo : Qt.EnterKeyNext
                    onAccepted: view.model.loginMode ? view.model.submit() : confirmField.forceActiveFocus()
                }

                SectionLabel { text: "Confirm password"; Layout.topMargin: 6; visible: !view.model.loginMode }
                PasswordField {
                    id: confirmField
                    objectName: "confirmField"
                    visible: !view.model.loginMode
                    placeholderText: "Type it again"
                    text: view.model.confirm
                    onTextEdited: view.model.confirm = text
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    EnterKey.type: Qt.EnterKeyGo
                    onAccepted: view.model.submit()
                }
            }

            // The error, the notice or the keyring's note, in a place kept for them: showing
            // one moves no button. One at a time, the error first: the note comes back when
            // the others go. Two lines are kept, as most texts take; a longer one makes room
            // for itself. The lines, and "Forgot password?" below, are made when first shown:
            // hidden, they would still lay out their texts in fonts nothing else uses.
            Item {
                objectName: "messageSlot"
                Layout.fillWidth: true
                // The slot takes the gaps around it in part: 10 above and below, not 22.
                Layout.topMargin: -12
                Layout.bottomMargin: -12
                implicitHeight: Math.max(Math.ceil(Theme.LargeFootnote * 2.5), errorLine.implicitHeight,
                                         infoLine.implicitHeight, keyringLine.implicitHeight)
                Loader {
                    id: errorLine
                    width: parent.width
                    active: view.model.errorText !== ""
                    visible: active
                    anchors.verticalCenter: parent.verticalCenter
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    sourceComponent: SymbolLabel {
                        objectName: "errorLine"
                        symbol: "exclamationmark.triangle.fill"
                        text: view.model.errorText // qmllint disable unqualified
                        color: Theme.bad
                        fontSize: Theme.LargeFootnote
                        fontWeight: Font.DemiBold
                        alignment: Qt.AlignLeft
                    }
                }
                Loader {
                    id: infoLine
                    width: parent.width
                    active: view.model.infoText !== ""
                    visible: active
                    anchors.verticalCenter: parent.verticalCenter
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    sourceComponent: SymbolLabel {
                        symbol: "envelope.badge.fill"
                        text: view.model.infoText // qmllint disable unqualified
                        color: Theme.good
                        fontSize: Theme.LargeFootnote
                        fontWeight: Font.DemiBold
                        alignment: Qt.AlignLeft
                    }
                }
                Loader {
                    id: keyringLine
                    width: parent.width
                    active: view.model.keyringText !== ""
                    visible: active && !errorLine.active && !infoLine.active
                    anchors.verticalCenter: parent.verticalCenter
                    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                    sourceComponent: FootnoteText {
                        objectName: "keyringNote"
                        text: view.model.keyringText // qmllint disable unqualified
                        color: Theme.muted
                        wrapMode: Text.Wrap
                    }
                }
            }

            PrimaryButton {
                id: submitButton
                objectName: "submitButton"
                // Working from the tap on, not only once the action runs after its delay.
                readonly property bool working: view.model.busy || waiting
                enabled: !view.model.busy
                text: working ? "" : view.model.submitTitle
                onClicked: view.model.submit()
                BusyIndicator {
                    objectName: "submitSpinner"
                    anchors.centerIn: parent
                    padding: 0  // the Basic style's dots are a twelfth of what padding leaves
                    width: 24
                    height: 24
                    running: submitButton.working
                    visible: running
                    palette.dark: "white"
                }
            }

            Loader {
                id: forgotPassword
                objectName: "forgotPassword"
                Layout.alignment: Qt.AlignHCenter
                // Kept once made, so a tap still acts after its delay when the mode has changed.
                active: false
                visible: view.model.loginMode
                // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
                sourceComponent: DefaultButton {
                    text: "Forgot password?"
                    fontSize: Theme.Subheadline
                    fontWeight: Font.DemiBold
                    onClicked: view.model.showReset = true // qmllint disable unqualified
                }
                function makeWhenShown() {
                    if (view.model.loginMode)
                        active = true
                }
                Component.onCompleted: makeWhenShown()
                Connections {
                    target: view.model
                    function onModeChanged() { forgotPassword.makeWhenShown() }
                }
            }

            // Privacy card
            Item {
                Layout.fillWidth: true
                implicitHeight: privacy.implicitHeight
                Card {
                    id: privacy
                    width: parent.width
                    radius: 14
                    padding: 14
                    RowLayout {
                        spacing: 12
                        Symbol {
                            Layout.preferredWidth: 30
                            Layout.alignment: Qt.AlignTop
                            name: "lock.shield.fill"
                            size: 24
                            font.bold: true
                            color: Theme.good
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignTop
                            spacing: 6
                            SubheadlineText {
                                text: "100% private"
                                color: Theme.text
                                font.weight: Font.Black
                            }
                            FootnoteText {
                                Layout.fillWidth: true
                                text: view.model.storageText
                                color: Theme.text
                                opacity: 0.9
                                wrapMode: Text.Wrap
                            }
                            CaptionText {
                                Layout.fillWidth: true
                                text: "We can't see or access your phone, your other apps, your messages or your Apple ID. Proof photos are only sent to our AI checker to check them, and we never save them."
                                color: Theme.muted
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }
                Rectangle {
                    anchors.fill: privacy
                    radius: 14
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(Theme.good.r, Theme.good.g, Theme.good.b, 0.35)
                }
            }

            // Footer
            Column {
                Layout.fillWidth: true
                spacing: 4
                Caption2Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: view.model.footerLine
                    color: Theme.muted
                }
                Row {
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: 4
                    Caption2Text {
                        objectName: "termsLink"
                        text: "Terms (EULA)"
                        color: Theme.accent
                        TapHandler { onTapped: UrlOpener.open(view.model.termsUrl) }
                    }
                    Caption2Text {
                        text: "and"
                        color: Theme.muted
                    }
                    Caption2Text {
                        objectName: "privacyPolicyLink"
                        text: "Privacy policy"
                        color: Theme.accent
                        TapHandler { onTapped: UrlOpener.open(view.model.privacyUrl) }
                    }
                }
                Item { width: 1; height: 0 }  // with the spacing: 4 points lower
                Caption2Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "© 2026 Steadfell. All rights reserved."
                    color: Theme.muted
                }
            }
        }
    }

    // The password-reset sheet, made anew each time it opens with the address as typed.
    Sheet {
        id: sheet
        objectName: "resetSheet"
        visible: view.model.showReset
        onClosed: view.model.showReset = false
        FileLoader {
            anchors.fill: parent
            // Kept while the sheet slides away. From its file, so nothing of it loads with the
            // sign-in screen.
            wanted: sheet.visible
            file: Qt.resolvedUrl("ResetPasswordView.qml")
            properties: () => ({ auth: view.auth, initialEmail: view.model.email })
            onLoaded: item.closeRequested.connect(() => view.model.showReset = false) // qmllint disable type
        }
    }
}
