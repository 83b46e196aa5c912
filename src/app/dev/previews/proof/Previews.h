#pragma once
// Sample data for the screenshot mode: a store with sections, today's pick and a few logged
// proofs with real files, and the properties each proof screen is shown with.
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {
class LockState;
}

namespace proof::Previews {

// The sheet for today's pick, as it opens; ProofSamples puts it in its other states.
QVariantMap sheet(platform::LockState *lock, QObject *owner);
// The same for a pick whose problem is 100,000 characters long (stored by an earlier version).
QVariantMap longSheet(platform::LockState *lock, QObject *owner);
QVariantMap log(QObject *owner);
QVariantMap detail(QObject *owner);
QVariantMap milestone(int days);

}  // namespace proof::Previews
