#include "kit/DeleteGate.h"

namespace kit {

DeleteGate::DeleteGate(QObject *parent) : QObject(parent) {
    // About the time a hand needs to see the rows move and aim again.
    m_settle.setInterval(400);
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, [this] { update(false); });
}

bool DeleteGate::claim(QObject *by) {
    if (!isOpen())
        return false;
    m_claimed = true;
    if (by)
        m_claimerGone = connect(by, &QObject::destroyed, this, &DeleteGate::release);
    update(true);
    return true;
}

void DeleteGate::release() {
    if (!m_claimed)
        return;
    const bool wasOpen = isOpen();
    m_claimed = false;
    disconnect(m_claimerGone);
    m_settle.start();
    update(wasOpen);
}

bool DeleteGate::pass() {
    if (!claim())
        return false;
    release();
    return true;
}

void DeleteGate::setRows(int rows) {
    if (rows == m_rows)
        return;
    const bool removed = rows < m_rows;
    m_rows = rows;
    emit rowsChanged();
    // Rows slide under the pointer when one above them goes; a list that fills in (a plate's
    // result arriving) moves nothing a hand was aiming at, so its first delete is taken at once.
    if (removed)
        moved();
}

void DeleteGate::moved() {
    const bool wasOpen = isOpen();
    m_settle.start();
    update(wasOpen);
}

void DeleteGate::setSettleMs(int ms) {
    if (ms < 0 || ms == m_settle.interval())
        return;
    m_settle.setInterval(ms);
    emit settleMsChanged();
}

void DeleteGate::update(bool wasOpen) {
    if (isOpen() != wasOpen)
        emit openChanged();
}

}  // namespace kit
