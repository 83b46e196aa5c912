#pragma once
// The web site's seven-day milestone video: where it is, and whether the site serves it (one
// HEAD request, 8 s).
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <QCoroTask>

namespace proof::MilestoneVideo {

// The configured web site followed by "/milestone.mp4"; empty when that makes no address.
QUrl address();
// Whether a HEAD reply says the video is there: 200 and a content type holding "video".
bool served(int status, const QByteArray &contentType);
// Asks the web site; false without an address, without an answer, or for anything but the
// video. The request is dropped at once when `context` is destroyed.
QCoro::Task<bool> available(QPointer<QObject> context);

}  // namespace proof::MilestoneVideo
