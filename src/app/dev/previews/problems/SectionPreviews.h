#pragma once
// Sample states of the section screen and the problem sheet for the app's screenshot mode:
// the initial properties of SectionDetailView.qml over a sample store owned by `owner`, with
// its state object set up for the state shown.
#include <QVariantMap>

class QObject;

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
};

// SectionDetailView.qml: {store, sectionID, model}.
QVariantMap section(QObject *owner, Section state);

}  // namespace problems::SectionPreviews
