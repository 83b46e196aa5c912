#pragma once
// The proof sheet's sample states, for the screenshots and the screen tests: two drawn photos,
// a note, and what a check or a logged proof would have left on the sheet.
#include "proof/ProofSheetModel.h"

#include <QString>

namespace proof {

class ProofSamples {
public:
    enum class State { Checking, Rejected, Error, Celebration };

    // Fills a fresh sheet with the state. `message` replaces the celebration's encouragement.
    static void fill(ProofSheetModel *sheet, State state, const QString &message = {});
    // The same on a created ProofView, whose rejection or error card is then scrolled into view
    // once the form is laid out.
    static void show(QObject *view, State state, const QString &message = {});
};

}  // namespace proof
