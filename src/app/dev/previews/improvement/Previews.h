#pragma once
// Sample states of the improvement screens for the app's screenshot mode: the initial
// properties of each QML file over stores of a sample user with a few skills marked done.
#include <QString>
#include <QVariantMap>

class QObject;

namespace improvement::Previews {

// The user whose stores the samples are.
extern const QString sampleUser;

// ImprovementView.qml: {improvement, tracker} with three skills done.
QVariantMap tab(QObject *owner);
// SkillTrackView.qml: {improvement, track} ("social" or "defense").
QVariantMap track(QObject *owner, const QString &track);
// SkillDetailView.qml: {improvement, skillID}; the skill marked done or not.
QVariantMap skill(QObject *owner, const QString &skillID, bool done);
// DietGuideView.qml: {} after storing calculator inputs for `goal` ("lose", "maintain",
// "gain"), or removing them all when `goal` is empty.
QVariantMap dietGuide(const QString &goal);

}  // namespace improvement::Previews
