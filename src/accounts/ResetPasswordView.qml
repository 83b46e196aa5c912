import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimlow.Kit
import Brimlow.Accounts
import Brimlow.Platform.Text

// The password-reset sheet. Cloud accounts get a recovery link; accounts on this machine get
// an e-mailed code, then a new password. Its rules live in ResetPasswordModel.
Item {
    id: sheet
    required property AuthService auth
    property string initialEmail
    property ResetPasswordModel model: ResetPasswordModel {
        auth: sheet.auth
        email: sheet.initialEmail
        onFinished: sheet.closeRequested()
    }
    signal closeRequested()

    implicitWidth: 390
    implicitHeight: 832

    Rectangle {
        anchors.fill: parent
        color: Theme.bg
        radius: 10
    }

    // Navigation bar: inline title and the Close action.
    NavBar {
        id: bar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        title: "Reset password"
        leading: BarButton {
            objectName: "resetClose"
            text: "Close"
            onClicked: sheet.closeRequested()
        }
    }

    Flickable {
        id: flick
        anchors { left: parent.left; right: parent.right; top: bar.bottom; bottom: parent.bottom }
        contentWidth: width
        contentHeight: page.implicitHeight + 40
        clip: true
        boundsBehavior: Flickable.DragOverBounds
        onMovementStarted: sheet.forceActiveFocus()

        ColumnLayout {
            id: page
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 6
                Text {
                    Layout.fillWidth: true
                    text: sheet.model.title
                    color: Theme.text
                    font.pixelSize: Theme.SmallTitle
                    font.weight: Font.Black
                    wrapMode: Text.Wrap
                }
                Text {
                    Layout.fillWidth: true
                    text: sheet.model.subtitle
                    textFormat: Text.PlainText
                    color: Theme.muted
                    font.pixelSize: Theme.LargeFootnote
                    wrapMode: Text.Wrap
                }
            }

            // First step: the address.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16
                visible: !sheet.model.codeSent

                SectionLabel { text: "Email" }
                FieldInput {
                    objectName: "resetEmailField"
                    maxCharacters: TextLimits.email
                    placeholderText: "you@example.com"
                    text: sheet.model.email
                    onTextEdited: sheet.model.email = text
                    inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                }
                PrimaryButton {
                    id: sendCodeButton
                    objectName: "sendCodeButton"
                    // Working from the tap on, not only once the action runs after its delay.
                    readonly property bool working: sheet.model.busy || waiting
                    enabled: !sheet.model.busy
                    text: working ? "" : "Email me a code"
                    onClicked: sheet.model.sendCode()
                    BusyIndicator {
                        anchors.centerIn: parent
                        padding: 0  // the Basic style's dots are a twelfth of what padding leaves
                        width: 24
                        height: 24
                        running: sendCodeButton.working
                        visible: running
                        palette.dark: "white"
                    }
                }
            }

            // Second step: the code and the new password.
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16
                visible: sheet.model.codeSent

                SectionLabel { text: "Code from the email" }
                // Six digits from the number pad: a letter or a seventh digit never enters, and
                // a code pasted from the mail keeps its digits (no length cap here: it would
                // cut the paste before its blanks are dropped).
                NumberInput {
                    objectName: "codeField"
                    decimal: false
                    validator: ResetCodeValidator {}
                    placeholderText: "123456"
                    text: sheet.model.code
                    onTextEdited: sheet.model.code = text
                    inputMethodHints: Qt.ImhDigitsOnly | Qt.ImhNoPredictiveText
                    font.pixelSize: Theme.Title2
                    font.weight: Font.Bold
                    font.family: "monospace"
                }
                SectionLabel { text: "New password" }
                PasswordField {
                    objectName: "newPasswordField"
                    placeholderText: "At least 6 characters"
                    text: sheet.model.password
                    onTextEdited: sheet.model.password = text
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                }
                SectionLabel { text: "Type it again" }
                PasswordField {
                    objectName: "confirmPasswordField"
                    placeholderText: "Same password"
                    text: sheet.model.confirm
                    onTextEdited: sheet.model.confirm = text
                    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                }
                PrimaryButton {
                    id: saveButton
                    objectName: "saveButton"
                    // Working from the tap on, not only once the action runs after its delay.
                    readonly property bool working: sheet.model.busy || waiting
                    enabled: !sheet.model.busy
                    text: working ? "" : "Save new password"
                    onClicked: sheet.model.save()
                    BusyIndicator {
                        anchors.centerIn: parent
                        padding: 0  // the Basic style's dots are a twelfth of what padding leaves
                        width: 24
                        height: 24
                        running: saveButton.working
                        visible: running
                        palette.dark: "white"
                    }
                }
                DefaultButton {
                    Layout.alignment: Qt.AlignHCenter
                    enabled: !sheet.model.busy
                    text: "Send a new code"
                    fontSize: Theme.LargeFootnote
                    fontWeight: Font.DemiBold
                    onClicked: sheet.model.sendCode()
                }
            }

            SymbolLabel {
                Layout.fillWidth: true
                visible: sheet.model.errorText !== ""
                symbol: "exclamationmark.triangle.fill"
                text: sheet.model.errorText
                color: Theme.bad
                fontSize: Theme.LargeFootnote
                fontWeight: Font.DemiBold
                alignment: Qt.AlignLeft
            }
            SymbolLabel {
                Layout.fillWidth: true
                visible: sheet.model.infoText !== ""
                symbol: "envelope.badge.fill"
                text: sheet.model.infoText
                color: Theme.good
                fontSize: Theme.LargeFootnote
                fontWeight: Font.DemiBold
                alignment: Qt.AlignLeft
            }

            CaptionText {
                Layout.fillWidth: true
                text: "Your email is only used to send you this code. We don't save it."
                color: Theme.muted
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }
    }
}
