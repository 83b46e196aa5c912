/*
 * Turns lock, proof and account facts into the screen's wording and into the choice of card and
 * alert. Nothing is stored, so equal arguments give equal results. Where several conditions can
 * hold at once, the first matching test wins, which makes the order of the tests part of the rule.
 * ProfileModel supplies the facts from its snapshot.
 */
#include "profile/ProfileTexts.h"

#include "kit/Fmt.h"

namespace profile::ProfileTexts {

QString lockTitle(const QString &lockTime) {
    return QStringLiteral("Every day at ") + lockTime;
}

// Bypass outranks the lock: with both flags true the text says that nothing locks. The next lock
// date is used only when neither flag is set, and an absent one leaves just the closing sentence.
QString lockStatus(bool adminBypass, bool isLocked, const std::optional<QDateTime> &nextLock, const QDateTime &now) {
    if (adminBypass)
        return QStringLiteral("Admin bypass is on, so nothing locks.");
    if (isLocked)
        return QStringLiteral("Locked now. Roll a problem and show proof to unlock.");
    if (!nextLock)
        return QStringLiteral("It can't be turned off.");
    return QStringLiteral("Next lock: ") + kit::Fmt::relativeDay(*nextLock, now) + QStringLiteral(". It can't be turned off.");
}

// Follows the same cases as strongContent(), though it tests fullLock before fullLockAvailable.
// The sentence and the card agree as long as fullLock is true only when fullLockAvailable is. For
// example, strong lock on, full lock available but not in force gives the waiting text here and
// AwaitingAccess there.
QString strongLockSubtitle(const LockFacts &f) {
    if (!f.strongLock)
        return QStringLiteral("Locks your apps harder after ") + f.lockTime + QStringLiteral(" until you show proof.");
    if (f.fullLock)
        return QStringLiteral("On. Every app, websites and deleting are locked after ") + f.lockTime + QStringLiteral(".");
    if (f.fullLockAvailable)
        return QStringLiteral("On, but waiting for Screen Time access.");
    return QStringLiteral("On. TikTok, YouTube, games… bounce you back here after ") + f.lockTime + QStringLiteral(".");
}

StrongContent strongContent(const LockFacts &f) {
    if (!f.strongLock)
        return StrongContent::None;
    if (!f.fullLockAvailable)
        return StrongContent::Shortcuts;
    return f.fullLock ? StrongContent::FullLock : StrongContent::AwaitingAccess;
}

QString screenTimeWarning(const lock::ScreenTimeState &state) {
    switch (state.kind) {
    case lock::ScreenTimeState::Denied:
        return QStringLiteral("Screen Time access was denied. Tap Allow access to try again.");
    case lock::ScreenTimeState::Failed:
        // A failure carries its own explanation, shown unchanged.
        return state.message;
    default:
        return QStringLiteral("Tap Allow access so iOS lets the app lock your apps.");
    }
}

QStringList fullLockBullets(const QString &lockTime) {
    return {QStringLiteral("Every app locks at ") + lockTime
                + QStringLiteral(", except the always-open ones below (Phone, Clock & Settings stay open anyway)."),
            QStringLiteral("TikTok, YouTube, Reddit, Instagram and other entertainment sites + all adult sites get blocked."),
            QStringLiteral("You can't delete apps (this one too) until you show proof.")};
}

QString shortcutsLine(bool setupDone) {
    return setupDone ? QStringLiteral("Shortcuts bounce-back is set up.")
                     : QStringLiteral("Finish the one-time Shortcuts setup, or the strong lock can't bounce you back yet.");
}

QString shortcutsButton(bool setupDone) {
    return setupDone ? QStringLiteral("See the setup again") : QStringLiteral("Do the setup (2 min)");
}

// The lock matters only for switching off: turning on while locked still gives Enable, while
// turning off gives CantDisable until the lock ends.
ToggleAlert toggleAlert(bool wantOn, bool isLocked) {
    if (wantOn)
        return ToggleAlert::Enable;
    return isLocked ? ToggleAlert::CantDisable : ToggleAlert::Disable;
}

// The two texts announce different next steps, a system permission request or the Shortcuts setup,
// so the flag has to match what enabling will really do.
QString enableMessage(bool fullLockAvailable, const QString &lockTime) {
    if (fullLockAvailable)
        return QStringLiteral("Steadfell wants to change your system settings to lock stronger: after ") + lockTime
            + QStringLiteral(" every app except your school apps locks, entertainment and adult websites are blocked "
                             "and apps can't be deleted, until you show proof. iOS will ask you to allow Screen Time access.");
    return QStringLiteral("Steadfell will set up your iPhone to lock stronger: after ") + lockTime
        + QStringLiteral(", TikTok, YouTube, games and other apps you pick send you straight back here until you show "
                         "proof. With a free Apple ID, iOS needs a one-time 2-minute setup in the Shortcuts app. The "
                         "next screen walks you through it.");
}

QString disableMessage(const QString &lockTime) {
    return QStringLiteral("Do you really want to turn off the strong lock? Your apps won't be locked as hard anymore. The ")
        + lockTime + QStringLiteral(" popup still comes.");
}

QString solvedTitle(int solvedCount) {
    return QStringLiteral("Problems solved: ") + QString::number(solvedCount);
}

// Counts proofs, not solved problems, so it can differ from the number in solvedTitle(). 0 gives
// the hint, 1 gives "1 proof" and 4 gives "4 proofs".
QString solvedDetail(qsizetype proofCount) {
    if (proofCount == 0)
        return QStringLiteral("Your proof log fills up as you work problems");
    return QString::number(proofCount) + (proofCount == 1 ? QStringLiteral(" proof") : QStringLiteral(" proofs"))
        + QStringLiteral(" · tap to see your proof log");
}

// Both flags are needed for a cloud account; isCloud without a user still reads as saved on the
// phone.
QString accountKind(bool hasUser, bool isCloud) {
    return hasUser && isCloud ? QStringLiteral("Cloud account") : QStringLiteral("Saved on this phone");
}

QString appVersion(const QString &shortVersion, const QString &buildVersion) {
    // Only a null text becomes "?"; an empty one stays empty. "1.0" with a null build gives "v1.0
    // (?)", and an empty short version with build "7" gives "v (7)".
    auto part = [](const QString &v) { return v.isNull() ? QStringLiteral("?") : v; };
    return QStringLiteral("v") + part(shortVersion) + QStringLiteral(" (") + part(buildVersion) + QStringLiteral(")");
}

}  // namespace profile::ProfileTexts
