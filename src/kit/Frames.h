#pragma once
// How the window's frames follow a change: started at once, and drawn without first making the
// glyphs of the screens' text.
#include <functional>

class QQmlEngine;
class QQuickWindow;

namespace kit {

// Qt's platform layer holds a requested frame back 5 ms to gather more changes into it; the
// scene graph's render thread already paces the frames, so a tap or a keystroke is drawn at
// once instead. Before the first window shows; a value set in the environment stays.
void drawChangesAtOnce();

// The render thread keeps its own glyph cache per font face, and a glyph it has not drawn yet
// is made and uploaded in the frame that first shows it, growing the cache's texture (up to
// 10 ms in one frame). This draws the characters the screens' texts are made of, once per
// face (the app's font at each weight the screens use, and every icon), out of sight, a face a
// frame, so later frames find them made. After the fonts are warm (warmFontEngines); calls
// `done` when all are drawn, or at once when the window is gone.
void warmGlyphCaches(QQuickWindow *window, QQmlEngine *engine, std::function<void()> done = {});

}  // namespace kit
