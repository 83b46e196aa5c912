import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Accounts
import Brimlow.Platform
import Brimlow.Problems
import Brimlow.Proof
import Brimlow.Profile
import Brimlow.Goals

// The profile tab: progress figures, the days left before the app must be refreshed, the
// savings goal, the daily and strong lock sections with their alerts and the Shortcuts
// setup sheet, the web site, the way into the proof log, and the account with log-out and
// the version. It is the navigation root of the proof log and its details: each is a route of
// `path`, and the tab's stack follows the path.
Item {
    id: profile
    required property CurrentUser auth
    required property ProblemStore store
    required property LockState lock
    // Handed in by the shell; nothing on this screen uses it.
    signal openStarter()

    property bool showAllowPicker: false
    property bool confirmLogout: false
    property bool showEnableConfirm: false
    property bool showDisableConfirm: false
    property bool showCantDisable: false
    property bool showShortcutsSetup: false

    readonly property ProfileModel model: profileModel
    readonly property ProfilePath path: routes
    readonly property StackView stack: navigation

    ProfileModel {
        id: profileModel
        store: profile.store
        lock: profile.lock
        auth: profile.auth
        onShortcutsSetupNeeded: profile.showShortcutsSetup = true
    }

    function toggleFlipped(on) {
        switch (profileModel.alertForToggle(on)) {
        case ProfileModel.EnableAlert: showEnableConfirm = true; break
        case ProfileModel.CantDisableAlert: showCantDisable = true; break
        default: showDisableConfirm = true; break
        }
    }
    function openProofLog() { routes.push(ProfilePath.ProofLog) }

    // Time-dependent figures follow the lock manager's refresh and every return to the tab.
    Connections {
        target: profile.lock
        ignoreUnknownSignals: true
        function onRefreshed() { refreshCard.refresh() }
    }
    onVisibleChanged: if (visible) { profileModel.reevaluate(); refreshCard.refresh() }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    ProfilePath { id: routes }

    NavStack {
        id: navigation
        objectName: "profileStack"
        anchors.fill: parent
        initialItem: rootPage
        path: routes
        pageFor: (kind) => kind === ProfilePath.Proof ? proofDetail : proofLog
        propertiesFor: (kind, payload) => kind === ProfilePath.Proof ? { proofID: payload } : {}
    }

    component Stat: Card {
        id: stat
        property string value
        property string label
        property string icon
        property color iconColor
        padding: 12
        radius: 14
        Layout.preferredWidth: 1
        ColumnLayout {
            spacing: 6
            Symbol {
                Layout.alignment: Qt.AlignLeft
                name: stat.icon
                color: stat.iconColor
            }
            Text {
                objectName: stat.objectName + "Value"
                text: stat.value
                textFormat: Text.PlainText
                color: Theme.text
                font.pixelSize: Theme.Title2
                font.weight: Font.ExtraBold
            }
            Caption2Text {
                text: stat.label
                textFormat: Text.PlainText
                color: Theme.muted
                font.weight: Font.DemiBold
            }
        }
    }

    Item {
        id: rootPage
        objectName: "profileRoot"

        Flickable {
            id: flick
            objectName: "profileFlick"
            anchors.fill: parent
            anchors.topMargin: topBar.height
            contentWidth: width
            contentHeight: column.implicitHeight + 14 + 30
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                x: 16
                y: 14
                width: flick.width - 32
                spacing: 22

                RowLayout {
                    objectName: "statsRow"
                    Layout.fillWidth: true
                    spacing: 10
                    Stat { objectName: "streakStat"; value: String(profileModel.streak); label: "Day streak"; icon: "flame.fill"; iconColor: Theme.orange }
                    Stat { objectName: "workedStat"; value: String(profileModel.worked); label: "Worked"; icon: "bolt.fill"; iconColor: Theme.accent }
                    Stat { objectName: "solvedStat"; value: String(profileModel.solved); label: "Solved"; icon: "checkmark.seal.fill"; iconColor: Theme.good }
                }

                RefreshCard { id: refreshCard }

                SavingsGoalCard { store: profile.store }

                LockBlock { model: profileModel }

                StrongLockCard {
                    model: profileModel
                    onToggleFlipped: (on) => profile.toggleFlipped(on)
                    onOpenAllowPicker: profile.showAllowPicker = true
                    onOpenShortcutsSetup: profile.showShortcutsSetup = true
                }

                WebsiteCard {}

                GlowButton {
                    objectName: "solvedRow"
                    Layout.fillWidth: true
                    radius: 14
                    implicitHeight: solvedCard.implicitHeight
                    onClicked: profile.openProofLog()
                    Card {
                        id: solvedCard
                        padding: 14
                        radius: 14
                        RowLayout {
                            spacing: 12
                            IconChip { systemName: "checkmark.seal.fill"; color: Theme.good; size: 34 }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                SubheadlineText {
                                    objectName: "solvedTitle"
                                    Layout.fillWidth: true
                                    text: profileModel.solvedTitle
                                    textFormat: Text.PlainText
                                    color: Theme.text
                                    font.weight: Font.Bold
                                    wrapMode: Text.Wrap
                                }
                                CaptionText {
                                    objectName: "solvedDetail"
                                    Layout.fillWidth: true
                                    text: profileModel.solvedDetail
                                    textFormat: Text.PlainText
                                    color: Theme.muted
                                    wrapMode: Text.Wrap
                                }
                            }
                            Symbol { name: "chevron.right"; size: 13; color: Theme.muted }
                        }
                    }
                }

                ColumnLayout {
                    objectName: "accountBlock"
                    Layout.fillWidth: true
                    spacing: 10

                    SectionLabel { text: "Account" }
                    Card {
                        padding: 14
                        radius: 14
                        ColumnLayout {
                            spacing: 12
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                IconChip { systemName: "envelope.fill"; color: Theme.chipColors[0]; size: 34 }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    SubheadlineText {
                                        objectName: "accountEmail"
                                        Layout.fillWidth: true
                                        text: profileModel.email
                                        textFormat: Text.PlainText
                                        color: Theme.text
                                        font.weight: Font.Bold
                                        elide: Text.ElideRight
                                    }
                                    CaptionText {
                                        objectName: "accountKind"
                                        Layout.fillWidth: true
                                        text: profileModel.accountKind
                                        textFormat: Text.PlainText
                                        color: Theme.muted
                                    }
                                }
                            }
                            SecondaryButton {
                                objectName: "logoutButton"
                                text: "Log out"
                                symbol: "rectangle.portrait.and.arrow.right"
                                textColor: Theme.bad
                                onClicked: profile.confirmLogout = true
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        opacity: 0.5
                        Caption2Text {
                            objectName: "versionLine"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: "Steadfell " + profileModel.version
                            textFormat: Text.PlainText
                            color: Theme.muted
                        }
                        Item {
                            Layout.fillWidth: true
                            implicitHeight: links.implicitHeight
                            visible: site.valid
                            Row {
                                id: links
                                anchors.horizontalCenter: parent.horizontalCenter
                                spacing: 10
                                WebsiteLink {
                                    id: site
                                    onOpenFailed: (address) => siteAlert.show(address)
                                }
                                LinkAlert { id: siteAlert }
                                DefaultButton {
                                    objectName: "eulaLink"
                                    text: "Terms (EULA)"
                                    fontSize: Theme.Caption2
                                    textColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.8)
                                    onClicked: site.open("/eula.html")
                                }
                                DefaultButton {
                                    objectName: "privacyLink"
                                    text: "Privacy"
                                    fontSize: Theme.Caption2
                                    textColor: Qt.rgba(Theme.accent.r, Theme.accent.g, Theme.accent.b, 0.8)
                                    onClicked: site.open("/privacy.html")
                                }
                            }
                        }
                    }
                }
            }
        }

        TopBar {
            id: topBar
            backdrop: flick
            width: parent.width
            icon: "person.fill"
            title: "Profile"
            subtitle: profileModel.email
        }
    }

    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: proofLog
        ProofLogView {
            store: profile.store // qmllint disable unqualified
            onBack: routes.pop() // qmllint disable unqualified
            onOpenProof: (proofID) => routes.push(ProfilePath.Proof, proofID)
        }
    }
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: proofDetail
        ProofDetailView {
            store: profile.store // qmllint disable unqualified
            onBack: routes.pop() // qmllint disable unqualified
        }
    }

    // ---- Alerts, confirmation and sheets ----

    Alert {
        objectName: "enableAlert"
        title: "Enable strong lock?"
        message: profileModel.enableMessage
        buttons: [{ text: "Allow", name: "enableAllow", role: "" }, { text: "Cancel", name: "enableCancel", role: "cancel" }]
        visible: profile.showEnableConfirm
        onClosed: profile.showEnableConfirm = false
        onChosen: (name) => { if (name === "enableAllow") profileModel.allow() }
    }
    Alert {
        objectName: "disableAlert"
        title: "Are you sure?"
        message: profileModel.disableMessage
        buttons: [{ text: "Turn off strong lock", name: "disableConfirm", role: "destructive" }, { text: "Keep it on", name: "disableKeep", role: "cancel" }]
        visible: profile.showDisableConfirm
        onClosed: profile.showDisableConfirm = false
        onChosen: (name) => { if (name === "disableConfirm") profileModel.turnOff() }
    }
    Alert {
        objectName: "cantDisableAlert"
        title: "Not right now"
        message: "Your apps are locked. Work today's problem and show proof first, then you can turn the strong lock off."
        buttons: [{ text: "OK", name: "cantDisableOk", role: "cancel" }]
        visible: profile.showCantDisable
        onClosed: profile.showCantDisable = false
    }
    ConfirmationDialog {
        objectName: "logoutConfirm"
        title: "Log out?"
        actions: [{ text: "Log out", name: "logoutConfirmAction", role: "destructive" }]
        visible: profile.confirmLogout
        onClosed: profile.confirmLogout = false
        onChosen: profileModel.logout()
    }

    Sheet {
        id: shortcutsSheet
        objectName: "shortcutsSetupPopup"
        visible: profile.showShortcutsSetup
        onClosed: profile.showShortcutsSetup = false
        Loader {
            anchors.fill: parent
            active: shortcutsSheet.visible
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            sourceComponent: ShortcutsSetupSheet {
                objectName: "shortcutsSetupSheet"
                done: profileModel.shortcutsSetupDone // qmllint disable unqualified
                onDoneChanged: if (done) profileModel.shortcutsSetupDone = true // qmllint disable unqualified
                onDismiss: profile.showShortcutsSetup = false // qmllint disable unqualified
            }
        }
    }
    Sheet {
        id: allowSheet
        objectName: "allowPickerPopup"
        visible: profile.showAllowPicker
        onClosed: profile.showAllowPicker = false
        Loader {
            anchors.fill: parent
            active: allowSheet.visible
            // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
            sourceComponent: AllowPickerSheet {
                objectName: "allowPickerSheet"
                lock: profile.lock // qmllint disable unqualified
                onDismiss: profile.showAllowPicker = false // qmllint disable unqualified
            }
        }
    }
}
