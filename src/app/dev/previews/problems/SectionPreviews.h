#pragma once
// Sample states of the section screen and the problem sheet for the app's screenshot mode:
// the initial properties of SectionDetailView.qml over a sample store owned by `owner`, with
// its state object set up for the state shown.
#include <QVariantMap>

class QObject;
class QString;
namespace problems {
class ProblemStore;
}

namespace problems::SectionPreviews {

enum class Section {
    Open,        // open problems with their badges, the solved group closed
    Solved,      // the solved group open
    Empty,       // a new section
    Dictating,   // listening, with dictated text in the field
    Rename,      // the "Rename section" alert
    Edit,        // the "Edit problem" alert
    Delete,      // the section delete confirmation
    Microphone,  // the microphone alert
    Sheet,       // the sheet of a problem worked, solved, picked and planned
    SheetGone,   // the sheet of a problem deleted while it was open
    LongText,    // a problem of 100,000 characters among the others, as a paste once stored it
    SheetLongText,  // the sheet of that problem
};

// SectionDetailView.qml: {store, sectionID, model}.
QVariantMap section(QObject *owner, Section state);

// The store of user `userID`, owned by `owner`, as an earlier version could leave it: a
// section "Sleep" whose first problem is 100,000 characters long, picked for today.
problems::ProblemStore *storeWithLongProblem(const QString &userID, QObject *owner);

}  // namespace problems::SectionPreviews
