#pragma once
// Start-up work that must run but need not hold back the first frame. The app holds such work
// from before it creates its app-wide objects until its window has shown its first frame, and
// then runs it in the order it was given; everywhere else (tests, the intents, the developer
// tools) work given here runs at once. Main thread only.
#include <functional>

namespace platform::AfterFirstFrame {

void run(std::function<void()> work);

// The app: hold() before creating its objects; release() once the first frame is on screen,
// or when there will be none. Work given after release() runs at once.
void hold();
void release();

}  // namespace platform::AfterFirstFrame
