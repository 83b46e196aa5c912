#include "kit/LengthLimit.h"

#include "platform/text/Graphemes.h"
#include "platform/text/UserText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <algorithm>
#include <climits>

namespace kit {

LengthLimit::LengthLimit(QObject *parent) : QObject(parent) {}

void LengthLimit::setTarget(QQuickItem *target) {
    if (target == m_target)
        return;
    disconnect(m_connection);
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    if (m_target) {
        m_connection = connect(m_target, SIGNAL(textChanged()), this, SLOT(onTextChanged()));
        m_target->installEventFilter(this);
    }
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

void LengthLimit::setRefusesLonger(bool refuses) {
    if (refuses == m_refusesLonger)
        return;
    m_refusesLonger = refuses;
    emit refusesLongerChanged();
}

QString LengthLimit::text() const {
    return m_target ? m_target->property("text").toString() : QString();
}

QString LengthLimit::hint() const {
    if (m_target && m_target->property("readOnly").toBool())
        return {};  // a text to copy, not to type
    if (m_refused)
        return tr("Not pasted: over %1 characters").arg(m_maximum);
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

void LengthLimit::setRefused(bool refused) {
    if (refused == m_refused)
        return;
    m_refused = refused;
    emit cutChanged();
    emit hintChanged();
}

bool LengthLimit::over(const QString &text) const {
    return text.size() > m_maximum && platform::Graphemes::first(text, m_maximum).size() < text.size();
}

void LengthLimit::recount() {
    const int count = int(std::min<qsizetype>(platform::Graphemes::count(text()), INT_MAX));
    if (count != m_count) {
        m_count = count;
        emit countChanged();
    }
    emit hintChanged();
}

void LengthLimit::onTextChanged() {
    if (!m_cutting) {
        setCut(false);
        setRefused(false);
    }
    const QString now = text();
    // Only the user's edits are cut, and they reach a control that has the focus. One that
    // leaves more than the limit is cut before it is counted, so a long text is never walked
    // whole; the cut waits for the control to finish the change it is reporting.
    if (m_target && m_target->hasActiveFocus() && over(now)) {
        if (!m_pending) {
            m_pending = true;
            QMetaObject::invokeMethod(this, &LengthLimit::applyLimit, Qt::QueuedConnection);
        }
        return;
    }
    if (!m_pending)
        m_before = now;
    recount();
}

void LengthLimit::applyLimit() {
    m_pending = false;
    if (!m_target)
        return;
    const QString now = text();
    const platform::UserText::Fitted fitted = platform::UserText::fit(m_before, now, m_maximum);
    if (fitted.cut && m_refusesLonger) {
        // The edit goes whole: the text is as it was, the caret where the edit began.
        qsizetype same = 0;
        while (same < m_before.size() && same < now.size() && m_before[same] == now[same])
            ++same;
        m_cutting = true;
        m_target->setProperty("text", m_before);
        m_target->setProperty("cursorPosition", int(same));
        m_cutting = false;
        setRefused(lostSeveral(now.mid(fitted.removeFrom, fitted.removeTo - fitted.removeFrom)));
    } else if (fitted.cut) {
        m_cutting = true;
        QMetaObject::invokeMethod(m_target, "remove", Q_ARG(int, int(fitted.removeFrom)), Q_ARG(int, int(fitted.removeTo)));
        m_cutting = false;
        setCut(lostSeveral(now.mid(fitted.removeFrom, fitted.removeTo - fitted.removeFrom)));
    }
    m_before = text();
    recount();
}

bool LengthLimit::lostSeveral(const QString &lost) {
    // A single keystroke at the limit is only refused; the counter already says why.
    return platform::Graphemes::first(lost, 1).size() < lost.size();
}

bool LengthLimit::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_target && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
        return pasteCut();
    return false;
}

bool LengthLimit::pasteCut() {
    // A paste that does not fit is cut before the control takes it: it then lays out only
    // what stays (a control given a whole long paste is held for as long as it lays it out),
    // and a screen that hears the edit and cuts the text itself hears the cut one.
    if (m_target->property("readOnly").toBool())
        return false;
    const QString paste = QGuiApplication::clipboard()->text();
    const QString now = text();
    const int start = m_target->property("selectionStart").toInt();
    const int end = m_target->property("selectionEnd").toInt();
    if (now.size() - (end - start) + paste.size() <= m_maximum || start < 0 || end < start || end > now.size())
        return false;
    const platform::UserText::Fitted fitted = platform::UserText::fit(now, now.left(start) + paste + now.mid(end), m_maximum);
    // Only a cut inside the paste is made here; anything else goes the usual way.
    if (!fitted.cut || fitted.removeFrom < start || fitted.removeTo != start + paste.size())
        return false;
    if (m_refusesLonger) {
        // Not taken at all: what is there stays, and the hint says why.
        setRefused(true);
        return true;
    }
    // Committed as typed text: it takes the selection's place and counts as the user's edit.
    QInputMethodEvent commit;
    commit.setCommitString(paste.left(fitted.removeFrom - start));
    QCoreApplication::sendEvent(m_target, &commit);
    setCut(lostSeveral(paste.mid(fitted.removeFrom - start)));
    emit hintChanged();
    return true;
}

}  // namespace kit
