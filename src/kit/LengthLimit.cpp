#include "kit/LengthLimit.h"

#include "platform/text/Graphemes.h"
#include "platform/text/UserText.h"

#include <algorithm>
#include <climits>

namespace kit {

LengthLimit::LengthLimit(QObject *parent) : QObject(parent) {}

void LengthLimit::setTarget(QQuickItem *target) {
    if (target == m_target)
        return;
    disconnect(m_connection);
    m_target = target;
    if (m_target)
        m_connection = connect(m_target, SIGNAL(textChanged()), this, SLOT(onTextChanged()));
    m_before = text();
    onTextChanged();
    emit targetChanged();
}

void LengthLimit::setMaximum(int maximum) {
    if (maximum == m_maximum || maximum < 1)
        return;
    m_maximum = maximum;
    emit maximumChanged();
    emit hintChanged();
}

QString LengthLimit::text() const {
    return m_target ? m_target->property("text").toString() : QString();
}

QString LengthLimit::hint() const {
    if (m_target && m_target->property("readOnly").toBool())
        return {};  // a text to copy, not to type
    if (m_cut)
        return tr("Cut to %1 characters").arg(m_maximum);
    if (m_count * 5 >= m_maximum * 4)
        return QStringLiteral("%1/%2").arg(m_count).arg(m_maximum);
    return {};
}

void LengthLimit::setCut(bool cut) {
    if (cut == m_cut)
        return;
    m_cut = cut;
    emit cutChanged();
}

void LengthLimit::onTextChanged() {
    const QString now = text();
    const int count = int(std::min<qsizetype>(platform::Graphemes::count(now), INT_MAX));
    const bool counted = count != m_count;
    m_count = count;
    if (!m_cutting)
        setCut(false);
    // Only the user's edits are cut, and they reach a control that has the focus. The cut
    // waits for the control to finish the change it is reporting.
    if (m_target && m_target->hasActiveFocus() && now.size() > m_maximum && count > m_maximum) {
        if (!m_pending) {
            m_pending = true;
            QMetaObject::invokeMethod(this, &LengthLimit::applyLimit, Qt::QueuedConnection);
        }
    } else if (!m_pending) {
        m_before = now;
    }
    if (counted)
        emit countChanged();
    emit hintChanged();
}

void LengthLimit::applyLimit() {
    m_pending = false;
    if (!m_target)
        return;
    const QString now = text();
    const platform::UserText::Fitted fitted = platform::UserText::fit(m_before, now, m_maximum);
    if (fitted.cut) {
        m_cutting = true;
        QMetaObject::invokeMethod(m_target, "remove", Q_ARG(int, int(fitted.removeFrom)), Q_ARG(int, int(fitted.removeTo)));
        m_cutting = false;
        // A single keystroke at the limit is only refused; the counter already says why.
        setCut(platform::Graphemes::count(now.mid(fitted.removeFrom, fitted.removeTo - fitted.removeFrom)) > 1);
        emit hintChanged();
    }
    m_before = text();
}

}  // namespace kit
