#pragma once
// A fresh start for the stores' problem reports between tests: every problem still shown is
// acknowledged, and every problem heard since the first call may be told again. Call it
// before anything is reported (in a fixture's set-up) so that it hears them all.
namespace testsupport {

void forgetStoreProblems();

}  // namespace testsupport
