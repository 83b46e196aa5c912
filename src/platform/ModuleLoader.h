#pragma once
// The app's own modules that load on first use (libbrimlow_*.so), so start-up never maps the
// heavy libraries behind them. Each module is a Qt plug-in:
//
//   - its interface is a pure virtual class with Q_DECLARE_INTERFACE(Interface, "iid"), in a
//     header both sides include (the caller never includes the heavy library's headers);
//   - the module is one QObject class deriving from the interface, with
//     Q_PLUGIN_METADATA(IID "iid") and Q_INTERFACES(Interface), built by
//     brimlow_add_plugin(name FOR caller SOURCES ... LIBS ...) (cmake/BrimlowModule.cmake)
//     into lib/brimlow/libbrimlow_<name>.so, installed there too; the caller's target is
//     built with it and always has its build path as BRIMLOW_<NAME>_BUILT;
//   - the caller asks once, keeps the pointer, and has an answer of its own for a missing
//     module:
//
//       auto *frames = platform::loadPlugin<VideoFramesModule>(
//           "VideoFrames", QStringLiteral("libbrimlow_videoframes.so"), BRIMLOW_VIDEOFRAMES_BUILT);
//
// A module is looked for installed, under ../lib/brimlow from the app's folder, then at the
// path the build gives (`builtPath`, from $<TARGET_FILE:...>, for tests run from the tree).
// Only the file of that exact name is opened (a "libbrimlow_text.so.avx2" beside it is never
// taken for it), and only a module of this build is used: each carries its build's id in an
// ELF note (BRIMLOW_MODULE_BUILD_NOTE, compiled in by brimlow_add_plugin), read from the file
// before it is opened, and one whose id is not the app's, or that has none, is refused with a
// warning and never opened: it may hold other code behind the same interface, and opening it
// would run its initialisers and those of the libraries it pulls in. The file a module was
// loaded from is logged once (brimlow.modules, info).
#include <QObject>
#include <QString>

// The note that carries a module's build id: section ".note.brimlow.build", an ELF note of
// name "Brimlow" and type 1 whose text is the id. One line in one source of the module.
#define BRIMLOW_MODULE_BUILD_NOTE(ID)                                                          \
    namespace {                                                                                \
    struct BrimlowBuildNote {                                                                  \
        unsigned nameSize, idSize, type;                                                       \
        char name[8];                                                                          \
        char id[(sizeof(ID) + 3) / 4 * 4];                                                     \
    };                                                                                         \
    __attribute__((section(".note.brimlow.build"), used, aligned(4))) const BrimlowBuildNote \
        brimlowBuildNote = {8, sizeof(ID), 1, "Brimlow", ID};                                  \
    }

namespace platform {

// This build's id, the one its modules must carry.
const char *buildId();

// The untyped half of loadPlugin: the module's instance when it provides `iid`, else nullptr.
QObject *loadPluginInstance(const char *who, const QString &fileName, const char *builtPath, const char *iid);

// The first candidate of `fileName` that loads and provides interface I, as I. The module
// stays loaded and its instance lives for the rest of the process (the pointer never
// dangles); asking again gives the same instance. Null when no candidate does: each one that
// exists but fails (or is of another build) is warned about under brimlow.modules, naming
// `who`, as is finding none.
// Safe from any thread, though a module's instance then lives in the thread that first
// loaded it (interfaces are plain calls, not signals).
template <class I>
I *loadPlugin(const char *who, const QString &fileName, const char *builtPath) {
    return qobject_cast<I *>(loadPluginInstance(who, fileName, builtPath, qobject_interface_iid<I *>()));
}

}  // namespace platform
