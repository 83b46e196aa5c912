#pragma once
// Developer tool standing in for the system's shield: loads the shield-configuration extension
// from the app's built-in plug-ins folder, asks it about one kind of covered item and draws the
// answer full-screen in a phone-sized window (or into a PNG file).
//
//   brimlow shield-view [application|application-category|webdomain|webdomain-category]
//                       [--screenshot out.png]
#include <QStringList>

namespace managedsettingsui::host {

// `arguments` are the words after the subcommand. Needs a QGuiApplication; returns the exit
// status (0 done, 1 no usable extension or the file could not be written, 2 usage error).
int runShieldViewer(const QStringList &arguments);

// The whole command line (argv[1] is the subcommand); creates the application object.
int shieldViewMain(int argc, char **argv);

}  // namespace managedsettingsui::host
