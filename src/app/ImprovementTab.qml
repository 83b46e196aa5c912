import QtQuick
import Brimlow.Problems
import Brimlow.Improvement
import Brimlow.Goals

// The Improvement tab as the shell shows it: the improvement screens with the user's personal
// goals and savings goal, whose cards and records belong to the problems store, below the
// "Grow" grid.
ImprovementView {
    id: tab
    required property ProblemStore problems

    cards: [
        PersonalGoalsCard { store: tab.problems },
        SavingsGoalCard { store: tab.problems }
    ]
}
