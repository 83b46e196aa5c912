import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Brimlow.Kit
import Brimlow.Nutrition
import Brimlow.Improvement

// The Improvement tab: the nutrition card, the "Grow" grid (social skills, self-defence, the
// coming AI coach, the diet guide), the cards its host hands in and the web site. It owns one
// navigation stack; every screen above the hub is a route of `path`, and the stack follows
// the path.
Item {
    id: tab
    objectName: "improvementView"
    required property ImprovementStore improvement
    // The food log, for the nutrition card and the tracker.
    required property TrackerStore tracker
    // Handed to the tracker: makes its food-scan sheet.
    property Component scanSheet: null
    // Other features' cards, shown in this order below the "Grow" grid (the shell hands in the
    // personal goals and the savings goal).
    property alias cards: hostedCards.data

    readonly property ImprovementPath path: routes
    readonly property StackView stack: navigation
    readonly property SkillHubModel hub: hubModel

    SkillHubModel {
        id: hubModel
        store: tab.improvement
    }

    ImprovementPath { id: routes }

    Rectangle { anchors.fill: parent; color: Theme.bg }

    NavStack {
        id: navigation
        objectName: "improvementStack"
        anchors.fill: parent
        initialItem: rootPage
        path: routes
        pageFor: (kind) => {
            switch (kind) {
            case ImprovementPath.Track: return trackPage
            case ImprovementPath.Skill: return skillPage
            case ImprovementPath.Diet: return dietPage
            case ImprovementPath.Coach: return coachPage
            case ImprovementPath.Calculator: return calculatorPage
            default: return trackerPage
            }
        }
        propertiesFor: (kind, payload) => {
            if (kind === ImprovementPath.Track)
                return { track: payload }
            if (kind === ImprovementPath.Skill)
                return { skillID: payload }
            return {}
        }
    }

    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: trackPage
        SkillTrackView {
            improvement: tab.improvement // qmllint disable unqualified
            onBack: routes.pop() // qmllint disable unqualified
            onOpenSkill: (id) => routes.push(ImprovementPath.Skill, id)
        }
    }
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: skillPage
        SkillDetailView {
            improvement: tab.improvement // qmllint disable unqualified
            onBack: routes.pop() // qmllint disable unqualified
        }
    }
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: dietPage
        DietGuideView {
            onBack: routes.pop() // qmllint disable unqualified
            onOpenCalculator: routes.push(ImprovementPath.Calculator) // qmllint disable unqualified
            onOpenTracker: routes.push(ImprovementPath.Tracker) // qmllint disable unqualified
        }
    }
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: coachPage
        ComingSoonView {
            showBack: true
            icon: "bubble.left.and.bubble.right.fill"
            title: "Talk to AI"
            message: "Your own AI coach for any problem: school, gym, food, confidence. It's almost ready. Coming soon in an update."
            onBack: routes.pop() // qmllint disable unqualified
        }
    }
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: calculatorPage
        NutritionCalculatorView {
            onBack: routes.pop() // qmllint disable unqualified
        }
    }
    // Reads the file's ids from a component: unqualified to qmllint 6.4 (.qmllint.ini).
    Component {
        id: trackerPage
        TrackerView {
            tracker: tab.tracker // qmllint disable unqualified
            scanSheet: tab.scanSheet // qmllint disable unqualified
            onBack: routes.pop() // qmllint disable unqualified
            onCalculatorRequested: routes.push(ImprovementPath.Calculator) // qmllint disable unqualified
        }
    }

    Item {
        id: rootPage
        objectName: "improvementRoot"

        Flickable {
            id: flick
            objectName: "improvementFlick"
            anchors.fill: parent
            anchors.topMargin: topBar.height
            contentWidth: width
            contentHeight: column.implicitHeight + 14 + 30
            clip: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: column
                x: 16
                y: 14
                width: flick.width - 32
                spacing: 22

                NutritionHubCard {
                    tracker: tab.tracker
                    onOpenCalculator: routes.push(ImprovementPath.Calculator)
                    onOpenTracker: routes.push(ImprovementPath.Tracker)
                }

                ColumnLayout {
                    objectName: "growGrid"
                    Layout.fillWidth: true
                    spacing: 10
                    SectionLabel { text: "Grow" }
                    GridLayout {
                        Layout.fillWidth: true
                        columns: 2
                        columnSpacing: 10
                        rowSpacing: 10
                        GrowTile {
                            objectName: "socialTile"
                            icon: "person.2.fill"
                            color: hubModel.socialColor
                            title: hubModel.socialTitle
                            detail: hubModel.socialDetail
                            onClicked: routes.push(ImprovementPath.Track, "social")
                        }
                        GrowTile {
                            objectName: "defenseTile"
                            icon: "shield.lefthalf.filled"
                            color: hubModel.defenseColor
                            title: hubModel.defenseTitle
                            detail: hubModel.defenseDetail
                            onClicked: routes.push(ImprovementPath.Track, "defense")
                        }
                        GrowTile {
                            objectName: "coachTile"
                            icon: "bubble.left.and.bubble.right.fill"
                            color: Theme.accent2
                            title: "Talk to AI"
                            detail: "Coming soon"
                            badge: "SOON"
                            onClicked: routes.push(ImprovementPath.Coach)
                        }
                        GrowTile {
                            objectName: "dietTile"
                            icon: "carrot.fill"
                            color: Theme.chipColor(4)
                            title: "Make a good diet"
                            detail: "Rules, sample day, groceries"
                            onClicked: routes.push(ImprovementPath.Diet)
                        }
                    }
                }

                ColumnLayout {
                    id: hostedCards
                    objectName: "hostedCards"
                    Layout.fillWidth: true
                    visible: children.length > 0
                    spacing: column.spacing
                }
                WebsiteCard {}
            }
        }

        TopBar {
            id: topBar
            backdrop: flick
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            icon: "brain.head.profile"
            title: "Improvement"
            subtitle: "Mind \u00B7 Social \u00B7 Defense \u00B7 Food"
        }
    }
}
