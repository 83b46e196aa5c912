/*
 * Converts between the stored pick and the value the screens read, going through text for the ids
 * and through double for the colour.
 */
#include "problems/TodayPick.h"

namespace problems {

TodayPick TodayPick::from(const std::optional<DailyPick> &pick) {
    // The default value has an empty problemID, which is what isEmpty() tests.
    if (!pick)
        return {};
    return {platform::uuidText(pick->sectionID), platform::uuidText(pick->problemID), pick->problemText,
            pick->sectionName, double(pick->sectionColor)};
}

DailyPick TodayPick::toDailyPick() const {
    DailyPick pick;
    pick.sectionID = QUuid::fromString(sectionID);
    pick.problemID = QUuid::fromString(problemID);
    pick.problemText = problemText;
    pick.sectionName = sectionName;
    pick.sectionColor = qint64(sectionColor);
    return pick;
}

}  // namespace problems
