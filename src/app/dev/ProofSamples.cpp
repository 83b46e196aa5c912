// The samples set the sheet's state by hand, as no check of ours runs; the sheet lets them.
#include "app/dev/ProofSamples.h"

#include <QBuffer>
#include <QPainter>
#include <QQuickItem>
#include <QTimer>

namespace proof {

void ProofSamples::fill(ProofSheetModel *sheet, State state, const QString &message) {
    if (!sheet || !sheet->m_store)
        return;
    ProofSheetModel &m = *sheet;
    // Two sample pictures drawn here, so the shot needs no files of its own.
    const QList<QColor> colours = {QColor(0x3B82F6), QColor(0xD97706)};
    for (const QColor &c : colours) {
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(c.darker(160));
        QPainter p(&image);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(QPoint(320, 240), 160, 160);
        p.end();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", 80);
        if (const auto name = m.m_store->saveMedia(bytes, QStringLiteral("jpg")))
            m.append(problems::ProofMedia::Kind::Photo, *name);
    }
    m.setNote(QStringLiteral("Did 45 minutes of math homework without my phone"));
    switch (state) {
    case State::Checking:
        m.m_checking = true;
        m.m_stage = ProofChecker::Stage::waiting(2);
        break;
    case State::Rejected:
        m.m_rejection = ProofChecker::Verdict{QStringLiteral("rejected"), 0.8,
                                              QStringLiteral("The photo shows a desk, but no homework on it."),
                                              QStringLiteral("Show the finished page next to today's date."), {}};
        break;
    case State::Error:
        m.m_checkerFailures = 2;
        m.m_error = ProofChecker::CheckError::unavailable(ProofChecker::Texts::unreachable);
        break;
    case State::Celebration:
        m.m_submitted = true;
        m.m_closed = true;
        m.m_unlockedApps = true;
        m.m_message = message.isEmpty() ? QStringLiteral("One brick at a time.\nThat's how walls get built.") : message;
        m.m_nextLockText = ProofSheetModel::nextLockText();
        m.m_milestone = 7;
        break;
    }
    emit m.stateChanged();
}

void ProofSamples::show(QObject *view, State state, const QString &message) {
    if (!view)
        return;
    fill(view->property("model").value<ProofSheetModel *>(), state, message);
    if (state != State::Rejected && state != State::Error)
        return;
    auto *form = view->findChild<QQuickItem *>(QStringLiteral("proofForm"));
    if (!form)
        return;
    // The card sits below the form's fold; scroll to the end once the form has its height.
    QTimer::singleShot(100, form, [form] {
        form->setProperty("contentY", std::max(0.0, form->property("contentHeight").toReal() - form->height()));
    });
}

}  // namespace proof
